/*
 * Checks how Resources finds registered assets inside a World, by resource path or by address, and
 * how it gives them up again. The fixture fills the registry before each test with a prefab,
 * reachable under a path and under a separate address, and a data asset reachable by path only.
 * The tests then load, instantiate and unload through that registry, so the expected counts and
 * pointers depend on what SetUp registered and on the calls made earlier in the same test.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/resources/resources.h"

namespace engine {
namespace {

class Catalogue : public DataAsset {
public:
    using DataAsset::DataAsset;
    std::vector<std::string> paths;
};
class OtherAsset : public DataAsset {};

class Marker : public Component {
    ENGINE_COMPONENT(Marker)
public:
    int id = 0;
};

// Members initialise in declaration order, so w has to stay first: res and car are both made from
// it.
struct ResourcesTest : ::testing::Test {
    World w;
    Resources& res = Resources::Of(w);
    GameObject* car = w.CreateAsset("Car0");
    std::shared_ptr<Catalogue> catalogue = std::make_shared<Catalogue>("VehiclesList");
    void SetUp() override {
        car->AddComponent<Marker>()->id = 7;
        car->transform()->set_localPosition({1, 2, 3});
        catalogue->paths = {"Cars/Car0"};
        res.Register("Cars/Car0", car);
        res.Register("VehiclesList", catalogue);
        res.RegisterAddress("Levels/Level1", car);
    }
};

TEST_F(ResourcesTest, LoadsByPathAsPrefabComponentOrDataAsset) {
    EXPECT_EQ(res.Load<GameObject>("Cars/Car0"), car);
    EXPECT_EQ(res.LoadPrefab("Cars/Car0"), car);
    EXPECT_EQ(res.Load<Marker>("Cars/Car0")->id, 7);
    Catalogue* list = res.Load<Catalogue>("VehiclesList");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->paths.front(), "Cars/Car0");
    EXPECT_TRUE(res.Exists("VehiclesList"));
    // Three Load calls and one LoadPrefab make 4; Exists adds nothing to the count.
    EXPECT_EQ(res.loadCount(), 4);

    auto* spawned = w.Instantiate(res.LoadPrefab("Cars/Car0"));
    EXPECT_FALSE(spawned->isAsset());
    EXPECT_EQ(spawned->GetComponent<Marker>()->id, 7);
}

TEST_F(ResourcesTest, WrongTypeOrUnknownPathGivesNullWithAWarning) {
    LogCapture cap(w.log());
    EXPECT_EQ(res.Load<OtherAsset>("VehiclesList"), nullptr);
    EXPECT_EQ(res.Load<GameObject>("VehiclesList"), nullptr);
    EXPECT_EQ(res.Load<Catalogue>("Cars/Car0"), nullptr);
    EXPECT_EQ(res.Load<GameObject>("Cars/Car9"), nullptr);
    EXPECT_EQ(res.Load<GameObject>(""), nullptr);
    // The first three loads name a registered path but ask for a type it does not hold; the last
    // two find no entry, which is a different warning.
    EXPECT_EQ(cap.Count("not of the type"), 3);
    EXPECT_EQ(cap.Count("No asset at resource path"), 2);
}

TEST_F(ResourcesTest, AddressLoadsCompleteAtOnce) {
    auto h = res.LoadAssetAsync<GameObject>("Levels/Level1");
    EXPECT_TRUE(h.isDone);
    EXPECT_EQ(h.status, AsyncStatus::Succeeded);
    EXPECT_EQ(h.WaitForCompletion(), car);

    auto missing = res.LoadAssetAsync<GameObject>("Levels/Level99");
    EXPECT_TRUE(missing.isDone);
    EXPECT_EQ(missing.status, AsyncStatus::Failed);
    EXPECT_EQ(missing.result, nullptr);
    EXPECT_EQ(res.LoadAssetAsync<GameObject>("Cars/Car0").result,
              nullptr);  // a path, not an address

    auto made = res.InstantiateAsync("Levels/Level1");
    ASSERT_EQ(made.status, AsyncStatus::Succeeded);
    EXPECT_NE(made.result, car);
    // The copy has no parent, so the local position given to the prefab in SetUp is its world
    // position too.
    EXPECT_EQ(made.result->transform()->position(), Vector3(1, 2, 3));
    EXPECT_EQ(made.result->transform()->parent(), nullptr);
    EXPECT_EQ(res.InstantiateAsync("nowhere").result, nullptr);
}

TEST_F(ResourcesTest, UnloadingIsRecordedAndUnloadedAssetsReadGone) {
    res.UnloadUnusedAssets();
    res.UnloadUnusedAssets();
    EXPECT_EQ(res.unloadUnusedCalls(), 2);
    Ref<Catalogue> cached(res.Load<Catalogue>("VehiclesList"));
    catalogue.reset();  // the registry holds the last reference
    EXPECT_TRUE(cached);
    EXPECT_TRUE(res.UnloadAsset("VehiclesList"));
    EXPECT_FALSE(cached);
    // The first unload removed the entry, so a repeat has nothing to release and reports false.
    EXPECT_FALSE(res.UnloadAsset("VehiclesList"));
    EXPECT_FALSE(res.UnloadAsset("Cars/Car0"));  // prefabs belong to the World
}

}  // namespace
}  // namespace engine
