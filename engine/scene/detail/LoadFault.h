#pragma once

#include <string>
#include <string_view>
#include <vector>

// What the scene loader's pieces share to say where a file is at fault.
namespace engine::loader {

// Thrown inside the loader only; turned into the Result's message at the top.
struct LoadError {
    std::string message;
    std::vector<std::string> chain; // the templates the fault is inside, outermost first
};

// The templates being loaded, outermost first: a template loads inside the loading of the
// file that names it.
std::vector<std::string>& loadingChain();

// "A > B > C", long chains shortened in the middle.
std::string chainText(const std::vector<std::string>& chain);

// A fault's message with the templates it is inside.
std::string withChain(const LoadError& e);

// Where in the file we are, for messages.
struct Where {
    // The loader's own name of the file, which outlives every Where it makes: one is made for
    // each node and component of every load, and only a fault reads it.
    std::string_view file;
    std::string object;
    std::string component;

    [[noreturn]] void fail(const std::string& field, const std::string& what) const;

    // A fault inside a template this file names. Inside a template it goes up as it is, so
    // that the message names the file at fault and the outermost file once, not every file
    // in between.
    [[noreturn]] void failInside(const std::string& field, const LoadError& inner) const;
};

} // namespace engine::loader
