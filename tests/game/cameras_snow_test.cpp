// Snowfall cells: the 3 x 3 grid around the target, recycled (never made or destroyed) as the
// target moves, the half-cell hold rule, the one-cell recycling rule and the missing template.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/particle_system.h"
#include "game/cameras/snow_system.h"

namespace game::testing {
namespace {

using engine::GameObject;
using engine::Vector3;

class SnowTest : public ::testing::Test {
protected:
    // The scope refers to the world, so it is declared after it and is destroyed before it.
    engine::World world;
    engine::World::Scope scope{world};
    GameObject* target = nullptr;
    engine::ParticleSystem* cellTemplate = nullptr;
    SnowSystem* snow = nullptr;

    // The step at the end lets the snow system start, so cells exist on return when a template was
    // given. Without one, cellTemplate is still created, and a test can hand it over later.
    void Build(bool withTemplate = true, bool followHeight = false) {
        GameObject* t = world.CreateAsset("SnowCell");
        cellTemplate = t->AddComponent<engine::ParticleSystem>();
        target = world.CreateObject("Camera");
        snow = world.CreateObject("Snow")->AddComponent<SnowSystem>();
        if (withTemplate) snow->ParticleSnowEffect = cellTemplate;
        snow->Target = target;
        snow->IsHeightTarget = followHeight;
        world.Step();
    }

    // Snapshots are keyed by the cell object and not by its index, so they follow each cell
    // wherever it goes. Moved looks up the same keys in the second snapshot, and at() throws if a
    // cell has been replaced.
    std::map<const GameObject*, Vector3> Positions() const {
        std::map<const GameObject*, Vector3> out;
        for (auto& c : snow->Snows)
            out[c.get()] = c->transform()->position();
        return out;
    }
    // How many cells changed place between two snapshots.
    static int Moved(const std::map<const GameObject*, Vector3>& a,
                     const std::map<const GameObject*, Vector3>& b) {
        int n = 0;
        for (auto& [cell, p] : a)
            if (b.at(cell) != p) ++n;
        return n;
    }
    void MoveTarget(Vector3 p) {
        target->transform()->set_position(p);
        world.Step();  // at least one physics step
        world.Step();
    }
    // Every slot of the 3 x 3 square around `c` holds exactly one cell.
    bool RegularAround(Vector3 c) const {
        // Cells are 30 units apart, and a count other than one catches both a gap and two cells in
        // one place. The height is ignored. Exact comparison works because the tests use
        // whole-number positions.
        for (int i = -1; i <= 1; ++i)
            for (int j = -1; j <= 1; ++j) {
                Vector3 slot{c.x + 30.0f * i, 0.0f, c.z + 30.0f * j};
                int n = 0;
                for (auto& cell : snow->Snows) {
                    Vector3 p = cell->transform()->position();
                    if (p.x == slot.x && p.z == slot.z) ++n;
                }
                if (n != 1) return false;
            }
        return true;
    }
};

TEST_F(SnowTest, StartBuildsNineCellsAroundTheTargetFromTheTemplate) {
    Build();
    ASSERT_EQ(snow->Snows.size(), 9u);
    EXPECT_TRUE(RegularAround({0, 0, 0}));
    // With x as the outer loop and z as the inner one, the middle of three by three is index 1 * 3
    // + 1 = 4.
    EXPECT_EQ(snow->CenterCell.get(), snow->Snows[4].get());
    for (auto& cell : snow->Snows) {
        auto* ps = cell->GetComponent<engine::ParticleSystem>();
        ASSERT_NE(ps, nullptr);
        // The rate is the quantity times 5000: the default 0.2 gives 1000 per second.
        EXPECT_FLOAT_EQ(ps->emission.rateOverTime, 0.2f * 5000.0f);
        EXPECT_EQ(ps->shape.scale, Vector3(30.0f, 2.0f, 30.0f));
        EXPECT_TRUE(ps->isPlaying());
        EXPECT_EQ(cell->transform()->position().y, 30.0f);
    }
    // Cell order: x outer, z inner.
    EXPECT_EQ(snow->Snows[0]->transform()->position(), Vector3(-30.0f, 30.0f, -30.0f));
    EXPECT_EQ(snow->Snows[1]->transform()->position(), Vector3(-30.0f, 30.0f, 0.0f));
}

// moved is the number of cells that change place, and recentred tells whether another cell becomes
// the centre.
struct StepCase {
    const char* name;
    Vector3 to;
    int moved;
    bool recentred;
};

class SnowSteps : public SnowTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(SnowSteps, MovingTheTargetRecyclesOnlyTheCellsThatFellBehind) {
    Build();
    // The object count is taken after the cells are built, so a cell made or destroyed by the move
    // would show up in it.
    const size_t objects = world.objectCount();
    const auto before = Positions();
    GameObject* centre = snow->CenterCell.get();
    MoveTarget(GetParam().to);
    EXPECT_EQ(Moved(before, Positions()), GetParam().moved);
    EXPECT_EQ(snow->CenterCell.get() != centre, GetParam().recentred);
    EXPECT_EQ(world.objectCount(), objects) << "no cell is made or destroyed";
    EXPECT_EQ(snow->Snows.size(), 9u);
    EXPECT_TRUE(snow->CenterCell->transform()->position().x == 0.0f || GetParam().recentred);
}

// Exactly 15, half a cell, still holds the centre; 15.5 moves it to x = 30. The column at -30 is
// then 60 away and moves, which makes three cells. On the diagonal the centre goes to (30, 30),
// the four cells with x and z of 0 or 30 stay, and the other five move. Height plays no part.
INSTANTIATE_TEST_SUITE_P(
    Cells, SnowSteps,
    ::testing::Values(StepCase{"half a cell in x stays inside", {15.0f, 0, 0}, 0, false},
                      StepCase{"half a cell in z stays inside", {0, 0, -15.0f}, 0, false},
                      StepCase{"past half a cell in +x", {15.5f, 0, 0}, 3, true},
                      StepCase{"past half a cell in -z", {0, 0, -16.0f}, 3, true},
                      StepCase{"diagonal", {16.0f, 0, 16.0f}, 5, true},
                      StepCase{"straight up", {0, 500.0f, 0}, 0, false}),
    [](const auto& info) {
        // Test names may hold only letters, digits and underscores, so all other characters are
        // replaced. Names must also stay unique: two cases that differ only in a plus or minus
        // sign would become the same name. The cast is needed because isalnum is undefined for
        // negative char values.
        std::string n;
        for (char c : std::string(info.param.name))
            n += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return n;
    });

TEST_F(SnowTest, OneStepInPlusXMovesTheMinusXColumnAheadAndKeepsTheNeighbourOneCellAway) {
    Build();
    // The columns are collected before the move, because afterwards a cell's position no longer
    // tells where it came from.
    std::vector<GameObject*> minusX, zeroX;
    for (auto& c : snow->Snows) {
        if (c->transform()->position().x == -30.0f) minusX.push_back(c.get());
        if (c->transform()->position().x == 0.0f) zeroX.push_back(c.get());
    }
    std::vector<int> played;
    for (GameObject* c : minusX)
        played.push_back(c->GetComponent<engine::ParticleSystem>()->playCount());
    // 20 is past the half cell of 15, so the centre moves to x = 30. The column at 0 is then
    // exactly 30 away; recycling needs more than one cell, so it stays, while the column at -30
    // jumps ahead to 60.
    MoveTarget({20.0f, 0, 0});
    EXPECT_EQ(snow->CenterCell->transform()->position().x, 30.0f);
    for (GameObject* c : minusX)
        EXPECT_EQ(c->transform()->position().x, 60.0f);
    for (GameObject* c : zeroX)  // exactly one cell from the new centre: stays
        EXPECT_EQ(c->transform()->position().x, 0.0f);
    EXPECT_TRUE(RegularAround({30.0f, 0, 0}));
    // Each moved cell's emitter restarted at its new place.
    for (size_t i = 0; i < minusX.size(); ++i)
        EXPECT_EQ(minusX[i]->GetComponent<engine::ParticleSystem>()->playCount(), played[i] + 1);
}

TEST_F(SnowTest, ATargetOffTheGridTakesTheCentreCellWithIt) {
    Build();
    // No cell lies near the new place, so there is no neighbour to become the centre and the old
    // centre cell is put on the target itself. The grid is no longer aligned to multiples of 30
    // from the origin. RegularAround does not look at the height, so only the centre's y is
    // checked.
    MoveTarget({500.0f, 7.0f, -200.0f});
    GameObject* centre = snow->CenterCell.get();
    EXPECT_EQ(centre->transform()->position(), Vector3(500.0f, 7.0f, -200.0f)) << "y included";
    // Every other cell was more than a cell away and fills the slots around it.
    EXPECT_TRUE(RegularAround({500.0f, 0, -200.0f}));
}

TEST_F(SnowTest, FollowingTheHeightLiftsEveryCellWithoutRecentring) {
    Build(true, true);
    const auto before = Positions();
    // Cells hang 30 above the target, so a target at 100 puts them at 130. As x and z are
    // unchanged, no cell may change its slot.
    MoveTarget({0, 100.0f, 0});
    for (auto& [cell, p] : before) {
        Vector3 now = cell->transform()->position();
        EXPECT_EQ(now.x, p.x);
        EXPECT_EQ(now.z, p.z);
        EXPECT_EQ(now.y, 130.0f);
    }
}

TEST_F(SnowTest, WithoutATemplateItStaysIdleAndSaysSoOnce) {
    engine::LogCapture cap(world.log());
    Build(false);
    // Twenty frames show that the message is given once and not on each frame. The missing
    // template is not final: the cells are built within a few frames of SetSnowEffect.
    world.StepFrames(20);
    EXPECT_TRUE(snow->Snows.empty());
    EXPECT_EQ(cap.Count("no particle template"), 1);
    snow->SetSnowEffect(cellTemplate);
    world.StepFrames(3);
    EXPECT_EQ(snow->Snows.size(), 9u);
}

TEST_F(SnowTest, ADestroyedTargetIsAbsentAndNothingMoves) {
    Build();
    const auto before = Positions();
    world.Destroy(target);
    world.StepFrames(10);
    // The target reads as absent once its object is destroyed, so the system has to test it before
    // using its position. The cells stay where they were.
    EXPECT_FALSE(snow->Target);
    EXPECT_EQ(Moved(before, Positions()), 0);
}

TEST_F(SnowTest, NoCellWithoutATargetUntilOneIsSet) {
    Build();
    snow->RestartSnow();
    // The target is cleared before the next frame, so the cells dropped by RestartSnow cannot be
    // rebuilt around it in the meantime.
    snow->Target = nullptr;
    world.StepFrames(5);
    EXPECT_TRUE(snow->Snows.empty());
    snow->Target = target;
    world.StepFrames(3);
    EXPECT_EQ(snow->Snows.size(), 9u);
}

TEST_F(SnowTest, QuantityIsClampedAndTakesEffectOnlyAfterARestart) {
    Build();
    for (auto [in, out] : std::vector<std::pair<float, float>>{
             {0.5f, 0.5f}, {1.5f, 1.0f}, {-2.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 0.0f}}) {
        // Values are held to the range 0 to 1, both ends included. The loop ends at 0, so the
        // quantity is set again before the restart check.
        snow->SetQuantity(in);
        EXPECT_EQ(snow->Quantity, out) << in;
    }
    snow->SetQuantity(0.5f);
    world.StepFrames(3);
    // The rate is given to the emitters when the cells are built, so it stays at the default 0.2 *
    // 5000 = 1000 although Quantity is already 0.5. The rebuilt cells have 0.5 * 5000 = 2500.
    EXPECT_FLOAT_EQ(snow->Snows[0]->GetComponent<engine::ParticleSystem>()->emission.rateOverTime,
                    1000.0f);
    snow->RestartSnow();
    world.StepFrames(3);
    ASSERT_EQ(snow->Snows.size(), 9u);
    EXPECT_FLOAT_EQ(snow->Snows[0]->GetComponent<engine::ParticleSystem>()->emission.rateOverTime,
                    2500.0f);
}

}  // namespace
}  // namespace game::testing
