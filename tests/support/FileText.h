#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace testing_support {

// What a test reads back of a file the game or the engine wrote.

// The file's bytes as they are; "" when it is missing or cannot be read.
std::string readFile(const std::filesystem::path& p);

// The text's lines without their '\n'; a last line with no '\n' after it counts too, an empty
// text has none.
std::vector<std::string> linesOf(const std::string& text);

} // namespace testing_support
