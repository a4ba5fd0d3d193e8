#include "support/ScratchDir.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

namespace fs = std::filesystem;

TEST(ScratchDir, TwoRunsOfOneTestGetFoldersOfTheirOwnAndLeaveNothingBehind) {
    // Two copies of one test (two suites run at once) ask for a folder under the same name.
    fs::path first;
    {
        const testing_support::ScratchDir a;
        const testing_support::ScratchDir b;
        first = a.path();
        EXPECT_NE(a.path(), b.path());
        EXPECT_TRUE(fs::is_directory(a.path()));
        EXPECT_TRUE(fs::is_empty(b.path()));
        std::ofstream(a / "file.txt") << "x";
        fs::create_directories(a / "deeper" / "still");
    }
    EXPECT_FALSE(fs::exists(first));
}

} // namespace
