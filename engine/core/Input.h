#pragma once

#include "common/Vec2.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// One pointer event: in a script, at the frame it belongs to (counted from 0); a position
// in reference pixels for down and move.
struct InputEvent {
    enum class Kind { Down, Move, Up };
    long long frame = 0;
    Kind kind = Kind::Move;
    common::Vec2 position;
};

// The primary pointer: the first finger on a touch screen, the left mouse button on a
// desktop, and the button "Fire1". A press frame is also a held frame; a release frame is not,
// unless it is also the press frame (a finger down and up within one frame).
class Input {
public:
    // Per-frame state, in reference screen pixels with the origin at the bottom left.
    bool held() const { return held_; }
    bool pressed() const { return pressed_; }
    bool released() const { return released_; }
    common::Vec2 position() const { return position_; }

    // "Fire1" is the primary pointer.
    bool buttonHeld(const std::string& name) const { return name == "Fire1" && held_; }
    bool buttonPressed(const std::string& name) const { return name == "Fire1" && pressed_; }
    bool buttonReleased(const std::string& name) const { return name == "Fire1" && released_; }

    // Platform side: called once per frame before the frame's events, then for each event.
    void beginFrame();
    void pointerDown(common::Vec2 p);
    void pointerMove(common::Vec2 p);
    void pointerUp();
    // Sees every event fed in, as it is fed (a recording of the session); the event's
    // frame is left 0. Empty for none.
    using Listener = std::function<void(const InputEvent&)>;
    void setListener(Listener listener) { listener_ = std::move(listener); }

private:
    Listener listener_;
    bool held_ = false;
    bool down_ = false; // the finger is on the screen
    bool pressed_ = false;
    bool released_ = false;
    common::Vec2 position_;
};

// A pointer script: one event a line, "FRAME down X Y", "FRAME move X Y" or "FRAME up",
// with frames counted from 0 and not decreasing. Blank lines and lines starting with '#'
// are skipped.
struct InputScript {
    std::vector<InputEvent> events;

    // The script, or nullopt with `error` naming the line.
    static std::optional<InputScript> parse(const std::string& text, std::string& error);
    static std::optional<InputScript> load(const std::string& path, std::string& error);

    // Feeds the events of `frame` into `input`; events are consumed in order.
    void apply(long long frame, Input& input);

    // The script line of one event, without the line break. Positions are written with
    // the fewest digits that read back as the same float, so a written script replays
    // exactly what was fed.
    static std::string line(const InputEvent& event);

private:
    std::size_t next_ = 0;
};

} // namespace engine
