/*
 * Plays a stage in a scratch folder and turns the files the run leaves into a PlayThrough that
 * tests can query. playScript takes the arguments from a script's first line and hands over to
 * playStage, which writes the input, starts the run and parses its output into memory. The lookups
 * then read only that copy. Asking for an untraced step or node throws in pos, rot and field,
 * while the log and sound searches answer -1.
 */
#include "stages/PlayThrough.h"

#include "app/RunRagtap.h"
#include "support/ScratchDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace stage_test {

namespace fs = std::filesystem;

namespace {

// Keep in step with the "FJ" of the stage scenes.
constexpr float kJoystickRadius = 150.0f;

// A final newline adds no empty line and empty text gives no lines, but a blank line in the middle
// is kept.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

} // namespace

bool PlayThrough::has(int step, const std::string& node) const {
    // The range test comes first so that step - 1 stays inside the vector: step 1 is steps[0], and
    // step 0 is simply false.
    return step >= 1 && step <= static_cast<int>(steps.size()) && steps[step - 1]["objects"].contains(node);
}

common::Vec3 PlayThrough::pos(int step, const std::string& node) const {
    // Needed before the lookup: steps is const here, and the const operator[] of nlohmann::json
    // requires the key to exist.
    if (!has(step, node)) throw std::runtime_error("'" + node + "' not traced at step " + std::to_string(step));
    const auto& p = steps[step - 1]["objects"][node]["pos"];
    return {p[0].get<float>(), p[1].get<float>(), p[2].get<float>()};
}

common::Quat PlayThrough::rot(int step, const std::string& node) const {
    if (!has(step, node)) throw std::runtime_error("'" + node + "' not traced at step " + std::to_string(step));
    const auto& r = steps[step - 1]["objects"][node]["rot"];
    return {r[0].get<float>(), r[1].get<float>(), r[2].get<float>(), r[3].get<float>()};
}

const nlohmann::json& PlayThrough::field(int step, const std::string& node, const std::string& component,
                                         const std::string& name) const {
    if (!has(step, node)) throw std::runtime_error("'" + node + "' not traced at step " + std::to_string(step));
    // at() throws on a component or field that was not traced. The reference points into steps, so
    // it must not outlive this PlayThrough.
    return steps[step - 1]["objects"][node].at(component).at(name);
}

int PlayThrough::firstLogged(const std::string& text, int after) const {
    for (const std::string& line : log) {
        const auto a = line.find(' ');
        // For "12 LEVEL goal", a is 2 and b is 8, so "goal" is compared. Without a space, a + 1
        // wraps to 0, b is npos too and the line is skipped.
        const auto b = line.find(' ', a + 1);
        if (b == std::string::npos || line.substr(b + 1) != text) continue;
        const int step = std::stoi(line.substr(0, a));
        if (step > after) return step;
    }
    return -1;
}

int PlayThrough::countLogged(const std::string& text) const {
    int n = 0;
    for (const std::string& line : log) {
        const auto a = line.find(' ');
        const auto b = line.find(' ', a + 1);
        if (b != std::string::npos && line.substr(b + 1) == text) ++n;
    }
    return n;
}

int PlayThrough::firstSound(const std::string& clip, int from) const {
    // `from` itself counts, unlike `after` in firstLogged.
    for (const Sound& s : sounds)
        if (s.step >= from && s.clip == clip) return s.step;
    return -1;
}

PlayThrough playStage(const std::string& scene, const std::string& input, int frames, const std::string& watch,
                      const std::vector<std::string>& extra) {
    const testing_support::ScratchDir scratch;
    const fs::path& dir = scratch.path();
    fs::create_directories(dir / "data");
    // The temporary stream closes at the end of this statement, so the script is written out
    // before the run starts.
    std::ofstream(dir / "input.txt") << input;

    std::vector<std::string> args{"--scene", scene, "--headless", "--frames", std::to_string(frames), "--input",
                                  (dir / "input.txt").string(), "--data-dir", (dir / "data").string(), "--trace",
                                  (dir / "trace.jsonl").string(), "--watch", watch, "--log", (dir / "log.txt").string(),
                                  "--sound-log", (dir / "sounds.txt").string()};
    args.insert(args.end(), extra.begin(), extra.end());
    const RagtapRun run = runRagtap(args, dir);
    PlayThrough out;
    // A failing status does not throw here; the test has to check it.
    out.status = run.status;
    out.err = run.err;
    for (const std::string& line : linesOf(readFile(dir / "trace.jsonl"))) out.steps.push_back(nlohmann::json::parse(line));
    out.log = linesOf(readFile(dir / "log.txt"));
    for (const std::string& line : linesOf(readFile(dir / "sounds.txt"))) {
        const auto space = line.find(' ');
        // Splits at the first space only, so a clip name may contain spaces.
        out.sounds.push_back({std::stoi(line.substr(0, space)), line.substr(space + 1)});
    }
    if (fs::exists(dir / "data" / "prefs.json")) out.prefs = nlohmann::json::parse(readFile(dir / "data" / "prefs.json"));
    for (const std::string& line : linesOf(readFile(dir / "data" / "analytics.jsonl")))
        out.events.push_back(nlohmann::json::parse(line).at("event").get<std::string>());
    return out;
}

PlayThrough playScript(const std::string& scene, const std::string& kind, const std::string& watch) {
    const fs::path file = fs::path(RAGTAP_TEST_DATA) / ".." / "playthrough" / (scene + "." + kind + ".input");
    const std::string script = readFile(file);
    std::istringstream firstLine(script.substr(0, script.find('\n')));
    std::string word;
    firstLine >> word;
    if (word != "#") throw std::runtime_error(file.string() + ": the first line must be '# ARGS'");
    int frames = 600;
    std::vector<std::string> extra;
    // "# --frames 900 --seed 1" gives frames 900 and extra {"--seed", "1"}. Any other word takes
    // the next one as its value, so arguments must come in pairs.
    while (firstLine >> word) {
        if (word == "--frames") {
            firstLine >> frames;
        } else {
            extra.push_back(word);
            if (firstLine >> word) extra.push_back(word);
        }
    }
    // The script goes on whole, its "#" line included.
    return playStage(scene, script, frames, watch, extra);
}

std::string dragTo(long long frame, float h, float v) {
    std::ostringstream s;
    // dragTo(10, 1, 0) gives "10 move 690 400": 540 + 1 * 150 across, 400 unchanged. Readings
    // beyond 1 are not clamped.
    s << frame << " move " << kJoystickX + h * kJoystickRadius << ' ' << kJoystickY + v * kJoystickRadius << '\n';
    return s.str();
}

} // namespace stage_test
