/*
 * Tries replacing, appending to and reading files on a real file system, with full disks, links,
 * pipes, devices and folders among the targets. The calls under test answer with a string: empty
 * for success, otherwise the reason for failure. So the checks look at that answer first, and then
 * at the disk, to see that old content, links and neighbouring files are as they should be. The
 * fixture gives each test its own scratch folder.
 */
#include "engine/core/Files.h"
#include "support/FileText.h"
#include "support/FullDisk.h"
#include "support/ScratchDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using engine::appendLine;
using engine::readRegularFile;
using engine::replaceFile;
using testing_support::readFile;
using testing_support::whenTheDiskFills;

// Sorted because a directory is listed in no set order. Comparing the full list of names catches a
// temporary file left behind under whatever name.
std::vector<std::string> namesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class Files : public ::testing::Test {
protected:
    testing_support::ScratchDir scratch;
    // Far longer than the 100 bytes the failing writes are allowed, so they stop part way.
    const std::string big = std::string(4000, 'n');
};

TEST_F(Files, AReplacedFileHoldsAllOfTheNewContentWithItsOldPermissionsAndNothingIsLeftBeside) {
    const fs::path target = scratch / "shot.png";
    EXPECT_EQ(replaceFile(target, "first"), "");
    EXPECT_EQ(readFile(target), "first");
    // Mode 0640, which a newly made file would not get under the common umask of 022 (that gives
    // 0644). The second replacement has to carry the mode over from the old file.
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(replaceFile(target, "second"), "");
    EXPECT_EQ(readFile(target), "second");
    EXPECT_EQ(fs::status(target).permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(namesIn(scratch.path()), std::vector<std::string>{"shot.png"});

    // A link is followed: the file it leads to is replaced, and the link stays a link.
    fs::create_directories(scratch / "real");
    std::ofstream(scratch / "real" / "shot.png") << "old";
    fs::create_symlink(scratch / "real" / "shot.png", scratch / "link.png");
    EXPECT_EQ(replaceFile(scratch / "link.png", "new"), "");
    EXPECT_TRUE(fs::is_symlink(scratch / "link.png"));
    EXPECT_EQ(readFile(scratch / "real" / "shot.png"), "new");
}

TEST_F(Files, AWriteThatCannotFinishLeavesTheOldFileAndRemovesOnlyWhatItMade) {
    const fs::path target = scratch / "prefs.json";
    std::ofstream(target) << "old";
    // The callback gives true when replaceFile reports a reason. The first call leaves the
    // temporary name to replaceFile and the second picks it; in both cases the partial file must
    // be gone afterwards.
    EXPECT_TRUE(whenTheDiskFills(100, [&] { return !replaceFile(target, big).empty(); }));
    EXPECT_TRUE(whenTheDiskFills(100, [&] { return !replaceFile(target, big, scratch / "prefs.json.tmp").empty(); }));
    EXPECT_EQ(readFile(target), "old");
    EXPECT_EQ(namesIn(scratch.path()), std::vector<std::string>{"prefs.json"});

    // A temporary name that is taken is not written through, nor removed.
    std::ofstream(scratch / "prefs.json.tmp") << "someone's";
    // The third argument names the temporary file. As that name exists already, the call must fail
    // before it changes either file.
    EXPECT_NE(replaceFile(target, "new", scratch / "prefs.json.tmp"), "");
    EXPECT_EQ(readFile(scratch / "prefs.json.tmp"), "someone's");
    EXPECT_EQ(readFile(target), "old");
}

TEST_F(Files, DevicesAndPipesAreWrittenStraightAndFoldersRefused) {
    EXPECT_EQ(replaceFile("/dev/null", big), "");
    // A link to a full device: the write fails, and neither the link nor the device goes.
    fs::create_symlink("/dev/full", scratch / "full.png");
    // Replacing by rename would succeed here and put a regular file where the link or the device
    // was; only a straight write meets the full device.
    EXPECT_NE(replaceFile(scratch / "full.png", big), "");
    EXPECT_TRUE(fs::is_symlink(scratch / "full.png"));
    EXPECT_TRUE(fs::is_character_file("/dev/full"));

    ASSERT_EQ(::mkfifo((scratch / "pipe").c_str(), 0600), 0);
    // Opening a pipe waits until its other end is open too, so a child reads while this process
    // writes. The child leaves through _exit, so it runs no exit handlers and never goes on with
    // the rest of the tests; its exit status says whether the text arrived.
    const pid_t reader = fork();
    if (reader == 0) _exit(readFile(scratch / "pipe") == "through" ? 0 : 1);
    EXPECT_EQ(replaceFile(scratch / "pipe", "through"), "");
    int status = 0;
    ASSERT_EQ(waitpid(reader, &status, 0), reader);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // A file renamed over the pipe would be a regular file.
    EXPECT_FALSE(fs::is_regular_file(scratch / "pipe"));

    fs::create_directories(scratch / "folder" / "inside");
    EXPECT_EQ(replaceFile(scratch / "folder", "x"), "not a file");
    EXPECT_TRUE(fs::exists(scratch / "folder" / "inside"));

    // A name the system gives an open file (/dev/stdout sent to a file is one) writes into
    // that open file, not into a new one put in its place.
    const int fd = ::open((scratch / "out.txt").c_str(), O_RDWR | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(replaceFile("/proc/self/fd/" + std::to_string(fd), "through"), "");
    char got[16] = {};
    // Reads through the descriptor opened before the replacement. If a new file had taken the
    // name, this descriptor would still lead to the old empty one and give 0 bytes, not the 7 of
    // "through".
    EXPECT_EQ(::pread(fd, got, sizeof got, 0), 7);
    EXPECT_EQ(std::string(got), "through");
    ::close(fd);
}

TEST_F(Files, WhetherAFileCanBeReplacedIsFoundWithoutTouchingIt) {
    fs::create_directories(scratch / "folder");
    std::ofstream(scratch / "old.png") << "old";
    EXPECT_EQ(engine::checkReplaceable(scratch / "old.png"), "");
    EXPECT_EQ(engine::checkReplaceable(scratch / "new.png"), "");
    EXPECT_EQ(engine::checkReplaceable("/dev/stdout"), "");
    EXPECT_EQ(engine::checkReplaceable(scratch / "folder"), "not a file");
    // The parent folder does not exist, so no file could be made there.
    EXPECT_NE(engine::checkReplaceable(scratch / "missing" / "new.png"), "");
    EXPECT_EQ(readFile(scratch / "old.png"), "old");
    // new.png was reported as possible, yet the check must not have created it, nor any trial
    // file.
    EXPECT_EQ(namesIn(scratch.path()), (std::vector<std::string>{"folder", "old.png"}));
}

TEST_F(Files, OnlyPlainRegularFilesOfABoundedSizeAreRead) {
    std::ofstream(scratch / "script.txt") << "0 down 1 2\n";
    ASSERT_EQ(::mkfifo((scratch / "pipe").c_str(), 0600), 0);
    fs::create_directories(scratch / "folder");
    struct Case {
        fs::path path;
        std::size_t most;
        const char* why; // "" when read
    };
    // The script is 11 bytes long, so a limit of 100 lets it through and a limit of 5 refuses it.
    const Case cases[] = {
        {scratch / "script.txt", 100, ""},
        {scratch / "script.txt", 5, "larger than 5 bytes"},
        {scratch / "folder", 100, "not a regular file"},
        {scratch / "pipe", 100, "not a regular file"},        // not waited on
        {"/dev/zero", 100, "not a regular file"},              // never ends
        {"/proc/self/status", 1 << 20, "not a plain file"},    // size 0, yet it has content
        {scratch / "missing", 100, "No such file or directory"},
    };
    for (const Case& c : cases) {
        // Starts with old text to show that a read replaces it and a refusal clears it.
        std::string out = "stale";
        const std::string why = readRegularFile(c.path, c.most, out);
        // Only the start of the reason is compared, so it may go on after the expected words. An
        // empty expectation would match anything, which is why success is checked again below.
        EXPECT_EQ(why.substr(0, std::strlen(c.why)), c.why) << c.path;
        if (*c.why == '\0') {
            EXPECT_EQ(why, "");
            EXPECT_EQ(out, "0 down 1 2\n");
        } else {
            EXPECT_NE(why, "") << c.path;
            EXPECT_EQ(out, "") << c.path;
        }
    }
}

TEST_F(Files, AnAppendAfterATornLastLineStartsALineOfItsOwn) {
    const fs::path file = scratch / "analytics.jsonl";
    EXPECT_EQ(appendLine(file, "a\n"), "");
    EXPECT_EQ(appendLine(file, "b\n"), "");
    EXPECT_EQ(readFile(file), "a\nb\n");
    std::ofstream(file, std::ios::app) << "{\"even";
    EXPECT_EQ(appendLine(file, "c\n"), "");
    // The extra newline goes in only because the file did not end with one; the earlier appends of
    // a and b got none.
    EXPECT_EQ(readFile(file), "a\nb\n{\"even\nc\n");
    EXPECT_NE(appendLine("/dev/full", "d\n"), "");
}

} // namespace
