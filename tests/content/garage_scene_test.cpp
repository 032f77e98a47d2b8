/*
 * Checks the route from launch to a driven car: the build list, the loader scene, the garage with
 * its shop, the car spawn in the square, and the catalogue behind them. Scene tests share a
 * fixture that taps buttons by path and reads labels as the player sees them. Choices travel
 * between scenes in the world's preferences and the network client's state, so a test sets these
 * before it loads a scene.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "content/build_list.h"
#include "content/garage/car_loaders.h"
#include "content/garage/catalogue.h"
#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/resources/resources.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/vehicle/car_controller.h"
#include "engine/vehicle/vehicle_registry.h"
#include "game/cars/t_rings.h"
#include "game/garage/load_scene.h"
#include "game/garage/vehicle_loader.h"
#include "game/garage/vehicle_select.h"
#include "game/garage/vehicles_list.h"
#include "net/bridge/network.h"
#include "net/bridge/network_view.h"

namespace content {
namespace {

// Scenes are loaded by number, so a reordered list would open the wrong one. The map ties each
// constant to a scene name.
TEST(BuildList, KeepsTheIndicesTheGameReliesOn) {
    std::vector<engine::SceneEntry> list = BuildList();
    const std::map<int, std::string> fixed{
        {scene::kLoader, "Loader"},         {scene::kGarage, "Garage"},
        {scene::kTuning, "Tuning"},         {scene::kPass, "Perevalll"},
        {scene::kPassFree, "Perevalll_TP"}, {scene::kPassWinter, "PerevalllWinter"},
        {scene::kParking, "Day_Car 1"},     {scene::kSquare, "Square"},
    };
    // Literal numbers pin the constants themselves; the map alone would still pass if a constant
    // and its list entry moved together.
    EXPECT_EQ(scene::kLoader, 0);
    EXPECT_EQ(scene::kGarage, 1);
    EXPECT_EQ(scene::kTuning, 3);
    EXPECT_EQ(scene::kSquare, 12);
    for (const auto& [index, name] : fixed) {
        // Guards the subscripts below, which do no range check.
        ASSERT_LT(static_cast<size_t>(index), list.size());
        EXPECT_EQ(list[static_cast<size_t>(index)].name, name) << index;
        EXPECT_TRUE(list[static_cast<size_t>(index)].build) << name;
    }
}

class GameWorld : public ::testing::Test {
protected:
    static engine::WorldOptions Options() {
        engine::WorldOptions o;
        o.seed = 3;
        o.buildList = BuildList();
        return o;
    }
    engine::World world{Options()};
    engine::World::Scope scope{world};

    // A missing object or label yields a text naming the path, so a failed comparison says what
    // was absent instead of crashing.
    std::string Shown(const std::string& path) {
        engine::GameObject* go = world.Find(path);
        auto* label = go ? go->GetComponent<engine::Label>() : nullptr;
        return label ? label->visibleText() : "<no label at " + path + ">";
    }
    void Tap(const std::string& path) {
        engine::GameObject* go = world.Find(path);
        ASSERT_NE(go, nullptr) << path;
        auto* button = go->GetComponent<engine::Button>();
        ASSERT_NE(button, nullptr) << path;
        ASSERT_TRUE(button->Click()) << path;
    }
    // The name alone is not enough: a further load may still be pending, which would replace the
    // scene just after the check.
    bool OpenScene(const std::string& name) {
        return world.StepUntil(
            [&] { return world.activeScene().name == name && !world.scenePending(); }, 2.0f);
    }
    // Counts the car objects in the scene. Inside this fixture's tests it hides the catalogue's
    // function of the same name, which the Catalogue test uses.
    int Cars() { return static_cast<int>(world.FindObjectsOfType<game::T_Rings>().size()); }
};

// Starts with empty preferences, so every stored value read here was written by the launch itself.
// The value 3 under a car's key means owned, which is why the Buy button is hidden for car 0.
TEST_F(GameWorld, LaunchOpensTheGarageOfANewInstallWithTheFirstBalance) {
    world.LoadSceneNow(scene::kLoader);
    ASSERT_TRUE(OpenScene("Garage"));
    world.Step();
    EXPECT_EQ(world.activeScene().buildIndex, 1);
    EXPECT_EQ(world.prefs().GetInt("FirstRun"), 3);
    EXPECT_EQ(world.prefs().GetInt("Car0"), 3);
    EXPECT_EQ(world.prefs().GetInt("Coins"), 2000);
    // The wallet groups thousands with a comma, while the price label prints plain digits, as in
    // 1500 $.
    EXPECT_EQ(Shown("Canvas/Wallet"), "2,000 $");
    EXPECT_EQ(Shown("Canvas/SelectButtons/CarName"), "Hatchback");
    EXPECT_EQ(Shown("Canvas/SelectButtons/Price"), "0 $");
    EXPECT_EQ(world.Find("Canvas/SelectButtons/Buy"), nullptr) << "car 0 is owned";
    EXPECT_EQ(world.Find("Canvas/SelectButtons/Lock"), nullptr);
    EXPECT_EQ(Cars(), 1);
    auto* active = engine::VehicleRegistry::Of(world).activePlayerVehicle();
    ASSERT_NE(active, nullptr);
    EXPECT_EQ(active->GetComponent<game::T_Rings>()->carID, 0);
    // The online menu shows its button; the places still to be filled in are hidden.
    EXPECT_NE(world.Find("Canvas/OnlineMenu/OnlineButton"), nullptr);
    EXPECT_EQ(world.Find("Canvas/OnlineMenu/Lobby"), nullptr);
    for (const char* place : {"LevelSelect", "PassLauncher", "Settings", "Loading"})
        EXPECT_EQ(world.Find(std::string("Canvas/") + place), nullptr) << place;
}

TEST_F(GameWorld, TheShowroomSellsACarThroughItsButtons) {
    world.LoadSceneNow(scene::kLoader);
    ASSERT_TRUE(OpenScene("Garage"));
    world.Step();
    // Browsing stores the shown car's id at once, before it is bought.
    Tap("Canvas/SelectButtons/Next");
    EXPECT_EQ(Shown("Canvas/SelectButtons/CarName"), "Sedan");
    EXPECT_EQ(Shown("Canvas/SelectButtons/Price"), "1500 $");
    EXPECT_EQ(world.prefs().GetInt("CarID"), 1);
    ASSERT_NE(world.Find("Canvas/SelectButtons/Lock"), nullptr);
    Tap("Canvas/SelectButtons/Buy");
    EXPECT_EQ(world.prefs().GetInt("Car1"), 3);
    // 2000 at the start less the price of 1500.
    EXPECT_EQ(Shown("Canvas/Wallet"), "500 $");
    EXPECT_EQ(world.Find("Canvas/SelectButtons/Buy"), nullptr);
    // The dearer car stays locked: 500 coins do not buy it.
    Tap("Canvas/SelectButtons/Next");
    // The tap itself succeeds, since the button stays clickable; it is the purchase that is
    // refused, leaving the balance and the ownership key alone.
    Tap("Canvas/SelectButtons/Buy");
    EXPECT_NE(world.prefs().GetInt("Car2"), 3);
    EXPECT_EQ(Shown("Canvas/Wallet"), "500 $");
    // Back to the bought car and choose it: the garage opens again with it.
    Tap("Canvas/SelectButtons/Prev");
    Tap("Canvas/MainMenu/Select");
    // Waits on the load count because the scene name is Garage before and after. The loads are the
    // loader, the garage, and the garage again.
    ASSERT_TRUE(world.StepUntil([&] { return world.sceneLoadCount() == 3; }, 2.0f));
    world.Step();
    EXPECT_EQ(world.activeScene().name, "Garage");
    EXPECT_EQ(Shown("Canvas/SelectButtons/CarName"), "Sedan");
    EXPECT_EQ(Cars(), 1);
}

TEST_F(GameWorld, CustomiseAndBackSwitchTheGaragePanels) {
    world.LoadSceneNow(scene::kGarage);
    world.Step();
    Tap("Canvas/MainMenu/Customize");
    EXPECT_EQ(world.Find("Canvas/MainMenu"), nullptr);
    EXPECT_EQ(world.Find("Canvas/SelectButtons"), nullptr);
    Tap("Canvas/CustomizeMenu/Back");
    EXPECT_NE(world.Find("Canvas/MainMenu"), nullptr);
    EXPECT_NE(world.Find("Canvas/SelectButtons"), nullptr);
    EXPECT_EQ(world.Find("Canvas/CustomizeMenu"), nullptr);
}

TEST_F(GameWorld, TheLoaderOpensTheSceneAReloadAskedFor) {
    // The value is held per world and returned by reference, so it can be set here as a reload
    // would leave it.
    game::LoadScene::sceneDayCar(world) = scene::kSquare;
    world.LoadSceneNow(scene::kLoader);
    ASSERT_TRUE(OpenScene("Square"));

    // A value outside the build list falls back to the garage.
    engine::LogCapture log(world.log());
    game::LoadScene::sceneDayCar(world) = 99;
    world.LoadSceneNow(scene::kLoader);
    ASSERT_TRUE(OpenScene("Garage"));
    EXPECT_TRUE(log.Contains("no scene at build index 99"));
}

// Offline mode with no room joined takes the plain spawn: one log entry, one car, placed at the
// offline loader.
TEST_F(GameWorld, TheSquareSpawnsThePlainCarOnItsOfflineLoaderInOfflineMode) {
    // Nothing marks car 2 as owned here; the square spawns whatever id is stored.
    world.prefs().SetInt("CarID", 2);
    net::Network::Of(world).client().SetOfflineMode(true);
    engine::LogCapture log(world.log());
    world.LoadSceneNow(scene::kSquare);
    world.Step();
    EXPECT_EQ(log.Count("SPAWNED CAR OFFLINE"), 1);
    ASSERT_EQ(Cars(), 1);
    game::T_Rings* car = world.FindObjectOfType<game::T_Rings>();
    EXPECT_EQ(car->carID, 2);
    engine::Vector3 at = car->transform()->position();
    engine::Vector3 loader = world.Find("CarLoaders/Offline")->transform()->position();
    // Height is left out, as the car may already have moved vertically during the step.
    EXPECT_FLOAT_EQ(at.x, loader.x);
    EXPECT_FLOAT_EQ(at.z, loader.z);
}

// Being in a room is what changes the outcome: with the same offline mode, the car is now a
// networked object and stands at a spawn point instead of the offline loader.
TEST_F(GameWorld, TheSquareSpawnsANetworkedCarInTheOfflineRoom) {
    auto& client = net::Network::Of(world).client();
    client.SetOfflineMode(true);
    // The room must exist before the scene loads, because the spawn depends on it.
    ASSERT_TRUE(client.CreateRoom("Offline", net::RoomOptions{}));
    world.LoadSceneNow(scene::kSquare);
    world.Step();
    ASSERT_EQ(Cars(), 1);
    game::VehicleLoader* loader = game::VehicleLoader::Instance(world);
    ASSERT_NE(loader, nullptr);
    EXPECT_FALSE(loader->onlineOnly);
    game::T_Rings* car = world.FindObjectOfType<game::T_Rings>();
    EXPECT_TRUE(car->GetComponent<net::NetworkView>()->IsNetworked());
    EXPECT_FLOAT_EQ(car->transform()->position().x,
                    world.Find("SpawnPoints/Point0")->transform()->position().x);
}

TEST_F(GameWorld, TheSquaresCarGetsASolidBodyAndDrivesOnTheInputAxes) {
    net::Network::Of(world).client().SetOfflineMode(true);
    world.LoadSceneNow(scene::kSquare);
    world.StepSeconds(0.5f);
    game::T_Rings* car = world.FindObjectOfType<game::T_Rings>();
    ASSERT_NE(car, nullptr);
    // A car may carry trigger boxes as well, so one non-trigger box among them is enough.
    bool solid = false;
    for (auto* c : car->gameObject()->GetComponents<engine::BoxCollider>())
        solid |= !c->isTrigger;
    EXPECT_TRUE(solid);
    engine::Vector3 start = car->transform()->position();
    engine::Input::Of(world).SetAxis("Vertical", 1.0f);
    world.StepSeconds(2.0f);
    engine::Input::Of(world).SetAxis("Vertical", 0.0f);
    engine::Vector3 moved = car->transform()->position() - start;
    // Projecting the movement on the car's heading counts only forward travel; falling or sliding
    // sideways does not add to the 5 units.
    EXPECT_GT(engine::Vector3::Dot(moved, car->transform()->forward()), 5.0f);
}

TEST(Catalogue, RegistersThreeCarsOnceWithOnlyCarZeroFree) {
    engine::World w;
    engine::World::Scope scope(w);
    RegisterCatalogue(w);
    game::VehiclesList* list = game::VehiclesList::Instance(w);
    ASSERT_NE(list, nullptr);
    // Registering again must keep the existing list, which the comparison of the two pointers
    // shows.
    RegisterCatalogue(w);
    EXPECT_EQ(game::VehiclesList::Instance(w), list);
    ASSERT_GE(list->count(), 3);
    EXPECT_EQ(list->vehiclesPaths, CarPaths());
    // The ids used below index both lists, so their lengths have to agree before the loop.
    ASSERT_EQ(Cars().size(), list->vehiclesPaths.size());
    EXPECT_EQ(Cars()[0].price, 0);
    for (int id = 0; id < list->count(); ++id) {
        SCOPED_TRACE(id);
        // This is the prefab itself, inspected without spawning a car. Its carID must equal its
        // position in the path list, since the id is what preferences store and the loaders look
        // up.
        engine::GameObject* model = engine::Resources::Of(w).LoadPrefab(*list->PathOf(id));
        ASSERT_NE(model, nullptr);
        EXPECT_EQ(model->tag(), "Player");
        EXPECT_NE(model->GetComponent<engine::CarController>(), nullptr);
        EXPECT_NE(model->GetComponent<net::NetworkView>(), nullptr);
        ASSERT_NE(model->GetComponent<game::T_Rings>(), nullptr);
        EXPECT_EQ(model->GetComponent<game::T_Rings>()->carID, id);
        if (id > 0) {
            EXPECT_GT(Cars()[static_cast<size_t>(id)].price, 0);
        }
    }
    // The showroom order lists every car once.
    std::vector<int> order = ShowroomOrder();
    // Sorted, a valid order reads 0, 1, 2 and so on. With 2, 0, 1 each entry matches its index;
    // with 0, 0, 1 the repeat fails at index 1.
    std::sort(order.begin(), order.end());
    for (size_t i = 0; i < order.size(); ++i)
        EXPECT_EQ(order[i], static_cast<int>(i));
}

}  // namespace
}  // namespace content
