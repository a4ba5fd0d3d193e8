/*
 * Turns the names of scenes, templates and sounds into paths of JSON files under one root folder.
 * The three path methods share lookup(), which checks the name, builds the path and then checks
 * that the file exists. Nothing found is kept, so a new root counts from the next call on.
 */
#include "engine/scene/Assets.h"

#include <algorithm>
#include <cstdlib>

#ifndef RAGTAP_ASSETS_DIR
#define RAGTAP_ASSETS_DIR "assets"
#endif

namespace engine {

namespace fs = std::filesystem;

namespace {
// The environment is read once, at the first call; an empty RAGTAP_ASSETS counts as unset.
fs::path& rootStorage() {
    static fs::path root = [] {
        if (const char* env = std::getenv("RAGTAP_ASSETS"); env && *env) return fs::path(env);
        return fs::path(RAGTAP_ASSETS_DIR);
    }();
    return root;
}

std::optional<fs::path> lookup(const std::string& folder, const char* what, const std::string& name,
                               std::string& error) {
    // Comes before the path is built: "../x" is refused for its dots and slash.
    if (!Assets::isValidName(name)) {
        error = std::string("refused ") + what + " name '" + name +
                "': names may use only letters, digits, '_' and '-'";
        return std::nullopt;
    }
    fs::path p = Assets::root() / folder / (name + ".json");
    std::error_code ec;
    // With an error code a failed query does not throw; it counts as a missing file.
    if (!fs::is_regular_file(p, ec)) {
        error = std::string("no ") + what + " named '" + name + "' (looked for " + p.string() + ")";
        return std::nullopt;
    }
    return p;
}
} // namespace

const fs::path& Assets::root() { return rootStorage(); }

void Assets::setRoot(fs::path p) { rootStorage() = std::move(p); }

bool Assets::isValidName(const std::string& name) {
    if (name.empty() || name.size() > 128) return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
               c == '-';
    });
}

std::optional<fs::path> Assets::scenePath(const std::string& name, std::string& error) {
    return lookup("scenes", "scene", name, error);
}

std::optional<fs::path> Assets::resourcePath(const std::string& name, std::string& error) {
    return lookup("resources", "resource", name, error);
}

std::optional<fs::path> Assets::soundPath(const std::string& name, std::string& error) {
    return lookup("sounds", "sound", name, error);
}

std::vector<std::string> Assets::sceneNames() {
    std::vector<std::string> names;
    std::error_code ec;
    // A missing folder gives an empty list.
    for (const auto& e : fs::directory_iterator(root() / "scenes", ec)) {
        if (e.path().extension() != ".json") continue;
        std::string n = e.path().stem().string();
        // "a.b.json" has the stem "a.b", which scenePath would refuse, so it is not listed.
        if (isValidName(n)) names.push_back(n);
    }
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace engine
