/*
 * Turns pointer events into per-frame press, hold and release flags, and converts such events to
 * and from script text. Each frame needs beginFrame first, then its events, whether they come from
 * the platform or from InputScript::apply; only then are the flags complete. Parsing stops at the
 * first bad line and gives no partial script. What line() writes uses the same grammar that
 * parse() reads.
 */
#include "engine/core/Input.h"

#include "engine/core/Files.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cmath>
#include <sstream>

namespace engine {

void Input::beginFrame() {
    pressed_ = false;
    released_ = false;
    // A finger still down from an earlier frame counts as held without any new event, while a tap
    // that ended last frame stops being held here.
    held_ = down_;
}

void Input::pointerDown(common::Vec2 p) {
    // The listener is called before any filtering, so a recording also has the repeated downs and
    // stray ups that change no flag.
    if (listener_) listener_({0, InputEvent::Kind::Down, p});
    position_ = p;
    // A second down without an up between them moves the position but is no new press.
    if (down_) return;
    down_ = true;
    pressed_ = true;
    held_ = true;
}

void Input::pointerMove(common::Vec2 p) {
    if (listener_) listener_({0, InputEvent::Kind::Move, p});
    position_ = p;
}

void Input::pointerUp() {
    if (listener_) listener_({0, InputEvent::Kind::Up, {}});
    // An up with no finger down must not report a release.
    if (!down_) return;
    down_ = false;
    released_ = true;
    // A tap inside one frame is still a press frame, and a press frame is held.
    held_ = pressed_;
}

namespace {

// No pointer script comes near this; a bigger file is not one.
constexpr std::size_t kMostScriptBytes = 16u << 20;
constexpr std::size_t kMostQuoted = 80;

// A bad line as a message shows it: at most kMostQuoted bytes, the rest cut with "...",
// and bytes that do not print written as \xNN, so that no line of binary reaches a terminal.
std::string printable(const std::string& line) {
    std::string out;
    const std::size_t shown = std::min(line.size(), kMostQuoted);
    for (std::size_t i = 0; i < shown; ++i) {
        const auto c = static_cast<unsigned char>(line[i]);
        if (c >= 0x20 && c < 0x7f) {
            out += static_cast<char>(c);
        } else {
            static const char* hex = "0123456789abcdef";
            out += "\\x";
            // High half first: byte 0x1b gives hex[1] and hex[11], so it prints as \x1b.
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    if (shown < line.size()) out += "...";
    return "'" + out + "'";
}

// Takes one blank-separated token and accepts it only if the whole of it is a finite number. For
// "1.5x" stof stops after 3 of 4 characters, so it is refused; "inf" and "nan" do parse, hence the
// isfinite test; "1e50" overflows and throws.
bool parseNumber(std::istringstream& in, float& out) {
    std::string token;
    if (!(in >> token)) return false;
    try {
        std::size_t used = 0;
        out = std::stof(token, &used);
        return used == token.size() && std::isfinite(out);
    } catch (...) {
        return false;
    }
}
} // namespace

std::optional<InputScript> InputScript::parse(const std::string& text, std::string& error) {
    InputScript script;
    std::istringstream lines(text);
    std::string line;
    int lineNo = 0;
    long long lastFrame = 0;
    while (std::getline(lines, line)) {
        ++lineNo;
        // getline leaves the carriage return of a Windows line ending, which would otherwise show
        // up in quoted errors.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const auto first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#') continue;
        auto fail = [&](const std::string& why) {
            error = "input script line " + std::to_string(lineNo) + ": " + why + ": " + printable(line);
            return std::nullopt;
        };
        std::istringstream in(line);
        std::string frameText, verb;
        if (!(in >> frameText >> verb)) return fail("expected 'FRAME down X Y', 'FRAME move X Y' or 'FRAME up'");
        InputEvent ev;
        try {
            std::size_t used = 0;
            ev.frame = std::stoll(frameText, &used);
            // stoll stops quietly at the first character that is not a digit, so "12abc" is caught
            // by comparing the used length.
            if (used != frameText.size() || ev.frame < 0) return fail("the frame must be a whole number >= 0");
        } catch (...) {
            return fail("the frame must be a whole number >= 0");
        }
        // apply() walks the list once from the front, so a smaller frame after a larger one would
        // be fed late. Equal frames are fine and keep their file order.
        if (ev.frame < lastFrame) return fail("frames must not go backwards");
        lastFrame = ev.frame;
        if (verb == "down" || verb == "move") {
            ev.kind = verb == "down" ? InputEvent::Kind::Down : InputEvent::Kind::Move;
            if (!parseNumber(in, ev.position.x) || !parseNumber(in, ev.position.y))
                return fail("expected two finite numbers X Y");
        } else if (verb == "up") {
            ev.kind = InputEvent::Kind::Up;
        } else {
            return fail("unknown event " + printable(verb));
        }
        std::string extra;
        // Also catches coordinates given to "up", as in "7 up 10 20".
        if (in >> extra) return fail("unexpected " + printable(extra) + " at the end");
        script.events.push_back(ev);
    }
    return script;
}

std::optional<InputScript> InputScript::load(const std::string& path, std::string& error) {
    std::string text;
    if (const std::string why = readRegularFile(path, kMostScriptBytes, text); !why.empty()) {
        error = "cannot read input script " + path + " (" + why + ")";
        return std::nullopt;
    }
    return parse(text, error);
}

// The cursor next_ survives between calls, so an event is fed once and a script object plays
// through once. Events of skipped frames are caught up: with events at frames 3 and 5, a first
// call for frame 6 feeds both, in order.
void InputScript::apply(long long frame, Input& input) {
    while (next_ < events.size() && events[next_].frame <= frame) {
        const InputEvent& ev = events[next_++];
        switch (ev.kind) {
        case InputEvent::Kind::Down: input.pointerDown(ev.position); break;
        case InputEvent::Kind::Move: input.pointerMove(ev.position); break;
        case InputEvent::Kind::Up: input.pointerUp(); break;
        }
    }
}

namespace {

// The fewest significant digits that read back as the same float. (The C++ library of the
// browser build has no std::to_chars for floats; printf and strtof round exactly everywhere.)
std::string shortestDigits(float v) {
    char digits[32];
    // Nine significant digits are enough for any finite float, so the loop ends with an exact text
    // at the latest there. 0.1f already matches at precision 1 as "0.1"; 16777216 needs 8, since 7
    // digits read back as 16777220.
    for (int precision = 1; precision <= 9; ++precision) {
        std::snprintf(digits, sizeof digits, "%.*g", precision, static_cast<double>(v));
        if (std::strtof(digits, nullptr) == v) break;
    }
    return digits;
}

} // namespace

std::string InputScript::line(const InputEvent& event) {
    std::string out = std::to_string(event.frame);
    if (event.kind == InputEvent::Kind::Up) return out + " up";
    out += event.kind == InputEvent::Kind::Down ? " down" : " move";
    for (const float v : {event.position.x, event.position.y}) {
        out += ' ';
        out += shortestDigits(v);
    }
    return out;
}

} // namespace engine
