/*
 * Checks the pointer state that a frame's events add up to, and the text scripts that replay such
 * events. A frame begins with beginFrame(), which ends the previous frame's pressed and released
 * marks; its events follow, and only then is the state read. A script is parsed as a whole into
 * events, and apply() feeds an Input the ones for the frame number it is given.
 */
#include "engine/core/Input.h"

#include <gtest/gtest.h>

namespace {

using common::Vec2;
using engine::Input;
using engine::InputScript;

struct PointerState {
    bool held, pressed, released;
    bool operator==(const PointerState&) const = default;
};
// Also checks, at each reading, that the button named Fire1 tells the same story as the pointer.
PointerState stateOf(const Input& in) {
    EXPECT_EQ(in.buttonHeld("Fire1"), in.held());
    EXPECT_EQ(in.buttonPressed("Fire1"), in.pressed());
    EXPECT_EQ(in.buttonReleased("Fire1"), in.released());
    return {in.held(), in.pressed(), in.released()};
}

TEST(Input, APressFrameIsHeldAndAReleaseFrameIsNot) {
    Input in;
    // Plays one frame: the marks of the last one are cleared, the given events come in, and the
    // state is read.
    auto frame = [&](auto events) {
        in.beginFrame();
        events();
        return stateOf(in);
    };
    EXPECT_EQ(frame([] {}), (PointerState{false, false, false}));
    EXPECT_EQ(frame([&] { in.pointerDown({10, 20}); }), (PointerState{true, true, false}));
    EXPECT_EQ(in.position(), Vec2(10, 20));
    EXPECT_EQ(frame([&] { in.pointerMove({30, 40}); }), (PointerState{true, false, false}));
    EXPECT_EQ(in.position(), Vec2(30, 40));
    EXPECT_EQ(frame([&] { in.pointerUp(); }), (PointerState{false, false, true}));
    EXPECT_EQ(frame([] {}), (PointerState{false, false, false}));
    // A tap inside one frame: pressed, released, and held, as every press frame is.
    EXPECT_EQ(frame([&] {
                  in.pointerDown({1, 1});
                  in.pointerUp();
              }),
              (PointerState{true, true, true}));
    EXPECT_EQ(frame([] {}), (PointerState{false, false, false}));
    // Up and down again within one frame: the finger is on the screen, pressed anew.
    frame([&] { in.pointerDown({1, 1}); });
    // The finger was already down, so the release and the new press both belong to this frame and
    // all three marks are set. The next frame is held only.
    EXPECT_EQ(frame([&] {
                  in.pointerUp();
                  in.pointerDown({3, 3});
              }),
              (PointerState{true, true, true}));
    EXPECT_EQ(frame([] {}), (PointerState{true, false, false}));
    frame([&] { in.pointerUp(); });
    // A second finger going down while one is down is not a new press.
    frame([&] { in.pointerDown({1, 1}); });
    // The state stays held without pressed, unlike the lift and new press above.
    EXPECT_EQ(frame([&] { in.pointerDown({2, 2}); }), (PointerState{true, false, false}));
    // The pointer is still down here, so a name other than Fire1 does not follow it.
    EXPECT_FALSE(in.buttonHeld("Jump"));
}

TEST(InputScript, FeedsEachFrameItsEvents) {
    std::string error;
    auto script = InputScript::parse("# a tap and a drag\n"
                                     "2 down 100 200\n"
                                     "\n"
                                     "3 move 150.5 -20\r\n"
                                     "3 up\n"
                                     "  5 down 0 0\n",
                                     error);
    ASSERT_TRUE(script) << error;
    // The comment and the blank line give no events, and the carriage return and the leading
    // spaces do no harm.
    ASSERT_EQ(script->events.size(), 4u);
    Input in;
    std::vector<PointerState> states;
    // Frame numbers count from 0 and the loop visits them in order, including 0, 1 and 4, for
    // which the script has nothing.
    for (long long f = 0; f < 6; ++f) {
        in.beginFrame();
        script->apply(f, in);
        states.push_back(stateOf(in));
    }
    EXPECT_EQ(states[1], (PointerState{false, false, false}));
    EXPECT_EQ(states[2], (PointerState{true, true, false}));
    // The move and the up share frame 3, and both are applied: the finger ends up lifted in that
    // same frame.
    EXPECT_EQ(states[3], (PointerState{false, false, true}));
    EXPECT_EQ(states[5], (PointerState{true, true, false}));
    EXPECT_EQ(in.position(), Vec2(0, 0));
}

TEST(InputScript, RefusesAMalformedLineByItsNumber) {
    struct Case { const char* text; const char* message; };
    const Case cases[] = {
        {"0 down 1 2\nzero up\n", "line 2: the frame must be a whole number >= 0"},
        {"-1 up\n", "line 1: the frame must be a whole number >= 0"},
        {"99999999999999999999 up\n", "line 1: the frame must be a whole number >= 0"},
        {"3 up\n2 up\n", "line 2: frames must not go backwards"},
        {"1 down 5\n", "line 1: expected two finite numbers X Y"},
        {"1 down 5 nan\n", "line 1: expected two finite numbers X Y"},
        {"1 move 1e99 2\n", "line 1: expected two finite numbers X Y"},
        {"1 down 5x 6\n", "line 1: expected two finite numbers X Y"},
        {"\n# fine\n1 tap 1 2\n", "line 3: unknown event 'tap'"},
        {"1 up now\n", "line 1: unexpected 'now' at the end"},
        {"7\n", "line 1: expected 'FRAME down X Y'"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(InputScript::parse(c.text, error)) << c.text;
        // The message only has to appear somewhere in the error, which may say more around it.
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
    std::string error;
    EXPECT_FALSE(InputScript::load("/nonexistent/script.txt", error));
    EXPECT_NE(error.find("cannot read input script /nonexistent/script.txt"), std::string::npos);
}

TEST(InputScript, QuotesABadLineShortAndPrintable) {
    // A binary file given by mistake: one long line with bytes that would upset a terminal.
    std::string line = "1 \x1b[2Jdown";
    // Brings the line to 311 bytes: 10 at the start, 300 of x and one control byte. An error under
    // 300 bytes therefore cannot hold all of it.
    line += std::string(300, 'x');
    line += '\x01';
    std::string error;
    ASSERT_FALSE(InputScript::parse(line + "\n", error));
    // The escape byte must appear as the four printable characters \x1b.
    EXPECT_NE(error.find("'1 \\x1b[2Jdownxxx"), std::string::npos) << error;
    EXPECT_EQ(error.find('\x1b'), std::string::npos) << "no raw control byte";
    EXPECT_EQ(error.find('\x01'), std::string::npos);
    EXPECT_NE(error.find("...'"), std::string::npos) << "cut short";
    EXPECT_LT(error.size(), 300u) << error;
}

} // namespace
