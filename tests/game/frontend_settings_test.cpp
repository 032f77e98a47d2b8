// The settings screens: graphics choices applied to the engine and saved at once, volume and
// language, control and throttle selectors, and the small per-scene loaders.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/core/prefs.h"
#include "engine/core/world.h"
#include "engine/render/quality_settings.h"
#include "engine/ui/slider.h"
#include "engine/vehicle/mobile_controls.h"
#include "engine/vehicle/skidmarks.h"
#include "engine/vehicle/vehicle_settings.h"
#include "game/frontend/language_settings.h"
#include "game/frontend/lobby_settings.h"
#include "game/frontend/settings.h"
#include "game/online/language.h"
#include "game/scenery/smoke.h"

namespace game::testing {
namespace {

using engine::GameObject;
using frontend::Marks;

// The base for every suite in these tests. Quality, skid marks and preferences belong to `world`,
// so a choice made in one test cannot reach another. Each test stores its preferences first and
// only then creates the screen that reads them at its start.
class SettingsTest : public ::testing::Test {
protected:
    engine::World world;
    engine::World::Scope scope{world};

    engine::PlayerPrefs& prefs() { return world.prefs(); }
    engine::QualitySettings& quality() { return engine::QualitySettings::Of(world); }
    engine::Skidmarks& skid() { return engine::Skidmarks::Of(world); }

    // The marks start hidden, so one that is visible later was shown by the screen under test.
    Marks MakeMarks(const std::string& name, int n) {
        Marks m;
        for (int i = 0; i < n; ++i) {
            GameObject* go = world.CreateObject(name + std::to_string(i));
            go->SetActive(false);
            m.push_back(go);
        }
        return m;
    }
    // Returns the whole panel in row order, so one comparison covers both the mark that should
    // show and those that should not.
    static std::vector<bool> Shown(const Marks& m) {
        std::vector<bool> out;
        for (auto& r : m)
            out.push_back(r->activeSelf());
        return out;
    }

    // The graphics panel with four quality rows, three anti-aliasing rows and two smoke rows,
    // started.
    Settings* AddGraphics() {
        GameObject* go = world.CreateObject("Settings");
        // The panel stays inactive until its rows are filled in, because its start already marks
        // the stored or default choices on them.
        go->SetActive(false);
        auto* s = go->AddComponent<Settings>();
        s->block1ze2 = MakeMarks("Q", 4);
        s->block1ze3 = MakeMarks("A", 3);
        s->blockSmoke = MakeMarks("S", 2);
        go->SetActive(true);
        world.Step();
        return s;
    }
};

TEST_F(SettingsTest, FirstStartAppliesHighQualityFourSamplesAndSmokeAndSavesEachChoice) {
    // The starting count is subtracted below, so only saves made by the panel are counted.
    const int savesBefore = prefs().saveCount();
    Settings* s = AddGraphics();
    EXPECT_EQ(quality().GetQualityLevel(), 3);
    // Anti-aliasing rows 0, 1 and 2 stand for 1, 2 and 4 samples, so the default row 2 gives 4.
    EXPECT_EQ(quality().msaaSampleCount(), 4);
    EXPECT_TRUE(skid().marksEnabled());
    EXPECT_FLOAT_EQ(skid().markDensity(), 1.0f);
    EXPECT_EQ(Shown(s->block1ze2), (std::vector<bool>{false, false, false, true}));
    EXPECT_EQ(Shown(s->block1ze3), (std::vector<bool>{false, false, true}));
    EXPECT_EQ(Shown(s->blockSmoke), (std::vector<bool>{false, true}));
    EXPECT_TRUE(SmokeManager::smokeEnabled(world));
    // The fallback of -1 is no valid choice, so a missing key cannot pass for a stored 0.
    EXPECT_EQ(prefs().GetInt("QualityMY", -1), 3);
    EXPECT_EQ(prefs().GetInt("MsaaMY", -1), 2);
    EXPECT_EQ(prefs().GetInt("SmokeMY", -1), 1);
    // Quality (with its anti-aliasing re-applied), anti-aliasing, smoke: each saved at once.
    EXPECT_EQ(prefs().saveCount() - savesBefore, 4);
    EXPECT_FALSE(prefs().dirty());

    // The smoke row switches every wheel's smoke through the one switch, and is saved.
    s->UpdateSmoke(0);
    EXPECT_FALSE(SmokeManager::smokeEnabled(world));
    EXPECT_EQ(prefs().GetInt("SmokeMY", -1), 0);
    EXPECT_FALSE(prefs().dirty());
}

// One tap on a quality row and what must follow. The row and the level are kept apart because they
// are not the same number: rows 1, 2 and 3 all lead to level 3.
struct QualityRow {
    int row;
    int level;
    bool marks;
    float density;
};

class QualityRows : public SettingsTest, public ::testing::WithParamInterface<QualityRow> {};

TEST_P(QualityRows, ARowSetsItsLevelSkidMarksAndStoresTheLevel) {
    Settings* s = AddGraphics();
    // Taken after the panel has started, since its start saves several times by itself.
    const int saves = prefs().saveCount();
    s->UpdateGraphicsTextures(GetParam().row);
    EXPECT_EQ(quality().GetQualityLevel(), GetParam().level);
    EXPECT_EQ(skid().marksEnabled(), GetParam().marks);
    EXPECT_FLOAT_EQ(skid().markDensity(), GetParam().density);
    EXPECT_EQ(prefs().GetInt("QualityMY", -1), GetParam().level);
    // A lower bound is enough, because a quality change also applies the anti-aliasing again,
    // which may save once more.
    EXPECT_GE(prefs().saveCount() - saves, 1);
    // The mark follows the row and not the level: row 1 runs at level 3, yet mark 1 is the one
    // shown.
    EXPECT_TRUE(s->block1ze2[static_cast<size_t>(GetParam().row)]->activeSelf());
}

// Row 0 is the only one that turns skid marks off and brings their density to 0; the others share
// level 3 with full density.
INSTANTIATE_TEST_SUITE_P(Rows, QualityRows,
                         ::testing::Values(QualityRow{0, 0, false, 0.0f},
                                           QualityRow{1, 3, true, 1.0f},
                                           QualityRow{2, 3, true, 1.0f},
                                           QualityRow{3, 3, true, 1.0f}));

TEST_F(SettingsTest, AQualityChangeAppliesTheStoredAntiAliasingToTheNewLevel) {
    Settings* s = AddGraphics();
    // Chosen at level 3, the default. After the move to level 0 the single sample can only come
    // from the stored choice being applied again.
    s->UpdateGraphicsAntialiasing(0);
    EXPECT_EQ(quality().msaaSampleCount(), 1);
    s->UpdateGraphicsTextures(0);
    // Each level has its own pipeline: level 0 gets the stored one sample too.
    EXPECT_EQ(quality().GetQualityLevel(), 0);
    EXPECT_EQ(quality().msaaSampleCount(), 1);
    // Row 1 is chosen while level 0 is active, and level 3 was last left at one sample. Reading 2
    // samples after returning there shows that the stored row was carried over.
    s->UpdateGraphicsAntialiasing(1);
    s->UpdateGraphicsTextures(3);
    EXPECT_EQ(quality().msaaSampleCount(), 2);
    EXPECT_EQ(prefs().GetInt("MsaaMY", -1), 1);
}

// Three stored rows as they might be found in damaged preferences, with what the engine must end
// up running.
struct StoredRows {
    int quality;
    int msaa;
    int smoke;
    int level;    // what the engine runs at
    int samples;  // and with how many samples
};

class DamagedRows : public SettingsTest, public ::testing::WithParamInterface<StoredRows> {};

TEST_P(DamagedRows, RowsOutsideThePanelChangeNoMarkAndQualityStaysAmongTheLevels) {
    // Stored before the panel exists, since it reads all three keys when it starts.
    prefs().SetInt("QualityMY", GetParam().quality);
    prefs().SetInt("MsaaMY", GetParam().msaa);
    prefs().SetInt("SmokeMY", GetParam().smoke);
    Settings* s = AddGraphics();
    // Quality is held between 0 and 5: 9 becomes 5 and -4 becomes 0. An anti-aliasing row outside
    // the panel leaves the engine at 4 samples.
    EXPECT_EQ(quality().GetQualityLevel(), GetParam().level);
    EXPECT_EQ(quality().msaaSampleCount(), GetParam().samples);
    // The corrected level is written back over the damaged one. The marks still go by the row that
    // was asked for, so with -4 the engine runs at level 0 while mark 0 stays hidden.
    EXPECT_EQ(prefs().GetInt("QualityMY"), GetParam().level);
    // No row of a panel is marked for a row it does not have.
    for (const Marks* m : {&s->block1ze2, &s->block1ze3, &s->blockSmoke})
        for (bool shown : Shown(*m))
            EXPECT_FALSE(shown);
}

// The integer limits are included because arithmetic on a row before its range is checked could
// overflow there.
INSTANTIATE_TEST_SUITE_P(Stored, DamagedRows,
                         ::testing::Values(StoredRows{9, 7, 5, 5, 4}, StoredRows{-4, -1, -1, 0, 4},
                                           StoredRows{INT_MAX, INT_MIN, INT_MAX, 5, 4}));

// Adds the sound and language panel. It is built by AddPanel and not in a SetUp, so that a test
// can store a volume or language before the panel reads them.
class LanguageTest : public SettingsTest {
protected:
    ControllSelection* panel = nullptr;
    engine::Slider* slider = nullptr;
    GameObject* rus = nullptr;
    GameObject* en = nullptr;

    void AddPanel() {
        GameObject* go = world.CreateObject("Sound");
        go->SetActive(false);
        panel = go->AddComponent<ControllSelection>();
        // The slider starts at its full value, so a stored 0.25 showing on it must have come from
        // the panel.
        slider = world.CreateObject("Volume")->AddComponent<engine::Slider>(0.0f, 1.0f, 1.0f);
        // Links the slider to the panel the way a scene would: moving the slider calls
        // AudioChange, which sets the listener's volume and stores it.
        slider->onValueChanged.AddPersistent(panel, &ControllSelection::AudioChange);
        panel->AudioSlider = slider;
        Marks marks = MakeMarks("Mark", 2);
        panel->languagel0 = marks[0];
        panel->languagel1 = marks[1];
        rus = world.CreateObject("RUS");
        en = world.CreateObject("EN");
        // The scene begins with the Russian group on and the English one off, so a switch has to
        // change both.
        en->SetActive(false);
        panel->RUS = {rus};
        panel->EN = {en};
        go->SetActive(true);
        world.Step();
    }
};

TEST_F(LanguageTest, AMissingLanguageIsCreatedRussianAndTheStoredVolumeIsApplied) {
    prefs().SetFloat("AudioSlider", 0.25f);
    AddPanel();
    // Checked apart from the value, since 0 is also what a read of a missing key could return.
    EXPECT_TRUE(prefs().HasKey("language"));
    EXPECT_EQ(prefs().GetInt("language", -1), 0);
    EXPECT_TRUE(panel->languagel0->activeSelf());
    EXPECT_FLOAT_EQ(slider->value(), 0.25f);
    EXPECT_FLOAT_EQ(engine::AudioListener::volume(world), 0.25f);
    // Only the slider is moved here. Both the listener and the stored value must follow through
    // the linked AudioChange.
    slider->set_value(0.75f);
    EXPECT_FLOAT_EQ(engine::AudioListener::volume(world), 0.75f);
    EXPECT_FLOAT_EQ(prefs().GetFloat("AudioSlider"), 0.75f);
}

TEST_F(LanguageTest, ChoosingALanguageSwitchesGroupsAndMarksAtOnce) {
    AddPanel();
    // No frame is stepped after the choice, so groups, marks and the stored language must all
    // change within the call.
    panel->SelectLanguage(1);
    EXPECT_FALSE(rus->activeSelf());
    EXPECT_TRUE(en->activeSelf());
    EXPECT_FALSE(panel->languagel0->activeSelf());
    EXPECT_TRUE(panel->languagel1->activeSelf());
    EXPECT_EQ(CurrentLanguage(world), Language::Eng);
    panel->SelectLanguage(0);
    EXPECT_TRUE(rus->activeSelf());
    EXPECT_FALSE(en->activeSelf());
    EXPECT_TRUE(panel->languagel0->activeSelf());
    EXPECT_FALSE(panel->languagel1->activeSelf());
}

TEST_F(LanguageTest, AnotherLanguageValueShowsNeitherGroupWhileChatReadsItAsEnglish) {
    // 2 is neither of the two choices, 0 for Russian and 1 for English.
    prefs().SetInt("language", 2);
    GameObject* screen = world.CreateObject("Screen");
    screen->SetActive(false);
    // A second screen that only reads the language. It is activated before AddPanel, whose single
    // step is also this loader's first frame.
    auto* load = screen->AddComponent<LoadLanguage>();
    GameObject* r = world.CreateObject("R");
    GameObject* e = world.CreateObject("E");
    load->RUS = {r};
    load->EN = {e};
    screen->SetActive(true);
    AddPanel();
    EXPECT_FALSE(r->activeSelf());
    EXPECT_FALSE(e->activeSelf());
    // The Russian group may not stay on just because it was on at first: a value that is no choice
    // hides both groups and both marks.
    panel->SelectLanguage(2);
    EXPECT_FALSE(rus->activeSelf());
    EXPECT_FALSE(en->activeSelf());
    EXPECT_FALSE(panel->languagel0->activeSelf());
    EXPECT_FALSE(panel->languagel1->activeSelf());
    EXPECT_EQ(CurrentLanguage(world), Language::Eng);
}

TEST_F(SettingsTest, ControlAndThrottleChoicesAreStoredAndReachTheNextDrivingScene) {
    GameObject* go = world.CreateObject("Lobby");
    // Kept inactive until all five marks are assigned, because the start shows the marks for the
    // stored types.
    go->SetActive(false);
    auto* lobby = go->AddComponent<LobbySettings>();
    lobby->zelsForControll = MakeMarks("C", 3);
    Marks gas = MakeMarks("G", 2);
    lobby->zelForGas0 = gas[0];
    lobby->zelForGas1 = gas[1];
    go->SetActive(true);
    world.Step();
    // Both keys exist after the first start.
    EXPECT_TRUE(prefs().HasKey("ControllType"));
    EXPECT_TRUE(prefs().HasKey("GasType"));
    EXPECT_EQ(Shown(lobby->zelsForControll), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(Shown(gas), (std::vector<bool>{true, false}));

    // Choosing moves the mark: exactly one in each group is visible, and the former one is hidden.
    lobby->SetControllType(2);
    lobby->SetGasType(1);
    EXPECT_EQ(Shown(lobby->zelsForControll), (std::vector<bool>{false, false, true}));
    EXPECT_EQ(Shown(gas), (std::vector<bool>{false, true}));
    // Ids that are no choice are stored as they are and change no mark.
    lobby->SetControllType(7);
    lobby->SetGasType(-3);
    // Storage takes the id unchanged, but the marks still show the last valid choice, so the two
    // can differ from here on.
    EXPECT_EQ(prefs().GetInt("ControllType"), 7);
    EXPECT_EQ(Shown(lobby->zelsForControll), (std::vector<bool>{false, false, true}));
    EXPECT_EQ(Shown(gas), (std::vector<bool>{false, true}));

    // The on-screen controls of the next driving scene apply the scheme chosen last.
    lobby->SetControllType(2);
    lobby->SetGasType(1);
    // Created after the choices and linked to the lobby by nothing but the preferences.
    auto* controls = world.CreateObject("Controls")->AddComponent<engine::MobileControls>();
    world.Step();
    // Control type 2 is the tilt scheme.
    EXPECT_EQ(controls->mode(), engine::MobileControlMode::Tilt);
    EXPECT_EQ(controls->gasType(), 1);
}

// One state of the stored switch and of the source. `hasKey` separates a key that was never
// written from one that holds a value.
struct AmbientCase {
    bool hasKey;
    int value;
    bool enabled;
    bool playing;  // after the loader's start
};

class AmbientSound : public SettingsTest, public ::testing::WithParamInterface<AmbientCase> {};

TEST_P(AmbientSound, PlaysOnlyWhenSwitchedOnAndLeavesADisabledSourceAlone) {
    if (GetParam().hasKey) prefs().SetInt("AmbientSound", GetParam().value);
    GameObject* go = world.CreateObject("Loader");
    go->SetActive(false);
    auto* loader = go->AddComponent<SettingsLoaderMY>();
    // A looping source that starts playing by itself when it is in use.
    auto* source = world.CreateObject("Ambient")->AddComponent<engine::AudioSource>();
    // Switched off while the clip and loop are set, so it cannot start playing half configured.
    // Enabling it afterwards is what makes it play by itself.
    source->set_enabled(false);
    source->loop = true;
    source->clip = engine::AudioClip::Create("Birds", 0.0f);
    source->set_enabled(GetParam().enabled);
    // Taken after the source has had its chance to start on its own, so only plays caused by the
    // loader would add to it.
    const int playsBefore = source->playCount();
    loader->AmbiantSound = source;
    go->SetActive(true);
    world.Step();
    EXPECT_EQ(world.targetFrameRate(), 60);
    // An enabled source is already playing before the loader starts, so silence in the cases
    // without the right value means the loader stopped it.
    EXPECT_EQ(source->isPlaying(), GetParam().playing);
    if (!GetParam().enabled) {
        EXPECT_EQ(source->playCount(), playsBefore);
        // A disabled source must not be stopped either: the loader leaves it entirely alone, even
        // when the stored value asks for sound.
        EXPECT_EQ(source->stopCount(), 0);
    }
}

// Only the value 3 lets the sound play. A missing key and the value 1 both silence it, and 3 does
// not wake a disabled source.
INSTANTIATE_TEST_SUITE_P(Keys, AmbientSound,
                         ::testing::Values(AmbientCase{false, 0, true, false},
                                           AmbientCase{true, 3, true, true},
                                           AmbientCase{true, 1, true, false},
                                           AmbientCase{true, 3, false, false}));

TEST_F(SettingsTest, TheLogSwitchKeepsTheLogOffForTheRestOfTheRun) {
    // The capture has to exist before the first message, or "before" would not be recorded.
    engine::LogCapture capture(world.log());
    world.CreateObject("Off")->AddComponent<OffDebug>();
    // Written after the component was added but before its first frame, which shows that the log
    // goes off at the component's start and not when it is added.
    world.log().Info("before");
    world.Step();
    world.log().Info("after");
    EXPECT_TRUE(capture.Contains("before"));
    EXPECT_FALSE(capture.Contains("after"));
    EXPECT_FALSE(world.log().enabled());
}

}  // namespace
}  // namespace game::testing
