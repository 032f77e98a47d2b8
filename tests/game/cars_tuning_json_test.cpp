/*
 * Checks the text form of a tuning record in both directions: the exact output, a lossless round
 * trip, and which input is tolerated or refused. No world or network is involved; each test builds
 * a record or a text and passes it through ToJson, TuningDataFromJson or both. Parsing returns an
 * empty optional on failure and can fill in a reason.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game/cars/tuning_data.h"

namespace game {
namespace {

// Gives every field a value other than its default, and each front and rear pair two different
// values, so a dropped or swapped field cannot go unnoticed.
TuningData FullRecord() {
    TuningData d;
    d.paintID = 2;
    d.disksPaintID = 1;
    d.kuzov = {0.8f, 0.4f, 0.2f, 1.0f};
    d.kuzov2 = {0.1f, 0.2f, 0.3f, 1.0f};
    d.disks = {0.48f, 0.24f, 0.12f, 0.6f};
    d.disks2 = {1.0f, 1.0f, 1.0f, 1.0f};
    d.salon = {0.0f, 0.5f, 0.25f, 1.0f};
    d.calipers = {1.0f, 0.0f, 0.0f, 1.0f};
    d.sF = 1.2f;
    d.sR = 1.25f;
    d.wF = 0.9f;
    d.wR = 0.95f;
    d.dF = 1.4f;
    d.dR = -0.7f;
    d.hF = 0.33f;
    d.hR = 0.1f;
    d.cF = -5.0f;
    d.cR = 2.5f;
    d.tyre = 1;
    d.disk = 3;
    d.tunes = {3, 1, 0, 2, 0, 1};
    return d;
}

// Pins the whole text. Unset fitment values print as null and not as 0.0, which keeps "not set"
// distinct from a real zero.
TEST(CarsTuningJson, DefaultRecordPrintsZerosAndNulls) {
    EXPECT_EQ(ToJson(TuningData{}),
              "{\"paintID\":0,\"disksPaintID\":0,"
              "\"kuzov\":{\"r\":0.0,\"g\":0.0,\"b\":0.0,\"a\":0.0},"
              "\"kuzov2\":{\"r\":0.0,\"g\":0.0,\"b\":0.0,\"a\":0.0},"
              "\"disks\":{\"r\":0.0,\"g\":0.0,\"b\":0.0,\"a\":0.0},"
              "\"disks2\":{\"r\":0.0,\"g\":0.0,\"b\":0.0,\"a\":0.0},"
              "\"salon\":{\"r\":0.0,\"g\":0.0,\"b\":0.0,\"a\":0.0},"
              "\"calipers\":{\"r\":0.0,\"g\":0.0,\"b\":0.0,\"a\":0.0},"
              "\"sF\":null,\"sR\":null,\"wF\":null,\"wR\":null,\"dF\":null,\"dR\":null,"
              "\"hF\":null,\"hR\":null,\"cF\":null,\"cR\":null,"
              "\"tyre\":0,\"disk\":0,\"tunes\":[]}");
}

TEST(CarsTuningJson, FloatsPrintInShortestFloatForm) {
    TuningData d;
    d.kuzov = {0.6f, 0.48f, 0.1f, 1.0f};
    d.sF = 1.7625f;
    d.cF = -5.0f;
    std::string j = ToJson(d);
    EXPECT_NE(j.find("\"kuzov\":{\"r\":0.6,\"g\":0.48,\"b\":0.1,\"a\":1.0}"), std::string::npos)
        << j;
    // The comma closes the number in the search, so extra digits such as 1.76250005 would not
    // match.
    EXPECT_NE(j.find("\"sF\":1.7625,"), std::string::npos) << j;
    EXPECT_NE(j.find("\"cF\":-5.0,"), std::string::npos) << j;
    // Double precision would print 0.6f as 0.6000000238418579.
    EXPECT_EQ(j.find("0.600000"), std::string::npos) << j;
}

TEST(CarsTuningJson, FullRecordRoundTripsByteForByte) {
    const TuningData d = FullRecord();
    const std::string text = ToJson(d);
    auto back = TuningDataFromJson(text);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, d);
    // Printing again must give the same bytes, which also catches differences in formatting that
    // comparing the values would miss.
    EXPECT_EQ(ToJson(*back), text);
}

TEST(CarsTuningJson, KeysFollowTheDeclarationOrder) {
    const std::string text = ToJson(FullRecord());
    const char* keys[] = {"paintID", "disksPaintID", "kuzov", "kuzov2", "disks", "disks2",
                          "salon",   "calipers",     "sF",    "sR",     "wF",    "wR",
                          "dF",      "dR",           "hF",    "hR",     "cF",    "cR",
                          "tyre",    "disk",         "tunes"};
    size_t at = 0;
    for (const char* k : keys) {
        // The quotes and the colon are part of the search, so "disk" cannot match "disks" nor
        // "kuzov" match "kuzov2".
        size_t found = text.find(std::string("\"") + k + "\":", at);
        ASSERT_NE(found, std::string::npos) << k << " in " << text;
        // Each search starts past the previous hit, so a key printed too early is not found and
        // the test fails.
        at = found + 1;
    }
}

TEST(CarsTuningJson, UnknownKeysAreIgnoredAndMissingKeysKeepDefaults) {
    // Covers unknown keys at the top level and inside a colour, a whole number given for a float,
    // an explicit null, and a colour with only r, whose other components stay 0.
    auto d = TuningDataFromJson(
        "{\"extra\":[1,2,{\"x\":null}],\"paintID\":3,\"kuzov\":{\"r\":0.5,\"q\":7},"
        "\"sF\":1,\"cR\":null,\"tunes\":[0,4]}");
    ASSERT_TRUE(d.has_value());
    EXPECT_EQ(d->paintID, 3);
    EXPECT_EQ(d->disksPaintID, 0);
    EXPECT_EQ(d->kuzov, (MyColor{0.5f, 0, 0, 0}));
    ASSERT_TRUE(d->sF.has_value());
    EXPECT_FLOAT_EQ(*d->sF, 1.0f);
    EXPECT_FALSE(d->cR.has_value());
    EXPECT_FALSE(d->sR.has_value());
    EXPECT_EQ(d->tunes, (std::vector<int>{0, 4}));
}

TEST(CarsTuningJson, MalformedRecordsAreRefusedWithAReason) {
    struct Case {
        const char* name;
        std::string text;
    };
    // The limits must be checked before narrowing: 4294967296 is 2 to the power 32 and would wrap
    // to 0 in a 32-bit int, a value that looks valid. Likewise 1e39 would become infinity as a
    // float. The over-long text is otherwise valid JSON, so only its length can get it refused.
    const Case cases[] = {
        {"not json", "{\"paintID\":"},
        {"not an object", "[1,2,3]"},
        {"empty", ""},
        {"int as string", "{\"paintID\":\"2\"}"},
        {"int as float", "{\"tyre\":1.5}"},
        {"int out of range", "{\"disk\":4294967296}"},
        {"negative out of range", "{\"disk\":-4294967296}"},
        {"colour not object", "{\"kuzov\":[1,1,1,1]}"},
        {"colour component string", "{\"salon\":{\"r\":\"x\"}}"},
        {"fitment beyond float range", "{\"sF\":1e39}"},
        {"colour beyond float range", "{\"disks\":{\"g\":-1e300}}"},
        {"fitment as bool", "{\"hR\":true}"},
        {"tunes not array", "{\"tunes\":3}"},
        {"tunes with float", "{\"tunes\":[0,1.5]}"},
        {"nan literal", "{\"sF\":NaN}"},
        {"too many options", "{\"tunes\":[" +
                                 [] {
                                     std::string s = "0";
                                     // Adds kMaxTuningOptions entries to the first "0", which
                                     // makes the list one longer than the limit.
                                     for (size_t i = 1; i <= kMaxTuningOptions; ++i)
                                         s += ",0";
                                     return s;
                                 }() +
                                 "]}"},
        {"too long", "{\"paintID\":0" + std::string(kMaxTuningJsonLength, ' ') + "}"},
    };
    for (const Case& c : cases) {
        std::string why;
        EXPECT_FALSE(TuningDataFromJson(c.text, &why).has_value()) << c.name;
        EXPECT_FALSE(why.empty()) << c.name;
    }
}

TEST(CarsTuningJson, MyColorConvertsComponentByComponent) {
    engine::Color c{0.25f, 0.5f, 0.75f, 1.0f};
    MyColor m = c;
    EXPECT_EQ(m, (MyColor{0.25f, 0.5f, 0.75f, 1.0f}));
    engine::Color back = m;
    // Compared exactly, since the conversion copies components and does no arithmetic.
    EXPECT_EQ(back.r, 0.25f);
    EXPECT_EQ(back.a, 1.0f);
    // One NaN component is enough to make the whole colour not finite.
    EXPECT_FALSE((MyColor{NAN, 0, 0, 0}).IsFinite());
}

}  // namespace
}  // namespace game
