/*
 * Checks the preference store through its public calls, first in memory and then backed by a JSON
 * file. The file tests share a fixture that gives each test its own folder and log, and most of
 * them follow one path: open a store, change it, save it, then open a second store on the same
 * path and read from that. Reopening matters because a value still held in memory would hide a
 * fault in writing or parsing. Log captures check which events are reported and which stay quiet.
 * Failure cases cover damaged files, leftover temp files and a path that cannot be written.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "engine/core/log.h"
#include "engine/core/prefs.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps the bytes as they are on disk, so contents can be compared exactly. A file
// that cannot be opened reads as an empty string, the same as an empty file, so check that it
// exists where the difference matters.
std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Replaces whatever the file held. The stream closes on return, so the bytes are on hand for a
// store opened right after. The parent folder must already exist.
void WriteFile(const fs::path& p, const std::string& content) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << content;
}

// Directory iteration has no fixed order, so the names are sorted to let tests compare against a
// literal list.
std::vector<std::string> Listing(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Compares the representation instead of the value: -0.0f == 0.0f is true, but their sign bits
// differ, and a round trip has to keep that bit.
bool SameBits(float a, float b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// A fresh folder per test, removed afterwards.
class PrefsFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id plus counter keeps folders apart both between test programs running at once
        // and between tests in one process.
        static std::atomic<int> counter{0};
        dir_ = fs::temp_directory_path() /
               ("tunedrive_prefs_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        // A process id can come round again, so a folder left by an earlier run that ended early
        // is cleared first.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        path_ = (dir_ / "prefs.json").string();
    }
    void TearDown() override {
        // The error_code overload reports failure without throwing, so a cleanup problem does not
        // fail a test that has passed.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    fs::path dir_;
    std::string path_;
    // Passed to each store the file tests open. As a fixture member it outlives the stores and
    // captures that are local to a test body.
    Log log_;
};

TEST(PlayerPrefsMemory, ReadsGiveTheDefaultForMissingKeysAndWrongTypes) {
    PlayerPrefs prefs;
    EXPECT_EQ(prefs.GetInt("Coins"), 0);
    EXPECT_EQ(prefs.GetInt("Coins", 2000), 2000);
    EXPECT_EQ(prefs.GetFloat("Volume", 0.5f), 0.5f);
    EXPECT_EQ(prefs.GetString("Nickname", "none"), "none");

    prefs.SetInt("i", 7);
    prefs.SetFloat("f", 0.25f);
    prefs.SetString("s", "text");
    struct Case {
        const char* key;
        int asInt;
        float asFloat;
        const char* asString;
    };
    // Defaults are -1, -1.5 and "def"; each key answers only in its own type.
    const Case cases[] = {
        {"i", 7, -1.5f, "def"},
        {"f", -1, 0.25f, "def"},
        {"s", -1, -1.5f, "text"},
        {"missing", -1, -1.5f, "def"},
    };
    // Each key is read through all three getters. The int 7 under "i", for instance, is not
    // converted to 7.0f or "7"; the other two getters return their defaults.
    for (const auto& c : cases) {
        EXPECT_EQ(prefs.GetInt(c.key, -1), c.asInt) << c.key;
        EXPECT_EQ(prefs.GetFloat(c.key, -1.5f), c.asFloat) << c.key;
        EXPECT_EQ(prefs.GetString(c.key, "def"), c.asString) << c.key;
    }
}

TEST(PlayerPrefsMemory, WriteWithAnotherTypeReplacesTheEntry) {
    PlayerPrefs prefs;
    prefs.SetInt("k", 3);
    prefs.SetFloat("k", 1.5f);
    // A key holds one entry with one type. Once the float is written the int 3 is gone, so the int
    // getter falls back to -1.
    EXPECT_EQ(prefs.GetInt("k", -1), -1);
    EXPECT_EQ(prefs.GetFloat("k"), 1.5f);
    prefs.SetString("k", "x");
    EXPECT_EQ(prefs.GetFloat("k", -2.0f), -2.0f);
    EXPECT_EQ(prefs.GetString("k"), "x");
    EXPECT_EQ(prefs.Keys(), std::vector<std::string>{"k"});
}

TEST(PlayerPrefsMemory, HasDeleteAndDeleteAll) {
    PlayerPrefs prefs;
    prefs.SetInt("a", 1);
    prefs.SetString("b", "");
    EXPECT_TRUE(prefs.HasKey("a"));
    EXPECT_TRUE(prefs.HasKey("b"));  // an empty string is still a stored key
    EXPECT_FALSE(prefs.HasKey("c"));
    prefs.DeleteKey("a");
    EXPECT_FALSE(prefs.HasKey("a"));
    EXPECT_EQ(prefs.GetInt("a", 9), 9);
    // Deleting a key that was never stored is allowed and does nothing.
    prefs.DeleteKey("never there");
    prefs.SetFloat("c", 2.0f);
    prefs.DeleteAll();
    EXPECT_TRUE(prefs.Keys().empty());
    EXPECT_FALSE(prefs.HasKey("b"));
}

TEST(PlayerPrefsMemory, CountsSavesAndTracksChangesSinceTheLastOne) {
    PlayerPrefs prefs;
    EXPECT_EQ(prefs.saveCount(), 0);
    EXPECT_FALSE(prefs.dirty());
    prefs.SetInt("Coins", 10);
    EXPECT_TRUE(prefs.dirty());
    // A store without a file still reports success and clears the dirty flag, so callers need no
    // special case for it.
    EXPECT_TRUE(prefs.Save());
    EXPECT_FALSE(prefs.dirty());
    prefs.SetInt("Coins", 10);  // the same value is no change
    prefs.DeleteKey("absent");
    EXPECT_FALSE(prefs.dirty());
    prefs.SetInt("Coins", 11);
    EXPECT_TRUE(prefs.dirty());
    // Calls are counted even when nothing has changed: one save above plus these two makes 3.
    prefs.Save();
    prefs.Save();
    EXPECT_EQ(prefs.saveCount(), 3);
    EXPECT_EQ(prefs.SaveCount(), 3);
    EXPECT_FALSE(prefs.fileBacked());
}

TEST(PlayerPrefsMemory, NonFiniteFloatsAreRefusedWithALogLine) {
    Log log;
    LogCapture cap(log);
    PlayerPrefs prefs(log);
    prefs.SetFloat("SizeFront0", 1.25f);
    // Saving clears the dirty flag, so the later check on it can show that refused writes leave
    // the store unchanged.
    prefs.Save();
    const float bad[] = {std::numeric_limits<float>::quiet_NaN(),
                         std::numeric_limits<float>::infinity(),
                         -std::numeric_limits<float>::infinity()};
    for (float v : bad)
        prefs.SetFloat("SizeFront0", v);
    // A refused write keeps the earlier value; it neither removes the entry nor stores a
    // substitute.
    EXPECT_EQ(prefs.GetFloat("SizeFront0"), 1.25f);
    EXPECT_FALSE(prefs.dirty());
    prefs.SetFloat("fresh", std::nanf(""));
    EXPECT_FALSE(prefs.HasKey("fresh"));
    // One line for each of the three bad values. The write to "fresh" names another key and so
    // does not match this text.
    EXPECT_EQ(cap.Count("refused a non-finite float for key 'SizeFront0'"), 3);
    ASSERT_FALSE(cap.lines().empty());
    EXPECT_EQ(cap.lines().back().level, LogLevel::Warning);
}

TEST(PlayerPrefsMemory, BrokenUtf8IsRepairedTheSameWayForWritesAndReads) {
    PlayerPrefs prefs;
    // 0xFF can never occur in UTF-8, and 0xC3 opens a two-byte sequence that is cut off here. Each
    // becomes U+FFFD, the bytes EF BF BD. Keys get the same repair on lookup, so both the broken
    // and the repaired spelling find the entry.
    prefs.SetString("name\xFF", "Player\xC3");
    EXPECT_TRUE(prefs.HasKey("name\xFF"));
    EXPECT_TRUE(prefs.HasKey("name\xEF\xBF\xBD"));
    EXPECT_EQ(prefs.GetString("name\xFF"), "Player\xEF\xBF\xBD");
}

TEST_F(PrefsFileTest, RoundTripKeepsEveryValueAndType) {
    // The nul is appended as a single char because a string built from a literal would end at it.
    const std::string tricky =
        std::string("quote \" backslash \\ newline \n tab \t nul ") + '\0' + " end";
    const std::string cyrillic = "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82";
    const std::string emoji = "\xF0\x9F\x98\x80";
    // Values that a careless text format would lose: the sign of zero, the largest and the
    // smallest positive float, and fractions with no exact binary form.
    const float floats[] = {0.1f,
                            -0.0f,
                            1.0f / 3.0f,
                            std::numeric_limits<float>::max(),
                            std::numeric_limits<float>::denorm_min(),
                            -123456.7f,
                            1e-30f};
    {
        // The inner scope destroys this store before the file is opened again, so the checks below
        // depend on the file alone.
        auto prefs = PlayerPrefs::OpenFile(path_, log_);
        ASSERT_TRUE(prefs->fileBacked());
        EXPECT_EQ(prefs->path(), path_);
        prefs->SetInt("Coins", 2000);
        prefs->SetInt("min", INT_MIN);
        prefs->SetInt("max", INT_MAX);
        for (size_t i = 0; i < std::size(floats); ++i)
            prefs->SetFloat("f" + std::to_string(i), floats[i]);
        prefs->SetString("Nickname", cyrillic + " " + emoji);
        prefs->SetString(tricky, tricky);
        prefs->SetString("", "empty key");
        prefs->SetString("empty", "");
        EXPECT_TRUE(prefs->Save());
        EXPECT_EQ(prefs->SaveCount(), 1);
    }
    auto prefs = PlayerPrefs::OpenFile(path_, log_);
    EXPECT_FALSE(prefs->dirty());
    // The save count belongs to one store object and is not kept in the file.
    EXPECT_EQ(prefs->SaveCount(), 0);
    EXPECT_EQ(prefs->GetInt("Coins"), 2000);
    EXPECT_EQ(prefs->GetInt("min"), INT_MIN);
    EXPECT_EQ(prefs->GetInt("max"), INT_MAX);
    for (size_t i = 0; i < std::size(floats); ++i) {
        std::string key = "f" + std::to_string(i);
        // 99.0f is not among the stored values, so a lost key cannot pass by returning its
        // default.
        EXPECT_TRUE(SameBits(prefs->GetFloat(key, 99.0f), floats[i])) << key;
        EXPECT_EQ(prefs->GetInt(key, -7), -7) << key;  // still a float, not an int
    }
    EXPECT_EQ(prefs->GetString("Nickname"), cyrillic + " " + emoji);
    EXPECT_EQ(prefs->GetString(tricky), tricky);
    EXPECT_EQ(prefs->GetString(""), "empty key");
    EXPECT_TRUE(prefs->HasKey("empty"));
    EXPECT_EQ(prefs->GetFloat("Coins", -1.0f), -1.0f);
    // The seven others are Coins, min, max, Nickname, the tricky key, the empty key and "empty".
    EXPECT_EQ(prefs->Keys().size(), 7u + std::size(floats));

    // The file is JSON with each entry typed, floats in their own short form.
    auto doc = nlohmann::json::parse(ReadFile(path_));
    EXPECT_EQ(doc["prefs"]["Coins"]["type"], "int");
    EXPECT_EQ(doc["prefs"]["f0"]["type"], "float");
    // Widened to double, 0.1f would print as 0.10000000149011612. The newline in the search text
    // makes sure the number ends right after 0.1.
    EXPECT_NE(ReadFile(path_).find("0.1\n"), std::string::npos);
    EXPECT_EQ(doc["prefs"]["Nickname"]["value"], cyrillic + " " + emoji);
}

TEST_F(PrefsFileTest, DeletesReachTheFileAtTheNextSave) {
    {
        auto prefs = PlayerPrefs::OpenFile(path_, log_);
        prefs->SetInt("a", 1);
        prefs->SetInt("b", 2);
        prefs->Save();
        // By now the file holds both keys, so the second save has to drop "a" from it and not
        // merely add or update entries.
        prefs->DeleteKey("a");
        prefs->Save();
    }
    auto prefs = PlayerPrefs::OpenFile(path_, log_);
    EXPECT_FALSE(prefs->HasKey("a"));
    EXPECT_EQ(prefs->GetInt("b"), 2);
    prefs->DeleteAll();
    prefs->Save();
    EXPECT_TRUE(PlayerPrefs::OpenFile(path_, log_)->Keys().empty());
}

TEST_F(PrefsFileTest, UnsavedChangesAreNotWritten) {
    {
        auto prefs = PlayerPrefs::OpenFile(path_, log_);
        prefs->SetInt("saved", 1);
        prefs->Save();
        prefs->SetInt("unsaved", 2);
        // The store goes out of scope while dirty. Destruction does not save, so code that wants
        // its changes kept must call Save itself.
        EXPECT_TRUE(prefs->dirty());
    }
    auto prefs = PlayerPrefs::OpenFile(path_, log_);
    EXPECT_EQ(prefs->GetInt("saved"), 1);
    EXPECT_FALSE(prefs->HasKey("unsaved"));
}

TEST_F(PrefsFileTest, MissingFileIsAQuietFirstRunAndSaveCreatesFolders) {
    LogCapture cap(log_);
    const std::string nested = (dir_ / "a" / "b" / "prefs.json").string();
    auto prefs = PlayerPrefs::OpenFile(nested, log_);
    EXPECT_TRUE(prefs->Keys().empty());
    EXPECT_FALSE(prefs->dirty());
    EXPECT_TRUE(cap.lines().empty());
    prefs->SetString("UserGuid", "x");
    ASSERT_TRUE(prefs->Save());
    EXPECT_TRUE(fs::is_regular_file(nested));
    EXPECT_EQ(PlayerPrefs::OpenFile(nested, log_)->GetString("UserGuid"), "x");
}

TEST_F(PrefsFileTest, AtomicSaveLeavesNoTempFileBehind) {
    // A temp file left by a crash in the middle of an earlier save.
    WriteFile(path_ + ".tmp", "half a fi");
    auto prefs = PlayerPrefs::OpenFile(path_, log_);
    for (int i = 0; i < 3; ++i) {
        prefs->SetInt("n", i);
        ASSERT_TRUE(prefs->Save());
        // Checked after each save: the stale temp file is gone from the first one on, and no save
        // leaves a new one.
        EXPECT_EQ(Listing(dir_), std::vector<std::string>{"prefs.json"}) << i;
    }
    EXPECT_EQ(PlayerPrefs::OpenFile(path_, log_)->GetInt("n"), 2);
}

TEST_F(PrefsFileTest, DamagedFilesAreMovedAsideAndTheStoreStartsFresh) {
    // Each text breaks a rule of the format: valid JSON, an object at the root, version equal to
    // the number 1, "prefs" an object, each entry an object with a known type and a matching
    // value. Ranges count too: 2147483648 is INT_MAX + 1, and 1e39 is beyond the largest float,
    // about 3.4e38. One bad entry condemns the whole file.
    const std::string damaged[] = {
        "",
        "not json {",
        "{\"version\":1,\"prefs\":{\"a\":{\"type\":\"int\",\"value\":1}}",  // cut short
        "[]",
        "42",
        "{\"prefs\":{}}",
        "{\"version\":2,\"prefs\":{}}",
        "{\"version\":\"1\",\"prefs\":{}}",
        "{\"version\":1}",
        "{\"version\":1,\"prefs\":[]}",
        "{\"version\":1,\"prefs\":{\"a\":5}}",
        "{\"version\":1,\"prefs\":{\"a\":{\"value\":5}}}",
        "{\"version\":1,\"prefs\":{\"a\":{\"type\":\"int\"}}}",
        "{\"version\":1,\"prefs\":{\"a\":{\"type\":\"int\",\"value\":1.5}}}",
        "{\"version\":1,\"prefs\":{\"a\":{\"type\":\"int\",\"value\":2147483648}}}",
        "{\"version\":1,\"prefs\":{\"a\":{\"type\":\"int\",\"value\":-2147483649}}}",
        "{\"version\":1,\"prefs\":{\"a\":{\"type\":\"int\",\"value\":\"5\"}}}",
        "{\"version\":1,\"prefs\":{\"a\":{\"type\":\"float\",\"value\":null}}}",
        "{\"version\":1,\"prefs\":{\"a\":{\"type\":\"float\",\"value\":1e39}}}",
        "{\"version\":1,\"prefs\":{\"a\":{\"type\":\"string\",\"value\":5}}}",
        "{\"version\":1,\"prefs\":{\"a\":{\"type\":\"bool\",\"value\":true}}}",
        "{\"version\":1,\"prefs\":{\"a\":{\"type\":\"string\",\"value\":\"\xFF\"}}}",
    };
    for (const std::string& content : damaged) {
        SCOPED_TRACE(content);
        // Without a clean folder the ".damaged" file of the previous round would still be there,
        // and this round's file would be moved to a different name.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        WriteFile(path_, content);
        LogCapture cap(log_);
        auto prefs = PlayerPrefs::OpenFile(path_, log_);
        EXPECT_TRUE(prefs->Keys().empty());
        EXPECT_FALSE(fs::exists(path_));
        ASSERT_TRUE(fs::exists(path_ + ".damaged"));
        EXPECT_EQ(ReadFile(path_ + ".damaged"), content);  // kept as it was
        ASSERT_EQ(cap.lines().size(), 1u);
        EXPECT_EQ(cap.lines()[0].level, LogLevel::Warning);
        EXPECT_TRUE(cap.Contains("damaged preference file"));
        EXPECT_TRUE(cap.Contains("starting fresh"));
        // The fresh store saves and reads back normally.
        prefs->SetInt("Coins", 5);
        ASSERT_TRUE(prefs->Save());
        EXPECT_EQ(PlayerPrefs::OpenFile(path_, log_)->GetInt("Coins"), 5);
    }
}

TEST_F(PrefsFileTest, AnEarlierDamagedFileIsNeverOverwritten) {
    WriteFile(path_, "first damage");
    // The returned store is dropped at once; opening the file is enough to move it aside.
    PlayerPrefs::OpenFile(path_, log_);
    WriteFile(path_, "second damage");
    PlayerPrefs::OpenFile(path_, log_);
    EXPECT_EQ(ReadFile(path_ + ".damaged"), "first damage");
    // With ".damaged" taken, the next file gets a numbered suffix.
    EXPECT_EQ(ReadFile(path_ + ".damaged.1"), "second damage");
}

TEST_F(PrefsFileTest, SaveFailureIsLoggedAndKeepsTheChanges) {
    // A folder where the file should be: it can be neither read nor replaced.
    fs::create_directories(path_);
    LogCapture cap(log_);
    auto prefs = PlayerPrefs::OpenFile(path_, log_);
    EXPECT_TRUE(cap.Contains("is not a readable file"));
    EXPECT_TRUE(fs::is_directory(path_));  // left alone, not moved aside
    prefs->SetInt("Coins", 1);
    EXPECT_FALSE(prefs->Save());
    // A failed save is counted as well. The dirty flag stays set, so the caller can tell that the
    // changes are still waiting to be written.
    EXPECT_EQ(prefs->SaveCount(), 1);
    EXPECT_TRUE(prefs->dirty());
    EXPECT_EQ(prefs->GetInt("Coins"), 1);
    EXPECT_TRUE(cap.Contains("save failed"));
    EXPECT_EQ(cap.lines().back().level, LogLevel::Error);
    EXPECT_FALSE(fs::exists(path_ + ".tmp"));
}

}  // namespace
}  // namespace engine
