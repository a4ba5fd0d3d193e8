#pragma once

#include <string>
#include <vector>

namespace app {

// Runs the game with the given command line arguments (without the program name) and
// returns the exit status: 0 done, 1 an output (screenshot, trace, log, store, analytics)
// could not be written, 2 a bad command line, output path, input script or start-up scene.
int run(const std::vector<std::string>& args);

} // namespace app
