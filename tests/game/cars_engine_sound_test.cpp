// The engine-sound bridges: the controller's own engine silenced, speed and pedals fed to the
// sound each frame, and the listener and the sound set following the camera in use.
#include <gtest/gtest.h>

#include <string>

#include "content/build_list.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/core/prefs.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/vehicle/car_controller.h"
#include "engine/vehicle/car_factory.h"
#include "engine/vehicle/engine_sound.h"
#include "engine/vehicle/vehicle_registry.h"
#include "game/cameras/camera_manager.h"
#include "game/cars/engine_sound_bridge.h"
#include "net/bridge/network.h"

namespace game {
namespace {

using engine::GameObject;

// These are child names under the car's "All Audio Sources" object. SetUp gives each one a playing
// clip, so the silencing test can tell a source that was cleared from one that was empty to begin
// with.
const char* const kSources[] = {"Engine Sound High AudioSource",
                                "Engine Sound High Off AudioSource",
                                "Engine Sound Idle AudioSource", "Reverse Sound AudioSource"};

class EngineSoundBridgeTest : public ::testing::Test {
protected:
    engine::World world;
    // Declared after `world` on purpose: members are destroyed in reverse order, so the scope ends
    // while its world still exists.
    engine::World::Scope scope{world};
    engine::CarController* car = nullptr;
    EngineSoundBridge* bridge = nullptr;
    engine::SpeedEngineSound* sound = nullptr;
    engine::AudioListener* mainListener = nullptr;

    // Builds the camera, the car and its playing sources, but not the bridge. Tests call AddBridge
    // themselves, so they can change the car before the bridge starts, as the missing-sources test
    // does. A failed ASSERT here keeps the test body from running.
    void SetUp() override {
        GameObject* cam = world.CreateObject("Main Camera");
        cam->set_tag("MainCamera");
        cam->AddComponent<engine::Camera>();
        mainListener = cam->AddComponent<engine::AudioListener>();
        car = engine::BuildCar(world, "Car", {0, 0.5f, 0});
        // StartSilencesTheControllersOwnEngine expects this value to be copied into the sound's
        // maxSpeed.
        car->maxspeed = 180.0f;
        auto clip = engine::AudioClip::Create("package", 2.0f);
        for (const char* name : kSources) {
            engine::AudioSource* s = Source(name);
            ASSERT_NE(s, nullptr) << name;
            s->clip = clip;
            s->Play();
        }
        car->engineClipHigh = car->engineClipIdle = car->engineClipHighOff = clip;
    }
    // Looks the source up by its path below the car on each call. It gives null both when the path
    // is missing and when the object there has no AudioSource, so callers that dereference the
    // result rely on SetUp having checked it.
    engine::AudioSource* Source(const std::string& name) {
        engine::Transform* t = car->transform()->Find("All Audio Sources/" + name);
        return t ? t->gameObject()->GetComponent<engine::AudioSource>() : nullptr;
    }
    // The engine-sound object under a child of the car (the bridge looks above its parent).
    void AddBridge() {
        GameObject* holder = world.CreateObject("Body", car->transform());
        GameObject* go = world.CreateObject("EngineSound", holder->transform());
        // The bridge is added before the sound it feeds. Both exist before Step runs the first
        // frame, so the bridge can still find its neighbour when it starts.
        bridge = go->AddComponent<EngineSoundBridge>();
        sound = go->AddComponent<engine::SpeedEngineSound>();
        world.Step();
    }
};

// One frame after AddBridge, the bridge must hold its references, and the controller must have
// lost its clips and been switched to OneSource.
TEST_F(EngineSoundBridgeTest, StartSilencesTheControllersOwnEngine) {
    AddBridge();
    EXPECT_EQ(bridge->controller.get(), car);
    EXPECT_EQ(bridge->car.get(), car->gameObject());
    EXPECT_EQ(bridge->engineSound.get(), sound);
    EXPECT_EQ(car->audioType, engine::CarController::AudioType::OneSource);
    EXPECT_EQ(car->engineClipHigh, nullptr);
    EXPECT_EQ(car->engineClipIdle, nullptr);
    EXPECT_EQ(car->engineClipHighOff, nullptr);
    for (const char* name : kSources) {
        // The clip and the playing state are checked apart, because SetUp had set both.
        EXPECT_EQ(Source(name)->clip, nullptr) << name;
        EXPECT_FALSE(Source(name)->isPlaying()) << name;
    }
    EXPECT_FLOAT_EQ(sound->maxSpeed, 180.0f);
    EXPECT_EQ(sound->listenerMode, engine::AudioListenerMode::Manual);
    EXPECT_EQ(sound->audioListener.get(), mainListener) << "no camera manager: the main camera";
}

TEST_F(EngineSoundBridgeTest, GasHasADeadBandAndReverseIsReported) {
    AddBridge();
    car->set_enabled(false);  // the test sets the controller's values
    struct Step {
        float throttle;
        int direction;
        bool gas, reversing;
    };
    // The rows run in order and depend on each other. Going forward, 0.01 or more turns the gas
    // on, 0 up to 0.01 turns it off, and a negative throttle keeps the last state: -0.05 gives
    // true after the 0.01 row but false after the 0.0 row. In reverse the size of the throttle
    // counts, so -0.01 and 0.2 are gas and -0.005 is not.
    const Step steps[] = {
        {0.5f, 1, true, false},   {0.005f, 1, false, false},  {0.01f, 1, true, false},
        {-0.05f, 1, true, false}, {0.0f, 1, false, false},    {-0.05f, 1, false, false},
        {-0.01f, -1, true, true}, {-0.005f, -1, false, true}, {0.2f, -1, true, true},
        {0.0f, 1, false, false},
    };
    for (const Step& s : steps) {
        car->throttleInput = s.throttle;
        car->direction = s.direction;
        // The speed carries the direction's sign, so the reverse rows use -42. The sound must
        // receive it with that sign, not as an absolute value.
        car->speed = 42.0f * static_cast<float>(s.direction);
        world.Step();
        // Names the failing row in the message. Both -0.05 rows produce the same text, so the
        // neighbouring failures tell them apart.
        std::string at = std::to_string(s.throttle) + " dir " + std::to_string(s.direction);
        EXPECT_EQ(sound->gasPressed, s.gas) << at;
        EXPECT_EQ(sound->isReversing, s.reversing) << at;
        EXPECT_FLOAT_EQ(sound->currentSpeed, car->speed) << at;
    }
}

TEST_F(EngineSoundBridgeTest, ListenerFallsBackToTheMainListenerObject) {
    AddBridge();
    // Proves that the sound starts on the main camera's listener, so the later match shows a real
    // change.
    ASSERT_EQ(sound->audioListener.get(), mainListener);
    world.Destroy(mainListener->gameObject());
    GameObject* fallback = world.CreateObject("Listener");
    fallback->set_tag("MainListener");
    auto* l = fallback->AddComponent<engine::AudioListener>();
    world.StepFrames(2);
    EXPECT_EQ(sound->audioListener.get(), l);
}

TEST_F(EngineSoundBridgeTest, MissingSourcesAndALostControllerAreSkipped) {
    GameObject* audio = car->transform()->Find("All Audio Sources")->gameObject();
    // Removed before AddBridge, so the bridge starts on a car without sources. It must still
    // switch the controller's audio type, which therefore does not depend on finding them.
    world.DestroyImmediate(audio);
    AddBridge();
    EXPECT_EQ(bridge->engineHighSource.get(), nullptr);
    EXPECT_EQ(car->audioType, engine::CarController::AudioType::OneSource);
    // Destroys the controller component alone; the car object and the bridge below it stay alive
    // and keep getting frames.
    world.DestroyImmediate(car);
    world.StepFrames(2);  // a frame without the controller does nothing
    // The bridge's reference reads as null once its target is destroyed, even though nothing reset
    // it here.
    EXPECT_EQ(bridge->controller.get(), nullptr);
    world.DestroyImmediate(sound);
    // Nothing is expected after these frames: the check is that the bridge runs through them with
    // both the controller and the sound gone.
    world.StepFrames(2);
}

// The City with its camera manager: slot 0 the chase camera, 1 the orbit camera, 2 the cockpit.
class EngineSoundInTheCity : public ::testing::Test {
protected:
    engine::World world{Options()};
    engine::World::Scope scope{world};

    // Static because it is called while the fixture's first member is being initialised, before
    // the rest of the object exists.
    static engine::WorldOptions Options() {
        engine::WorldOptions o;
        o.buildList = content::BuildList();
        o.seed = 2;
        return o;
    }
    // The car choice and offline mode are set before the scene loads, so they are in place when
    // its objects start. It returns once the camera manager has built its list.
    void Open(int carId) {
        world.prefs().SetInt("CarID", carId);
        net::Network::Of(world).client().SetOfflineMode(true);
        world.LoadSceneNow(content::scene::kCity);
        ASSERT_TRUE(world.StepUntil(
            [&] {
                // The manager may not exist in the first frames, and its list is built later than
                // the manager itself, so both are awaited.
                auto* m = CameraManager::Instance(world);
                return m && m->listBuilt();
            },
            5));
        // One more frame lets the sound bridges see the camera that the finished list made active.
        world.Step();
    }
    // A null camera and a camera without a listener both give null. Tests check for null before
    // comparing, or two missing listeners would count as a match.
    static engine::AudioListener* ListenerOf(engine::Camera* c) {
        return c ? c->gameObject()->GetComponent<engine::AudioListener>() : nullptr;
    }
};

TEST_F(EngineSoundInTheCity, ListenerFollowsTheActiveCamera) {
    Open(0);
    auto* bridge = world.FindObjectOfType<EngineSoundBridge>();
    ASSERT_NE(bridge, nullptr);
    CameraManager* m = CameraManager::Instance(world);
    // Visits slots 0, 1 and 2, checking before each switch. One frame after NextCam must be enough
    // for the bridge to follow.
    for (int i = 0; i < 3; ++i) {
        engine::AudioListener* l = ListenerOf(m->ActiveCamera());
        ASSERT_NE(l, nullptr) << "slot " << m->CameraID;
        EXPECT_EQ(bridge->engineSound->audioListener.get(), l) << "slot " << m->CameraID;
        m->NextCam();
        world.Step();
    }
}

// The bridge keeps the scene's camera manager it found until the hierarchy changes: a new
// manager (which takes over as the scene's) is followed, and so is the camera in use that it
// picks; the old one's destruction leaves the bridge on the new one.
TEST_F(EngineSoundInTheCity, ANewCameraManagerIsFollowed) {
    Open(0);
    auto* bridge = world.FindObjectOfType<EngineSoundBridge>();
    ASSERT_NE(bridge, nullptr);
    CameraManager* old = CameraManager::Instance(world);
    ASSERT_GE(old->camerasName.size(), 2u);
    engine::Camera* before = old->ActiveCamera();
    ASSERT_EQ(bridge->engineSound->audioListener.get(), ListenerOf(before));
    // The new manager's one slot is a camera that the old one does not use now.
    std::string other;
    // Takes the last listed camera that has a listener and is not in use. Without a listener of
    // its own, the camera could not show that the bridge moved to it.
    for (const std::string& name : old->camerasName) {
        engine::GameObject* go = world.Find(name);
        engine::Camera* cam = go ? go->GetComponent<engine::Camera>() : nullptr;
        if (cam && cam != before && ListenerOf(cam)) other = name;
    }
    ASSERT_FALSE(other.empty());
    auto* fresh = world.CreateObject("Other Cameras")->AddComponent<CameraManager>();
    fresh->camerasName = {other};
    // The new manager becomes the instance at once, before a frame runs; its camera list still has
    // to be awaited.
    ASSERT_EQ(CameraManager::Instance(world), fresh);
    ASSERT_TRUE(world.StepUntil([&] { return fresh->listBuilt(); }, 5));
    world.StepFrames(2);
    engine::Camera* now = fresh->ActiveCamera();
    ASSERT_EQ(now, world.Find(other)->GetComponent<engine::Camera>());
    EXPECT_EQ(bridge->engineSound->audioListener.get(), ListenerOf(now));
    world.Destroy(old);
    world.StepFrames(2);
    EXPECT_EQ(CameraManager::Instance(world), fresh);
    EXPECT_EQ(bridge->engineSound->audioListener.get(), ListenerOf(now));
}

// The listener found on the camera in use is kept while that camera stays in use; one removed
// from it and one added to it are seen on the next frame.
TEST_F(EngineSoundInTheCity, AListenerReplacedOnTheCameraInUseIsHeardOnTheNextFrame) {
    Open(0);
    auto* bridge = world.FindObjectOfType<EngineSoundBridge>();
    ASSERT_NE(bridge, nullptr);
    engine::Camera* cam = CameraManager::Instance(world)->ActiveCamera();
    engine::AudioListener* old = ListenerOf(cam);
    ASSERT_NE(old, nullptr);
    world.StepFrames(2);
    ASSERT_EQ(bridge->engineSound->audioListener.get(), old);
    world.Destroy(old);
    world.Step();
    // For this frame the camera in use has no listener at all. A bridge that kept its earlier
    // result would miss the one added next.
    EXPECT_EQ(ListenerOf(cam), nullptr);
    auto* fresh = cam->gameObject()->AddComponent<engine::AudioListener>();
    world.Step();
    EXPECT_EQ(bridge->engineSound->audioListener.get(), fresh);
}

TEST_F(EngineSoundInTheCity, CockpitCameraHearsTheInteriorSet) {
    Open(2);  // the coupe has an outside and a cockpit sound set
    auto* sets = world.FindObjectOfType<EngineSoundSetBridge>();
    ASSERT_NE(sets, nullptr);
    ASSERT_EQ(sets->sets().size(), 2u);
    CameraManager* m = CameraManager::Instance(world);
    // Reads the set object's own active flag, so an inactive parent would not change the answer.
    auto shown = [&](int i) {
        return sets->sets()[static_cast<size_t>(i)]->gameObject()->activeSelf();
    };
    EXPECT_FALSE(m->IsFirstPerson());
    EXPECT_EQ(sets->chosenSet(), 0);
    EXPECT_TRUE(shown(0));
    EXPECT_FALSE(shown(1));
    // This bridge turns the controller's audio fully off, where EngineSoundBridge leaves it on
    // OneSource.
    EXPECT_EQ(sets->controller()->audioType, engine::CarController::AudioType::Off);
    // Ends only if the manager's list holds a first-person camera; here that is the cockpit in
    // slot 2.
    while (!m->IsFirstPerson())
        m->NextCam();
    world.Step();
    EXPECT_EQ(sets->chosenSet(), 1);
    EXPECT_FALSE(shown(0));
    EXPECT_TRUE(shown(1));
    world.Step();  // the set shown at the end of the last frame takes its listener after this one
    EXPECT_EQ(sets->sets()[1]->audioListener.get(), ListenerOf(m->ActiveCamera()));
    m->NextCam();
    world.Step();
    EXPECT_EQ(sets->chosenSet(), 0);
    EXPECT_TRUE(shown(0));
    EXPECT_FALSE(shown(1));

    // The chosen set hears the engine.
    engine::CarController* car = sets->controller();
    // Disabled so that the controller does not overwrite the values written below.
    car->set_enabled(false);
    car->engineRunning = true;
    car->engineRPM = 4200.0f;
    car->throttleInput = 0.6f;
    car->changingGear = false;
    world.Step();
    engine::RpmEngineSound* outside = sets->sets()[0].get();
    EXPECT_FLOAT_EQ(outside->engineRPM, 4200.0f);
    EXPECT_TRUE(outside->gasPressed);
    // Only the gear flag changes; the throttle stays at 0.6, so the shift alone must release the
    // gas.
    car->changingGear = true;
    world.Step();
    EXPECT_FALSE(outside->gasPressed) << "never while shifting";
    // engineRPM still holds 4200 on the controller, so the expected 0 comes from the engine being
    // off.
    car->engineRunning = false;
    world.Step();
    EXPECT_FLOAT_EQ(outside->engineRPM, 0.0f);
}

}  // namespace
}  // namespace game
