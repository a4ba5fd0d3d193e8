/*
 * Turns the argument list into a CommandLine in one pass from left to right, stopping at the first
 * bad argument with a message and no result. Options that take a value share one lambda that
 * consumes the next argument, and numbers then go through parseWhole. A rule that spans two
 * options waits until the loop is over. A repeated option replaces its earlier value, except
 * --watch, which adds to the list.
 */
#include "app/CommandLine.h"

#include <algorithm>
#include <sstream>

namespace app {

namespace {
// Digits only: no sign, no spaces, nothing after the number.
bool parseWhole(const std::string& s, long long& out) {
    // The empty string needs its own test, because all_of is true for it.
    if (s.empty() || !std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; })) return false;
    // Digits alone can still be out of range: 9223372036854775808 is one more than a 64-bit long
    // long holds, so stoll throws and the number is refused.
    try {
        std::size_t used = 0;
        out = std::stoll(s, &used);
        return used == s.size();
    } catch (...) {
        return false;
    }
}
} // namespace

const char* CommandLine::usage() {
    return "usage: ragtap [--scene NAME] [--headless] [--frames N] [--input FILE] [--data-dir DIR]\n"
           "              [--seed N] [--trace FILE --watch NAME[,NAME...]] [--log FILE]\n"
           "              [--screenshot FILE] [--size WxH] [--list-scenes] [--quiet] [--record FILE]\n"
           "              [--sound-log FILE]\n";
}

std::vector<OutputFile> CommandLine::outputs() const {
    std::vector<OutputFile> all{
        {"--trace", traceFile},
        {"--log", logFile},
        {"--screenshot", screenshotFile},
        {"--record", recordFile},
        {"--sound-log", soundLogFile},
    };
    // Options not given have an empty path and drop out. The others keep the order above, which
    // decides which of two clashing options checkOutputs names first.
    std::erase_if(all, [](const OutputFile& f) { return f.path.empty(); });
    return all;
}

std::optional<CommandLine> CommandLine::parse(const std::vector<std::string>& args, std::string& error) {
    CommandLine cl;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& out) {
            // The next argument is taken whatever it looks like, so "--scene --quiet" sets the
            // scene to "--quiet".
            if (i + 1 >= args.size() || args[i + 1].empty()) {
                error = a + " needs a value";
                return false;
            }
            // Moving i on keeps the loop from reading the value as an option; a still refers to
            // the option, so later messages name it.
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--scene") {
            if (!value(cl.scene)) return std::nullopt;
        } else if (a == "--headless") {
            cl.headless = true;
        } else if (a == "--frames") {
            long long n = 0;
            if (!value(v)) return std::nullopt;
            if (!parseWhole(v, n) || n < 0) {
                error = "--frames takes a whole number >= 0, not '" + v + "'";
                return std::nullopt;
            }
            cl.frames = n;
            // Kept apart from the number, because a window runs without limit unless --frames was
            // given, and a given 600 looks just like the default.
            cl.framesGiven = true;
        } else if (a == "--input") {
            if (!value(cl.inputFile)) return std::nullopt;
        } else if (a == "--data-dir") {
            if (!value(cl.dataDir)) return std::nullopt;
        } else if (a == "--seed") {
            long long n = 0;
            if (!value(v)) return std::nullopt;
            if (!parseWhole(v, n) || n < 0) {
                error = "--seed takes a whole number >= 0, not '" + v + "'";
                return std::nullopt;
            }
            cl.seed = static_cast<std::uint64_t>(n);
        } else if (a == "--trace") {
            if (!value(cl.traceFile)) return std::nullopt;
        } else if (a == "--watch") {
            if (!value(v)) return std::nullopt;
            // Empty names are dropped: "a,,b" adds a and b, while "," adds nothing and so passes
            // the check after the loop even without --trace.
            std::istringstream names(v);
            std::string name;
            while (std::getline(names, name, ','))
                if (!name.empty()) cl.watch.push_back(name);
        } else if (a == "--log") {
            if (!value(cl.logFile)) return std::nullopt;
        } else if (a == "--record") {
            if (!value(cl.recordFile)) return std::nullopt;
        } else if (a == "--sound-log") {
            if (!value(cl.soundLogFile)) return std::nullopt;
        } else if (a == "--quiet") {
            cl.quiet = true;
        } else if (a == "--screenshot") {
            if (!value(cl.screenshotFile)) return std::nullopt;
        } else if (a == "--size") {
            if (!value(v)) return std::nullopt;
            // Splits at the first x: "540x960" gives 540 and 960, while "540x960x2" leaves
            // "960x2", which parseWhole refuses.
            const auto x = v.find('x');
            long long w = 0, h = 0;
            if (x == std::string::npos || !parseWhole(v.substr(0, x), w) || !parseWhole(v.substr(x + 1), h) ||
                w < 16 || h < 16 || w > 8192 || h > 8192) {
                error = "--size takes WxH with each side in 16..8192, not '" + v + "'";
                return std::nullopt;
            }
            cl.width = static_cast<int>(w);
            cl.height = static_cast<int>(h);
        } else if (a == "--list-scenes") {
            cl.listScenes = true;
        } else if (a == "--help" || a == "-h") {
            // Parsing goes on, so a bad option further along still ends in an error instead of the
            // help.
            cl.help = true;
        } else {
            error = "unknown option '" + a + "'";
            return std::nullopt;
        }
    }
    // Checked after the loop so that --watch may come before --trace.
    if (!cl.watch.empty() && cl.traceFile.empty()) {
        error = "--watch needs --trace FILE";
        return std::nullopt;
    }
    return cl;
}

} // namespace app
