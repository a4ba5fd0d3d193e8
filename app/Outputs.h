#pragma once

#include "app/CommandLine.h"

#include <filesystem>
#include <string>
#include <vector>

namespace app {

// Checks the files a run is asked to write before any of them is opened, so that a refused
// run leaves every file as it was. Refused: an output that is one of the files in `kept`
// (the store, the analytics file, the input script), or that is the file of another output.
// A device or pipe (/dev/stdout) may take several outputs. Returns "" or the refusal, naming
// the option and the path. (A folder in an output's place is found when it is written.)
std::string checkOutputs(const std::vector<OutputFile>& outputs, const std::vector<std::filesystem::path>& kept);

} // namespace app
