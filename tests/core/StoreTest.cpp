#include "engine/core/Log.h"
#include "engine/core/Store.h"
#include "support/ScratchDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <sstream>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

class StoreTest : public ::testing::Test {
protected:
    void write(const std::string& text) { std::ofstream(dir / "prefs.json") << text; }
    std::string read(const fs::path& p) {
        std::ifstream in(p);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }

    testing_support::ScratchDir scratch;
    fs::path dir = scratch.path();
};

TEST_F(StoreTest, KeepsIntegersAcrossRuns) {
    {
        engine::Store s(dir);
        EXPECT_EQ(s.getInt("SLevel", 1), 1);
        EXPECT_FALSE(s.hasKey("SLevel"));
        s.setInt("SLevel", 12);
        s.setInt("SLevel", 13);
        s.setInt("Other", -4);
    }
    engine::Store again(dir);
    EXPECT_EQ(again.getInt("SLevel", 1), 13);
    EXPECT_EQ(again.getInt("Other", 0), -4);
    EXPECT_FALSE(fs::exists(dir / "prefs.json.tmp"));

    engine::Store memoryOnly;
    memoryOnly.setInt("SLevel", 3);
    EXPECT_EQ(memoryOnly.getInt("SLevel", 1), 3);
}

TEST_F(StoreTest, AnInterruptedWriteLeavesTheOldValue) {
    engine::Store(dir).setInt("SLevel", 5);
    // A child process writes the store with a file size limit of 8 bytes, so its write of
    // the new file stops part way, as when the game is cut off while saving.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{8, 8};
        setrlimit(RLIMIT_FSIZE, &limit);
        engine::LogCapture log;
        engine::Store s(dir);
        s.setInt("SLevel", 6);
        _exit(log.contains("cannot write the store") ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the child's write was expected to fail";
    EXPECT_EQ(engine::Store(dir).getInt("SLevel", 1), 5);
    EXPECT_FALSE(fs::exists(dir / "prefs.json.tmp"));

    // A crash between the write and the rename leaves a partial temporary file behind.
    std::ofstream(dir / "prefs.json.tmp") << "{\"SLevel\": 9";
    engine::Store s(dir);
    EXPECT_EQ(s.getInt("SLevel", 1), 5);
    s.setInt("SLevel", 7);
    EXPECT_EQ(engine::Store(dir).getInt("SLevel", 1), 7);
}

TEST_F(StoreTest, ACorruptStoreIsReportedOnceReadAsEmptyAndKeptAside) {
    write("{\"SLevel\": 15,");
    engine::LogCapture log;
    engine::Store s(dir);
    EXPECT_EQ(s.getInt("SLevel", 1), 1);
    s.setInt("SLevel", 2);
    s.setInt("SLevel", 3);
    int corrupt = 0;
    for (const auto& e : log.entries()) corrupt += e.text.find("is corrupt") != std::string::npos;
    EXPECT_EQ(corrupt, 1);
    EXPECT_EQ(read(dir / "prefs.json.bad"), "{\"SLevel\": 15,");
    EXPECT_EQ(engine::Store(dir).getInt("SLevel", 1), 3);
}

TEST_F(StoreTest, AnUnreadableStoreIsNeverWrittenOver) {
    // A store that exists but cannot be read as a file (root reads any file, so a folder
    // stands in for one whose read fails).
    fs::create_directories(dir / "prefs.json");
    std::ofstream(dir / "prefs.json" / "keep") << "x";
    engine::LogCapture log;
    engine::Store s(dir);
    EXPECT_EQ(s.getInt("SLevel", 1), 1);
    s.setInt("SLevel", 2);
    EXPECT_EQ(s.getInt("SLevel", 1), 2); // kept for this run
    EXPECT_EQ(log.entries().size(), 1u);
    EXPECT_TRUE(log.contains("cannot be read"));
    EXPECT_TRUE(fs::exists(dir / "prefs.json" / "keep"));
    EXPECT_FALSE(fs::exists(dir / "prefs.json.bad"));
}

TEST_F(StoreTest, KeysThatAreNotThirtyTwoBitIntegersAreIgnored) {
    write(R"({"SLevel": 4, "big": 3000000000, "huge": 18446744073709551615, "text": "x", "low": -2147483648})");
    engine::LogCapture log;
    engine::Store s(dir);
    EXPECT_EQ(s.getInt("SLevel", 1), 4);
    EXPECT_EQ(s.getInt("low", 0), INT32_MIN);
    for (const char* key : {"big", "huge", "text"}) {
        EXPECT_FALSE(s.hasKey(key)) << key;
        EXPECT_TRUE(log.contains(std::string("key '") + key + "' is not a 32-bit integer"));
    }
}

} // namespace
