#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// Where scenes, templates and sounds live. Names are looked up only among the files of the
// asset folder; a name must match [A-Za-z0-9_-]+, so no name can reach outside it.
class Assets {
public:
    // The asset folder: the one set by setRoot, else $RAGTAP_ASSETS, else the source tree's.
    static const std::filesystem::path& root();
    static void setRoot(std::filesystem::path p);

    static bool isValidName(const std::string& name);
    // The file of a scene, template or sound by name; empty with `error` set when refused or missing.
    static std::optional<std::filesystem::path> scenePath(const std::string& name, std::string& error);
    static std::optional<std::filesystem::path> resourcePath(const std::string& name, std::string& error);
    static std::optional<std::filesystem::path> soundPath(const std::string& name, std::string& error);
    // Scene names, sorted.
    static std::vector<std::string> sceneNames();
};

} // namespace engine
