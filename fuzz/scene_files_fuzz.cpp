// A scene and the templates it names, as a set of files that may hold any bytes, loaded by
// the real loader with every component of the game and played for a few frames with a
// touch. A load either succeeds or is refused with a message; nothing may crash, leak, read
// out of bounds, overflow or run out of stack, however deep or large the files make it.
//
// Input: the scene file, then any number of resource files, each after a line
// "--- NAME" (NAME as resources are named). Lines of another form belong to the file above.

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/scene/Assets.h"
#include "engine/scene/Template.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct File {
    std::string name;
    std::string text;
};

std::vector<File> split(const std::string& input) {
    std::vector<File> files{{"fuzz", {}}};
    std::size_t at = 0;
    while (at <= input.size()) {
        std::size_t end = input.find('\n', at);
        if (end == std::string::npos) end = input.size();
        const std::string line = input.substr(at, end - at);
        if (line.rfind("--- ", 0) == 0) files.push_back({line.substr(4), {}});
        else files.back().text += line + "\n";
        at = end + 1;
    }
    return files;
}

// One asset folder for the process, emptied for each input and removed at exit.
const fs::path& assetFolder() {
    static const fs::path folder = [] {
        std::string pattern = (fs::temp_directory_path() / "ragtap_scene_files_fuzz_XXXXXX").string();
        if (!::mkdtemp(pattern.data())) std::abort();
        return fs::path(pattern);
    }();
    static const bool removedAtExit = [] {
        return std::atexit([] {
                   std::error_code ignored;
                   fs::remove_all(assetFolder(), ignored);
               }) == 0;
    }();
    (void)removedAtExit;
    return folder;
}

void writeFiles(const std::vector<File>& files) {
    const fs::path& root = assetFolder();
    fs::remove_all(root / "scenes");
    fs::remove_all(root / "resources");
    fs::create_directories(root / "scenes");
    fs::create_directories(root / "resources");
    std::ofstream(root / "scenes" / "fuzz.json", std::ios::binary) << files.front().text;
    for (std::size_t i = 1; i < files.size(); ++i)
        if (engine::Assets::isValidName(files[i].name))
            std::ofstream(root / "resources" / (files[i].name + ".json"), std::ios::binary) << files[i].text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool ready = [] {
        engine::Log::instance().setQuiet(true);
        engine::Assets::setRoot(assetFolder());
        return true;
    }();
    (void)ready;
    writeFiles(split(std::string(reinterpret_cast<const char*>(data), size)));
    engine::Resources::clear();

    engine::Runtime runtime;
    const std::string error = runtime.loadSceneNow("fuzz");
    if (runtime.scene() == nullptr) {
        if (error.empty()) __builtin_trap(); // a refusal always says why
        return 0;
    }
    // A tap and a drag over the middle of the screen reach the pointer and joystick hooks.
    for (int f = 0; f < 8; ++f) {
        engine::Input& in = runtime.input();
        in.beginFrame();
        if (f == 1) in.pointerDown({540.0f, 600.0f});
        if (f == 3) in.pointerMove({640.0f, 700.0f});
        if (f == 5) in.pointerUp();
        runtime.frame(1.0f / 60.0f);
    }
    return 0;
}
