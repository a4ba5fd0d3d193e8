#pragma once

#include <string>
#include <vector>

namespace app {

// Runs the game with the given command line arguments (without the program name) and
// returns the exit status: 0 done, 1 a requested output (screenshot, trace) failed,
// 2 a bad command line, input script or scene at start-up.
int run(const std::vector<std::string>& args);

} // namespace app
