/*
 * Checks the store of named integers that lives in prefs.json, mostly by looking at the file
 * itself after the store has written it. A test puts a file or an obstacle in the folder, opens a
 * Store on it, sets values, then reads the disk, the log and allSaved(), or opens a second Store
 * to see what the next run would find. Throughout, content the store could not understand must
 * survive somewhere, and a repeated failure is logged once.
 */
#include "engine/core/Log.h"
#include "engine/core/Store.h"
#include "support/FullDisk.h"
#include "support/ScratchDir.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

class StoreTest : public ::testing::Test {
protected:
    void write(const std::string& text) { std::ofstream(dir / "prefs.json") << text; }
    // A file that cannot be opened reads as an empty string, so comparing with expected text also
    // fails when the file is missing.
    std::string read(const fs::path& p) {
        std::ifstream in(p);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }

    testing_support::ScratchDir scratch;
    // Set from scratch, so it must stay declared after it: members are initialised in the order of
    // their declaration.
    fs::path dir = scratch.path();
};

TEST_F(StoreTest, KeepsIntegersAcrossRuns) {
    {
        engine::Store s(dir);
        EXPECT_EQ(s.getInt("SLevel", 1), 1);
        // Asking with a default gives the default back but does not store it.
        EXPECT_FALSE(s.hasKey("SLevel"));
        s.setInt("SLevel", 12);
        s.setInt("SLevel", 13);
        s.setInt("Other", -4);
    }
    engine::Store again(dir);
    EXPECT_EQ(again.getInt("SLevel", 1), 13);
    EXPECT_EQ(again.getInt("Other", 0), -4);
    EXPECT_FALSE(fs::exists(dir / "prefs.json.tmp"));

    // Without a folder there is no file, and values last as long as the object.
    engine::Store memoryOnly;
    memoryOnly.setInt("SLevel", 3);
    EXPECT_EQ(memoryOnly.getInt("SLevel", 1), 3);
}

TEST_F(StoreTest, AnInterruptedWriteLeavesTheOldValueAndIsReportedOnce) {
    // A temporary store that is gone by the end of the line, leaving only its file behind.
    engine::Store(dir).setInt("SLevel", 5);
    // Files may not grow past 8 bytes, so the write of the new file stops part way, as on a
    // full disk or when the game is cut off while saving.
    EXPECT_TRUE(testing_support::whenTheDiskFills(8, [&] {
        engine::LogCapture log;
        engine::Store s(dir);
        s.setInt("SLevel", 6);
        s.setInt("SLevel", 7);
        // Two failed saves, one line in the log. The size is compared first, so the entry is
        // looked at only if it exists.
        return log.entries().size() == 1 && log.entries()[0].level == engine::LogLevel::Error &&
               log.contains("cannot write the store " + (dir / "prefs.json").string()) && !s.allSaved();
    })) << "one error line naming the file, and allSaved() false";
    // These 18 bytes are what a save of one single-digit value writes, so the limit of 8 cuts a
    // new one off part way. The old text being whole shows that the write went to another file.
    EXPECT_EQ(read(dir / "prefs.json"), "{\n  \"SLevel\": 5\n}\n");
    EXPECT_EQ(engine::Store(dir).getInt("SLevel", 1), 5);
    EXPECT_FALSE(fs::exists(dir / "prefs.json.tmp"));

    // A kill between the write and the rename leaves a partial temporary file behind; the
    // next run's first write removes it. A run that writes nothing leaves it alone.
    std::ofstream(dir / "prefs.json.tmp") << "{\"SLevel\": 9";
    engine::Store s(dir);
    // Opening the store and reading from it leave the partial file alone; the set below clears it.
    EXPECT_TRUE(fs::exists(dir / "prefs.json.tmp"));
    EXPECT_EQ(s.getInt("SLevel", 1), 5);
    s.setInt("SLevel", 7);
    EXPECT_FALSE(fs::exists(dir / "prefs.json.tmp"));
    EXPECT_EQ(engine::Store(dir).getInt("SLevel", 1), 7);

    // A link in its place goes, and not what it leads to.
    std::ofstream(dir / "elsewhere") << "keep";
    fs::create_symlink(dir / "elsewhere", dir / "prefs.json.tmp");
    // Writing through the link would have overwritten the file called elsewhere.
    engine::Store(dir).setInt("SLevel", 8);
    EXPECT_EQ(read(dir / "elsewhere"), "keep");
    EXPECT_EQ(engine::Store(dir).getInt("SLevel", 1), 8);
}

TEST_F(StoreTest, AFileWhereTheDataFolderShouldBeIsReportedOnceAndLeftAlone) {
    std::ofstream(dir / "data") << "not a folder";
    engine::LogCapture log;
    // The path runs through a regular file, so neither the folder nor prefs.json in it can be
    // made.
    engine::Store s(dir / "data");
    s.setInt("SLevel", 2);
    s.setInt("SLevel", 3);
    EXPECT_FALSE(s.allSaved());
    ASSERT_EQ(log.entries().size(), 1u);
    EXPECT_TRUE(log.contains((dir / "data" / "prefs.json").string()));
    // The file in the way must not be removed to make room for a folder.
    EXPECT_EQ(read(dir / "data"), "not a folder");

    // A store that saved has nothing waiting.
    engine::Store good(dir);
    good.setInt("SLevel", 6);
    EXPECT_TRUE(good.allSaved());
}

TEST_F(StoreTest, KeysAndValuesItDoesNotUnderstandAreWrittenBackAsTheyWere) {
    write(R"({"SLevel": 4, "name": "Ann", "sound": {"on": true, "volume": 0.5}, "big": 3000000000, "Coins": 9})");
    engine::LogCapture log;
    engine::Store s(dir);
    s.setInt("SLevel", 5);
    s.setInt("New", 1);
    const auto saved = nlohmann::json::parse(read(dir / "prefs.json"));
    // Compared as parsed JSON, so spacing and key order do not count. The value 3000000000 is
    // above 2147483647, the largest 32-bit integer, and must come back as the same number without
    // being cut down.
    EXPECT_EQ(saved, nlohmann::json::parse(R"({"SLevel": 5, "name": "Ann", "sound": {"on": true, "volume": 0.5},
                                               "big": 3000000000, "Coins": 9, "New": 1})"));
    EXPECT_FALSE(fs::exists(dir / "prefs.json.bad")) << "nothing was replaced that it did not understand";
}

TEST_F(StoreTest, AWrongTypedLevelIsReportedAndSetAsideBeforeItIsReplaced) {
    const std::string original = R"({"SLevel": "12", "Other": 3})";
    write(original);
    // Takes the first aside name, so the store has to move on to prefs.json.bad.2.
    std::ofstream(dir / "prefs.json.bad") << "an older record";
    engine::LogCapture log;
    engine::Store s(dir);
    // The text "12" is not turned into the number 12; the default is given instead.
    EXPECT_EQ(s.getInt("SLevel", 1), 1);
    EXPECT_TRUE(log.contains("key 'SLevel' is not a 32-bit integer"));
    s.setInt("SLevel", 2);
    // By now the file holds only what the store wrote itself, so this save sets nothing aside.
    s.setInt("SLevel", 3);
    EXPECT_EQ(read(dir / "prefs.json.bad"), "an older record");
    EXPECT_EQ(read(dir / "prefs.json.bad.2"), original);
    EXPECT_FALSE(fs::exists(dir / "prefs.json.bad.3")) << "set aside once, before the first replacement";
    EXPECT_EQ(nlohmann::json::parse(read(dir / "prefs.json")), nlohmann::json::parse(R"({"SLevel": 3, "Other": 3})"));
    EXPECT_TRUE(log.contains("kept as " + (dir / "prefs.json.bad.2").string()));
}

TEST_F(StoreTest, WithEveryAsideNameTakenNothingKeptIsWrittenOver) {
    const std::string original = R"({"SLevel": "12"})";
    write(original);
    std::ofstream(dir / "prefs.json.bad") << "kept 1";
    // Together with prefs.json.bad this fills 999 names; the numbering starts at 2.
    for (int n = 2; n <= 999; ++n) std::ofstream(dir / ("prefs.json.bad." + std::to_string(n))) << "kept " << n;
    engine::LogCapture log;
    engine::Store s(dir);
    // With no name left for the old text, the save has to be given up, or the only copy would be
    // lost.
    s.setInt("SLevel", 2);
    EXPECT_FALSE(s.allSaved());
    EXPECT_EQ(read(dir / "prefs.json.bad.999"), "kept 999");
    EXPECT_EQ(read(dir / "prefs.json"), original) << "the value it did not understand is not replaced";
    EXPECT_FALSE(fs::exists(dir / "prefs.json.bad.1000"));
}

TEST_F(StoreTest, ACorruptStoreIsReportedOnceReadAsEmptyAndKeptAside) {
    // Ends after a comma with no closing brace, so it does not parse, although a level can be seen
    // in it.
    write("{\"SLevel\": 15,");
    engine::LogCapture log;
    engine::Store s(dir);
    EXPECT_EQ(s.getInt("SLevel", 1), 1);
    s.setInt("SLevel", 2);
    s.setInt("SLevel", 3);
    int corrupt = 0;
    // Only lines that say the file is corrupt are counted, as the log may hold others too.
    for (const auto& e : log.entries()) corrupt += e.text.find("is corrupt") != std::string::npos;
    EXPECT_EQ(corrupt, 1);
    EXPECT_EQ(read(dir / "prefs.json.bad"), "{\"SLevel\": 15,");
    EXPECT_EQ(engine::Store(dir).getInt("SLevel", 1), 3);
}

TEST_F(StoreTest, AnUnreadableStoreIsNeverWrittenOver) {
    // A store that exists but cannot be read as a file (root reads any file, so a folder
    // stands in for one whose read fails).
    fs::create_directories(dir / "prefs.json");
    // Shows below that the folder was not cleared away to make room for a file.
    std::ofstream(dir / "prefs.json" / "keep") << "x";
    engine::LogCapture log;
    engine::Store s(dir);
    EXPECT_EQ(s.getInt("SLevel", 1), 1);
    s.setInt("SLevel", 2);
    EXPECT_EQ(s.getInt("SLevel", 1), 2); // kept for this run
    EXPECT_FALSE(s.allSaved());
    // The failed read and the refused save together give one line.
    EXPECT_EQ(log.entries().size(), 1u);
    EXPECT_TRUE(log.contains("cannot be read"));
    EXPECT_TRUE(fs::exists(dir / "prefs.json" / "keep"));
    // A corrupt file is moved aside, but one that could not be read has to stay where it is.
    EXPECT_FALSE(fs::exists(dir / "prefs.json.bad"));
}

TEST_F(StoreTest, ValuesThatAreNotThirtyTwoBitIntegersAreNotReadAsIntegers) {
    // The number in huge is the largest unsigned 64-bit value, which would turn into -1 if cut to
    // 32 signed bits. The one in low is the smallest 32-bit integer and so still counts.
    write(R"({"SLevel": 4, "big": 3000000000, "huge": 18446744073709551615, "text": "x", "low": -2147483648})");
    engine::LogCapture log;
    engine::Store s(dir);
    EXPECT_EQ(s.getInt("SLevel", 1), 4);
    EXPECT_EQ(s.getInt("low", 0), INT32_MIN);
    for (const char* key : {"big", "huge", "text"}) {
        // The keys are in the file, yet hasKey answers only for values that can be read as
        // integers.
        EXPECT_FALSE(s.hasKey(key)) << key;
        EXPECT_TRUE(log.contains(std::string("key '") + key + "' is not a 32-bit integer"));
    }
}

} // namespace
