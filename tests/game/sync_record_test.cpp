/*
 * Checks what a car's state record holds when written and what a copy does with it when read,
 * without a network session. Most tests spawn a car, write a record or build one by hand, feed it
 * to SerializeState with a chosen age, and then look at the body, the target pose and the measured
 * gaps. Reading sets the target and the gaps, and EaseRemoteCopy then closes them step by step, so
 * tests of movement read first and ease afterwards. The fixture's world supplies the clock that
 * ages are counted from.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/math/math.h"
#include "game/sync/car_state_sync.h"
#include "net/bridge/network.h"
#include "net/stream.h"
#include "sync_fixture.h"

namespace game {
namespace {

using engine::Quaternion;
using engine::Vector3;

// One World with two plain (not networked) copies of the test car: the record is written by
// one and read by the other by calling the stream callback directly. Without a connection the
// physics-step part of the component does nothing, so tests drive the easing themselves.
class CarStateRecord : public ::testing::Test {
protected:
    // The scope is built from the world, so it has to be declared after it. Members are destroyed
    // in reverse order, which ends the scope while the world still exists.
    engine::World world;
    engine::World::Scope scope{world};
    engine::GameObject* prefab = nullptr;

    void SetUp() override { prefab = testing::BuildSyncCarPrefab(world); }

    // The edit callback runs between Instantiate and the step that calls Start, so switches it
    // sets, or a controller it removes, are already in place when the component starts. The step
    // runs the whole world, including cars spawned earlier in the same test.
    CarStateSync* Spawn(Vector3 pos = {}, Quaternion rot = Quaternion::identity(),
                        const std::function<void(CarStateSync&)>& edit = {}) {
        engine::GameObject* go = world.Instantiate(prefab, pos, rot);
        auto* s = go->GetComponent<CarStateSync>();
        if (edit) edit(*s);
        world.Step();  // Start
        return s;
    }

    // A default-constructed stream collects what SerializeState sends, while one built from a
    // record hands its items out, so the same callback serves both directions.
    static net::Args Write(CarStateSync& s) {
        net::Stream stream;
        s.SerializeState(stream, net::MessageInfo{1, 0.0, 0});
        return stream.TakeWritten();
    }
    double Now() { return net::Network::Of(world).Time(); }
    // Reads a record that the server stamped `age` seconds ago.
    void Read(CarStateSync& s, const net::Args& record, double age = 0.0) {
        net::Stream stream(record);
        // The sender number 2 turns up in the log line that the malformed-record test looks for.
        // The timestamp is the present minus the age, so a negative age gives a record stamped in
        // the future.
        s.SerializeState(stream, net::MessageInfo{2, Now() - age, 0});
    }

    // Without velocities the record has nine items: seven bytes, position and rotation. The bytes
    // run throttle, brake, steer, handbrake, clutch, gear, flags; steer 128 is centred, and flags
    // 1 means direction 1 with no gear change. Velocities are appended in the order given, linear
    // first and then angular, and a car with both switches on needs both.
    static net::Args Record(Vector3 pos, Quaternion rot,
                            const std::vector<Vector3>& velocities = {}, std::uint8_t gas = 0,
                            std::uint8_t steer = 128) {
        net::Args a = {net::Value(gas),
                       net::Value(std::uint8_t{0}),
                       net::Value(steer),
                       net::Value(std::uint8_t{0}),
                       net::Value(std::uint8_t{0}),
                       net::Value(std::uint8_t{0}),
                       net::Value(std::uint8_t{1}),
                       net::Value(pos),
                       net::Value(rot)};
        for (Vector3 v : velocities)
            a.push_back(net::Value(v));
        return a;
    }
    static std::uint8_t Byte(const net::Args& a, size_t i) { return a.at(i).Or<std::uint8_t>(0); }
};

// The tolerance holds for each axis separately, not for the length of the difference.
void ExpectNear(Vector3 a, Vector3 b, float eps, const std::string& what = {}) {
    EXPECT_NEAR(a.x, b.x, eps) << what;
    EXPECT_NEAR(a.y, b.y, eps) << what;
    EXPECT_NEAR(a.z, b.z, eps) << what;
}

TEST_F(CarStateRecord, WritesSevenBytesThenPoseThenTheEnabledVelocities) {
    struct Case {
        bool velocity, angular;
        size_t items;
    };
    // The size is nine fixed items plus one for each enabled velocity: 11 with both, 10 with
    // either one, 9 with neither.
    for (Case c : {Case{true, true, 11}, Case{false, false, 9}, Case{true, false, 10},
                   Case{false, true, 10}}) {
        CarStateSync* s = Spawn({1, 2, 3}, Quaternion::Euler(0, 30, 0), [&](CarStateSync& x) {
            x.synchronizeVelocity = c.velocity;
            x.synchronizeAngularVelocity = c.angular;
        });
        s->rb->velocity = {4, 5, 6};
        s->rb->angularVelocity = {0.1f, 0.2f, 0.3f};
        net::Args a = Write(*s);
        // A fatal check, because the lines below index into the record and must not run on a short
        // one.
        ASSERT_EQ(a.size(), c.items);
        for (size_t i = 0; i < 7; ++i)
            EXPECT_TRUE(a[i].Is<std::uint8_t>()) << "item " << i + 1;
        ASSERT_TRUE(a[7].Is<Vector3>());
        ASSERT_TRUE(a[8].Is<Quaternion>());
        ExpectNear(*a[7].As<Vector3>(), s->rb->position(), 1e-6f);
        EXPECT_EQ(*a[8].As<Quaternion>(), s->rb->rotation());
        // The index moves on only past velocities that are present. Angular velocity is therefore
        // item 9 when it is sent alone and item 10 when linear velocity comes before it.
        size_t next = 9;
        if (c.velocity) {
            EXPECT_EQ(*a.at(next++).As<Vector3>(), (Vector3{4, 5, 6}));
        }
        if (c.angular) {
            EXPECT_EQ(*a.at(next++).As<Vector3>(), (Vector3{0.1f, 0.2f, 0.3f}));
        }
        // The count the component expects has to follow the same two switches as the writer, or
        // cars with equal settings would disagree about the length of a record.
        EXPECT_EQ(static_cast<int>(a.size()), s->ExpectedItemCount());
    }
}

TEST_F(CarStateRecord, PacksInputsGearAndFlags) {
    struct Case {
        float throttle, brake, steer, handbrake, clutch;
        int gear, direction;
        bool shifting;
        std::uint8_t bytes[7];
    };
    // Pedals are scaled by 255 and rounded: brake 0.25 gives 63.75 and so 64. Steer is first moved
    // from -1..1 to 0..1, so -1 becomes 0 and 1 becomes 255. The gear keeps its low eight bits:
    // 260 becomes 4 and -1 becomes 255. In the flags, bit 0 is set for direction 1 and clear for 0
    // and -1, and bit 1 marks a gear change.
    const Case cases[] = {
        // A centred steer is 127.5, which rounds to the even 128.
        {0.5f, 0.0f, 0.0f, 0.0f, 0.0f, 2, 1, false, {128, 0, 128, 0, 0, 2, 0b01}},
        {1.0f, 1.0f, -1.0f, 1.0f, 1.0f, 260, 1, true, {255, 255, 0, 255, 255, 4, 0b11}},
        {0.0f, 0.25f, 1.0f, 0.0f, 0.5f, 3, -1, false, {0, 64, 255, 0, 128, 3, 0b00}},
        {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, -1, 0, true, {0, 0, 128, 0, 0, 255, 0b10}},
    };
    CarStateSync* s = Spawn();
    for (const Case& c : cases) {
        auto& car = *s->carController;
        car.throttleInput = c.throttle;
        car.brakeInput = c.brake;
        car.steerInput = c.steer;
        car.handbrakeInput = c.handbrake;
        car.clutchInput = c.clutch;
        car.currentGear = c.gear;
        car.direction = c.direction;
        car.changingGear = c.shifting;
        // Taken before each write, because the cached byte belongs to the last state read or
        // seeded by Start and not to the controller values set just above.
        const std::uint8_t gasBefore = s->gasInput.value;
        net::Args a = Write(*s);
        for (size_t i = 0; i < 7; ++i)
            EXPECT_EQ(Byte(a, i), c.bytes[i]) << "item " << i + 1 << ", gear " << c.gear;
        // Writing leaves the cached bytes alone.
        EXPECT_EQ(s->gasInput.value, gasBefore);
    }
}

TEST_F(CarStateRecord, BadInputsAreClampedAndStillStreamed) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    CarStateSync* s = Spawn();
    auto& car = *s->carController;
    car.throttleInput = nan;
    car.brakeInput = 2.0f;
    car.steerInput = -3.0f;
    car.handbrakeInput = -1.0f;
    car.clutchInput = std::numeric_limits<float>::infinity();
    net::Args a;
    ASSERT_NO_THROW(a = Write(*s));
    // Both velocities are on by default, so a full record has 11 items. Bad inputs must not
    // shorten it, since a receiver drops a record of the wrong length.
    ASSERT_EQ(a.size(), 11u);
    EXPECT_EQ(Byte(a, 0), 0);    // NaN taken as 0
    EXPECT_EQ(Byte(a, 1), 255);  // clamped to 1
    EXPECT_EQ(Byte(a, 2), 0);    // clamped to full left
    // A negative pedal ends at 0 and an infinite one at 255, the two ends of the 0..1 range after
    // scaling.
    EXPECT_EQ(Byte(a, 3), 0);
    EXPECT_EQ(Byte(a, 4), 255);
    // NaN counts as 0 here too, but 0 is the middle of the steer range: (0 + 1) / 2 * 255 = 127.5,
    // which rounds to 128 and not to byte 0.
    car.steerInput = nan;
    EXPECT_EQ(Byte(Write(*s), 2), 128);  // NaN steer is centred
}

TEST_F(CarStateRecord, WithoutAControllerNothingIsWrittenOrRead) {
    CarStateSync* s =
        Spawn({}, Quaternion::identity(), [](CarStateSync& x) { x.carController = nullptr; });
    EXPECT_TRUE(Write(*s).empty());
    // This record is well formed, with throttle 200 and a position 50 units off, far enough to
    // snap. If it were read at all, the throttle byte or the body would show it. Skipping it does
    // not count as dropping it.
    Read(*s, Record({50, 0, 0}, Quaternion::identity(), {{1, 0, 0}, {0, 0, 0}}, 200));
    EXPECT_EQ(s->gasInput.value, 0);
    EXPECT_EQ(s->rb->position(), Vector3::zero());
    EXPECT_EQ(s->droppedRecords(), 0);
}

// Sender and receiver of one car: what the owner's controller holds is what the copy's
// controller gets.
TEST_F(CarStateRecord, InputsArriveOnTheCopysController) {
    struct Case {
        float steer, throttle;
        int direction;
        bool shifting;
        float steerArrives, throttleArrives;
        int directionArrives;
    };
    // Steer byte b arrives as 2 * b / 255 - 1 and a pedal byte as b / 255. Direction travels as a
    // single bit, so the 0 in the last case cannot be told from -1 and arrives as -1.
    const Case cases[] = {
        {0.0f, 0.5f, 1, false, 2.0f * 128.0f / 255.0f - 1.0f, 128.0f / 255.0f, 1},
        {-1.0f, 1.0f, -1, true, -1.0f, 1.0f, -1},
        {1.0f, 0.0f, 0, false, 1.0f, 0.0f, -1},
    };
    // Both cars live through all the cases, so every case has to replace what the one before it
    // left in the copy's controller.
    CarStateSync* owner = Spawn();
    CarStateSync* copy = Spawn();
    for (const Case& c : cases) {
        auto& o = *owner->carController;
        o.steerInput = c.steer;
        o.throttleInput = c.throttle;
        o.direction = c.direction;
        o.changingGear = c.shifting;
        // 260 does not fit in a byte; it leaves as 4 and stays 4 on the copy.
        o.currentGear = 260;
        Read(*copy, Write(*owner));
        EXPECT_EQ(copy->droppedRecords(), 0);
        // Steer moves towards the received value by a fixed part of the gap at each call, so one
        // call would not be enough. The other inputs are set outright.
        for (int i = 0; i < 10; ++i)
            copy->EaseRemoteCopy(15);
        auto& r = *copy->carController;
        EXPECT_FLOAT_EQ(r.steerInput, c.steerArrives) << "steer " << c.steer;
        EXPECT_FLOAT_EQ(r.throttleInput, c.throttleArrives);
        EXPECT_EQ(r.direction, c.directionArrives);
        EXPECT_EQ(r.changingGear, c.shifting);
        EXPECT_EQ(r.currentGear, 4);
    }
    // The centred steer arrives as +1/255.
    EXPECT_NEAR(2.0f * 128.0f / 255.0f - 1.0f, 1.0f / 255.0f, 1e-6f);
}

TEST_F(CarStateRecord, SnapsOnlyBeyondTheDistanceAndAngle) {
    // Lengths measured by the same rule as the snap test.
    struct Case {
        float gap;
        bool snaps;
    };
    // The limit itself, 8 units, does not snap, while 8.01 does. The other two cases lie well to
    // either side.
    for (Case c : {Case{8.0f, false}, Case{8.01f, true}, Case{7.0f, false}, Case{30.0f, true}}) {
        CarStateSync* s = Spawn({}, Quaternion::identity(), [](CarStateSync& x) {
            x.synchronizeVelocity = x.synchronizeAngularVelocity = false;
        });
        // Makes sure the distance function returns the gap exactly, so that rounding cannot push
        // the 8.0 case over the limit.
        ASSERT_EQ(Vector3::Distance(Vector3::zero(), {c.gap, 0, 0}), c.gap);
        Read(*s, Record({c.gap, 0, 0}, Quaternion::identity()));
        EXPECT_EQ(s->rb->position(), (c.snaps ? Vector3{c.gap, 0, 0} : Vector3::zero())) << c.gap;
        // The target takes the received position whether or not the body snapped to it.
        EXPECT_EQ(s->networkPlayerPos, (Vector3{c.gap, 0, 0}));
    }
    // A rotation whose gap by the angle rule is exactly 100 degrees, and the next one above.
    float w = std::cos(50.0f * engine::Mathf::Deg2Rad);
    auto gapOf = [](float w_) {
        return Quaternion::Angle(Quaternion::identity(), {0, std::sqrt(1 - w_ * w_), 0, w_});
    };
    // Moves w one representable float at a time: towards 1 when the measured angle is too large,
    // towards 0 when it is too small. The loop gives up after 1000 tries, and the assertion after
    // it catches a search that missed.
    for (int i = 0; i < 1000 && gapOf(w) != 100.0f; ++i)
        w = std::nextafter(w, gapOf(w) > 100.0f ? 1.0f : 0.0f);
    ASSERT_EQ(gapOf(w), 100.0f);
    // Lowering w widens the angle, so this stops at the first float whose measured gap exceeds 100
    // degrees. The pair w and wAbove then brackets the limit as tightly as floats allow.
    float wAbove = w;
    while (gapOf(wAbove) <= 100.0f)
        wAbove = std::nextafter(wAbove, 0.0f);
    struct RotCase {
        float w;
        bool snaps;
    };
    for (RotCase c : {RotCase{w, false}, RotCase{wAbove, true},
                      RotCase{std::cos(75.0f * engine::Mathf::Deg2Rad), true}}) {
        CarStateSync* s = Spawn({}, Quaternion::identity(), [](CarStateSync& x) {
            x.synchronizeVelocity = x.synchronizeAngularVelocity = false;
        });
        Quaternion target{0, std::sqrt(1 - c.w * c.w), 0, c.w};
        Read(*s, Record({}, target));
        const Quaternion expected = c.snaps ? target : Quaternion::identity();
        const Quaternion got = s->rb->rotation();
        // Compared component by component, so a rotation that is merely close to the expected one
        // does not pass.
        EXPECT_TRUE(got.x == expected.x && got.y == expected.y && got.z == expected.z &&
                    got.w == expected.w)
            << "gap " << gapOf(c.w);
    }
    // Snapping switched off.
    CarStateSync* s = Spawn({}, Quaternion::identity(), [](CarStateSync& x) {
        x.teleportEnabled = false;
        x.synchronizeVelocity = x.synchronizeAngularVelocity = false;
    });
    // 100 units and 180 degrees are both far past the limits, so only the switch can be holding
    // the body in place.
    Read(*s, Record({100, 0, 0}, Quaternion::Euler(0, 180, 0)));
    EXPECT_EQ(s->rb->position(), Vector3::zero());
    EXPECT_EQ(s->rb->rotation(), Quaternion::identity());
}

TEST_F(CarStateRecord, ExtrapolatesOverTheRecordsAgeWithABoundedLag) {
    struct Case {
        double age;
        float lagUsed;
    };
    // A record from the future (a clock estimate ahead) counts by its absolute age.
    for (Case c : {Case{0.1, 0.1f}, Case{-0.1, 0.1f}, Case{0.0, 0.0f},
                   Case{5.0, CarStateSync::kMaxLagSeconds}}) {
        CarStateSync* s = Spawn();
        Read(*s, Record({1, 0, 0}, Quaternion::identity(), {{10, 0, 0}, {0, 0, 0}}));
        // Cleared by hand so that the velocity checked below can have come only from the second
        // record.
        s->rb->velocity = {};  // measured afresh from the next record
        Read(*s, Record({1, 0, 0}, Quaternion::identity(), {{10, 0, 0}, {0, 0, 0}}), c.age);
        EXPECT_EQ(s->rb->velocity, (Vector3{10, 0, 0}));
        // The target is the received position plus velocity times lag: an age of 0.1 s gives 1 +
        // 10 * 0.1 = 2. The 5 s record is extrapolated over kMaxLagSeconds and no further.
        ExpectNear(s->networkPlayerPos, {1 + 10 * c.lagUsed, 0, 0}, 1e-4f, std::to_string(c.age));
        // The body is still at the origin, as nothing eased it, so the gap is the target's whole
        // distance from there.
        EXPECT_NEAR(s->distance, 1 + 10 * c.lagUsed, 1e-4f);
        EXPECT_EQ(s->angle, 0.0f);
    }
}

TEST_F(CarStateRecord, AngularVelocityInRadiansTurnsTheTargetInDegrees) {
    CarStateSync* s = Spawn();
    const Quaternion received = Quaternion::Euler(0, 20, 0);
    // 1 rad/s about the vertical for 0.1 s is 5.73 degrees.
    Read(*s, Record({}, received, {{0, 0, 0}, {0, 1, 0}}), 0.1);
    EXPECT_EQ(s->rb->angularVelocity, (Vector3{0, 1, 0}));
    const float turnDeg = 0.1f * engine::Mathf::Rad2Deg;
    EXPECT_NEAR(Quaternion::Angle(s->networkPlayerRot, Quaternion::Euler(0, 20 + turnDeg, 0)), 0,
                0.05f);
    EXPECT_NEAR(s->networkPlayerRot.eulerAngles().y, 20 + turnDeg, 0.05f);
    // The body still has the identity rotation, so the gap is the received 20 degrees plus the
    // 5.73 of the turn.
    EXPECT_NEAR(s->angle, 20 + turnDeg, 0.05f);
    // The one place of the conversion.
    EXPECT_NEAR(Quaternion::Angle(CarStateSync::TurnOverLag({0, 0, 2}, 0.25f),
                                  Quaternion::Euler(0, 0, 0.5f * engine::Mathf::Rad2Deg)),
                0, 0.05f);
}

TEST_F(CarStateRecord, NearlyEqualRotationsCountAsNoGap) {
    CarStateSync* s = Spawn();
    // |dot| above 1 - 1e-6 is no angle at all, even though the rotations differ.
    const Quaternion q = Quaternion::AngleAxis(0.1f, {0, 1, 0});
    ASSERT_GT(std::fabs(Quaternion::Dot(q, Quaternion::identity())), 1.0f - 1e-6f);
    // Guards against q having rounded to the identity, which would make the zero angle prove
    // nothing.
    ASSERT_NE(q.y, 0.0f);
    Read(*s, Record({}, q, {{0, 0, 0}, {0, 0, 0}}));
    EXPECT_EQ(s->angle, 0.0f);
    const Quaternion far = Quaternion::AngleAxis(1.0f, {0, 1, 0});
    Read(*s, Record({}, far, {{0, 0, 0}, {0, 0, 0}}));
    EXPECT_NEAR(s->angle, 1.0f, 0.01f);
}

TEST_F(CarStateRecord, AMalformedRecordIsDroppedWholeWithALogLine) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Throttle, position and both velocities all differ from a fresh car's values, so any part of
    // a spoiled record that slipped through would show in the checks below.
    const net::Args good = Record({3, 0, 0}, Quaternion::identity(), {{1, 0, 0}, {0, 1, 0}}, 200);
    struct Case {
        std::string what;
        std::function<void(net::Args&)> spoil;
    };
    // Each case spoils one thing: the item count, an item's type or a value. Types must match
    // exactly: an int of 200 is refused although it would fit in a byte.
    const std::vector<Case> cases = {
        {"no velocities", [](net::Args& a) { a.resize(9); }},
        {"one velocity short", [](net::Args& a) { a.pop_back(); }},
        {"an extra item", [](net::Args& a) { a.push_back(net::Value(std::uint8_t{1})); }},
        {"empty", [](net::Args& a) { a.clear(); }},
        {"throttle as int", [](net::Args& a) { a[0] = net::Value(std::int32_t{200}); }},
        {"steer as float", [](net::Args& a) { a[2] = net::Value(0.5f); }},
        {"flags as bool", [](net::Args& a) { a[6] = net::Value(true); }},
        {"position as rotation", [](net::Args& a) { a[7] = net::Value(Quaternion::identity()); }},
        {"rotation as position", [](net::Args& a) { a[8] = net::Value(Vector3{}); }},
        {"NaN position",
         [&](net::Args& a) {
             a[7] = net::Value(Vector3{nan, 0, 0});
         }},
        {"huge position",
         [](net::Args& a) {
             // 1e30 is a finite float, so this one is caught by a limit on size and not by a test
             // for NaN or infinity.
             a[7] = net::Value(Vector3{0, 1e30f, 0});
         }},
        {"zero rotation",
         [](net::Args& a) {
             // All four components are zero, so the length is zero and it cannot be normalized
             // into a rotation.
             a[8] = net::Value(Quaternion{0, 0, 0, 0});
         }},
        {"NaN rotation",
         [&](net::Args& a) {
             a[8] = net::Value(Quaternion{0, nan, 0, 1});
         }},
        {"infinite velocity",
         [&](net::Args& a) {
             a[9] = net::Value(Vector3{inf, 0, 0});
         }},
        {"NaN angular velocity",
         [&](net::Args& a) {
             a[10] = net::Value(Vector3{0, nan, 0});
         }},
        {"velocity as float", [](net::Args& a) { a[9] = net::Value(1.0f); }},
    };
    for (const Case& c : cases) {
        // A new car for each case, so the drop count starts from 0 and nothing remains of the good
        // record read at the end of the previous case.
        CarStateSync* s = Spawn({}, Quaternion::identity());
        engine::LogCapture cap(world.log());
        net::Args bad = good;
        c.spoil(bad);
        Read(*s, bad);
        EXPECT_EQ(s->droppedRecords(), 1) << c.what;
        EXPECT_TRUE(cap.Contains("dropped a record from player 2")) << c.what;
        // Nothing of it was applied.
        EXPECT_EQ(s->gasInput.value, 0) << c.what;
        // The fault may sit in the very last item, as with the angular velocity, yet the earlier
        // items must not have been applied. The whole record has to be checked before any of it is
        // used.
        EXPECT_EQ(s->networkPlayerPos, Vector3::zero()) << c.what;
        EXPECT_EQ(s->rb->velocity, Vector3::zero()) << c.what;
        EXPECT_EQ(s->rb->angularVelocity, Vector3::zero()) << c.what;
        EXPECT_EQ(s->distance, 0.0f) << c.what;
        // The good record still reads afterwards.
        Read(*s, good);
        EXPECT_EQ(s->gasInput.value, 200) << c.what;
        EXPECT_EQ(s->droppedRecords(), 1) << c.what;
    }
}

TEST_F(CarStateRecord, RepeatedBadRecordsAreLoggedSparingly) {
    CarStateSync* s = Spawn();
    engine::LogCapture cap(world.log());
    for (int i = 0; i < 100; ++i)
        Read(*s, net::Args{net::Value(std::uint8_t{1})});
    // Every drop is counted even when it is not logged. The next log line would come at 128,
    // beyond this loop.
    EXPECT_EQ(s->droppedRecords(), 100);
    // At 1, 2, 4, 8, 16, 32 and 64.
    EXPECT_EQ(cap.Count("dropped a record"), 7);
}

TEST_F(CarStateRecord, EasingTakesConstantFractionsOfTheMeasuredGaps) {
    CarStateSync* s = Spawn();
    const int rate = 15;
    const float fixedStep = world.fixedDeltaTime();
    // Target 3 units ahead and turned 30 degrees, steer full right from centre.
    Read(*s, Record({3, 0, 0}, Quaternion::Euler(0, 30, 0), {{0, 0, 0}, {0, 0, 0}}, 0, 255));
    ASSERT_FLOAT_EQ(s->distance, 3.0f);
    ASSERT_NEAR(s->angle, 30.0f, 1e-3f);
    ASSERT_FLOAT_EQ(s->steerDiff, 1.0f);
    // The steer step is the gap times 1/rate, scaled by how many physics steps fit between two
    // records. With a fixed step of 0.02 s, for example, that is 1/15 * 3.33, about 0.22 per call.
    const float steerStep = 1.0f * (1.0f / rate) * ((1.0f / rate) / fixedStep);
    s->EaseRemoteCopy(rate);
    // One call covers a fifteenth of each gap: 3 / 15 = 0.2 units and 30 / 15 = 2 degrees.
    ExpectNear(s->rb->position(), {3.0f / rate, 0, 0}, 1e-5f);
    EXPECT_NEAR(Quaternion::Angle(s->rb->rotation(), Quaternion::identity()), 30.0f / rate, 1e-2f);
    EXPECT_FLOAT_EQ(s->carController->steerInput, steerStep);
    // The step stays the same until the next record, and the target is reached, not passed.
    for (int i = 1; i < rate - 1; ++i)
        s->EaseRemoteCopy(rate);
    // Fourteen calls so far, counting the one before the loop: 3 * 14 / 15 = 2.8 units.
    ExpectNear(s->rb->position(), {3.0f * (rate - 1) / rate, 0, 0}, 1e-4f);
    // The fifteenth call closes the gap, and the sixteenth shows that the body stops at the
    // target.
    s->EaseRemoteCopy(rate);
    s->EaseRemoteCopy(rate);
    ExpectNear(s->rb->position(), {3, 0, 0}, 1e-5f);
    EXPECT_NEAR(Quaternion::Angle(s->rb->rotation(), Quaternion::Euler(0, 30, 0)), 0, 1e-2f);
    EXPECT_EQ(s->carController->steerInput, 1.0f);
    // Inputs are applied again at every step, whatever wrote the controller meanwhile.
    s->carController->throttleInput = 0.9f;
    s->carController->currentGear = 5;
    s->EaseRemoteCopy(rate);
    EXPECT_EQ(s->carController->throttleInput, 0.0f);
    EXPECT_EQ(s->carController->currentGear, 0);
}

TEST_F(CarStateRecord, WithoutVelocitiesOnlyTheSnapMovesTheCopy) {
    CarStateSync* s = Spawn({}, Quaternion::identity(), [](CarStateSync& x) {
        x.synchronizeVelocity = x.synchronizeAngularVelocity = false;
    });
    // 5 units and 50 degrees stay below both snap limits, so the body should not move at all.
    Read(*s, Record({5, 0, 0}, Quaternion::Euler(0, 50, 0)), 0.3);
    // Without velocities in the record the gaps are not measured, and easing, which moves by
    // fractions of them, has nothing to move by.
    EXPECT_EQ(s->distance, 0.0f);
    EXPECT_EQ(s->angle, 0.0f);
    EXPECT_EQ(s->networkPlayerPos, (Vector3{5, 0, 0}));  // no extrapolation
    for (int i = 0; i < 30; ++i)
        s->EaseRemoteCopy(15);
    EXPECT_EQ(s->rb->position(), Vector3::zero());
    EXPECT_EQ(s->rb->rotation(), Quaternion::identity());
}

TEST_F(CarStateRecord, TeleportStopsTheBodyAndLeavesNothingToEase) {
    CarStateSync* s = Spawn();
    Read(*s, Record({4, 0, 0}, Quaternion::Euler(0, 40, 0), {{3, 0, 0}, {0, 0.5f, 0}}));
    // Confirms there is a gap to clear, since otherwise the zero checks after the teleport would
    // pass without it.
    ASSERT_GT(s->distance, 0.0f);
    const Vector3 spawn{10, 1, -5};
    const Quaternion facing = Quaternion::Euler(0, 90, 0);
    s->TeleportCar_RPC(spawn, facing);
    EXPECT_EQ(s->rb->velocity, Vector3::zero());
    EXPECT_EQ(s->rb->angularVelocity, Vector3::zero());
    EXPECT_EQ(s->transform()->position(), spawn);
    EXPECT_EQ(s->transform()->rotation(), facing);
    // The target has to move along with the body. With the old target and its gap left in place,
    // the next easing calls would pull the car back towards it.
    EXPECT_EQ(s->networkPlayerPos, spawn);
    EXPECT_EQ(s->distance, 0.0f);
    EXPECT_EQ(s->angle, 0.0f);
    for (int i = 0; i < 10; ++i)
        s->EaseRemoteCopy(15);
    EXPECT_EQ(s->transform()->position(), spawn);
    EXPECT_EQ(s->transform()->rotation(), facing);
}

TEST_F(CarStateRecord, StartObservesTheCarAndSeedsFromIt) {
    // Spawn is not used because its world step would run Start before the values below are set.
    engine::GameObject* go =
        world.Instantiate(prefab, Vector3{7, 0, 1}, Quaternion::Euler(0, 15, 0));
    auto* s = go->GetComponent<CarStateSync>();
    auto* view = go->GetComponent<net::NetworkView>();
    // Wipes what the view was set up with, so that the observed entry and the mode checked below
    // can have come only from Start.
    view->ObservedComponents.clear();
    view->Synchronization = net::ViewSynchronization::Off;
    s->carController->throttleInput = 0.5f;
    s->carController->steerInput = -1.0f;
    s->carController->currentGear = 3;
    s->carController->direction = -1;
    // Start, before the controller's first physics step reads the (empty) player input.
    s->Start();
    ASSERT_EQ(view->ObservedComponents.size(), 1u);
    EXPECT_EQ(view->ObservedComponents[0].get(), s);
    EXPECT_EQ(view->Synchronization, net::ViewSynchronization::Unreliable);
    EXPECT_EQ(s->networkPlayerPos, (Vector3{7, 0, 1}));
    EXPECT_EQ(s->networkPlayerRot, Quaternion::Euler(0, 15, 0));
    // Start packs the controller's values the way a record does: throttle 0.5 becomes 128, steer
    // -1 becomes 0 and direction -1 becomes false.
    EXPECT_EQ(s->gasInput.value, 128);
    EXPECT_EQ(s->steerInput.value, 0);
    EXPECT_EQ(s->gear, 3);
    EXPECT_FALSE(s->direction);
    // A second start does not observe it twice.
    s->Start();
    EXPECT_EQ(view->ObservedComponents.size(), 1u);
}

}  // namespace
}  // namespace game
