#pragma once
// Keeps the copies of a car on the other players' devices in step with the owner's car. The
// owner's copy writes a small car-state record into its network view's per-tick stream: the
// five driver inputs, gear and flags as one byte each, then the body's pose and, when the car
// template says so, its linear and angular velocity. Every other copy reads the record,
// snaps when it is far off, extrapolates the target pose over the record's age, and then eases
// its rigid body towards that target and drives its controller with the received inputs at
// every physics step. The component also carries the teleport call that puts a car back on
// its spawn point in an online room.
#include <cstdint>
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/math.h"
#include "engine/physics/rigidbody.h"
#include "engine/vehicle/car_controller.h"
#include "game/sync/compression_extensions.h"
#include "net/bridge/network_view.h"
#include "net/stream.h"
#include "net/types.h"

namespace net {
class Network;
}  // namespace net

namespace game {

class CarStateSync final : public engine::Component, public net::IStreamObserver {
    ENGINE_COMPONENT(CarStateSync)
public:
    using ByteFloat = CompressionExtensions::ByteFloat;
    using BytePack = CompressionExtensions::BytePack;

    static constexpr const char* kTeleportRpc = "TeleportCar_RPC";
    // Items of a record: seven bytes, position, rotation, then the optional velocities.
    static constexpr int kFixedItems = 9;
    // Records older than this are extrapolated as if they were this old: a clock estimate
    // that is off, or a record held up on the way, must not throw the target far ahead.
    static constexpr float kMaxLagSeconds = 0.5f;
    // Largest coordinate or velocity component accepted from a record.
    static constexpr float kMaxMagnitude = 1.0e6f;

    CarStateSync() = default;

    // --- editor values --------------------------------------------------------------------
    engine::Ref<engine::CarController> carController;
    engine::Ref<engine::Rigidbody> rb;
    bool synchronizeVelocity = true;
    bool synchronizeAngularVelocity = true;
    bool teleportEnabled = true;
    float teleportDistance = 8.0f;  // units
    float teleportAngle = 100.0f;   // degrees

    // --- state ----------------------------------------------------------------------------
    bool isMine = false;  // this copy is the owner's; refreshed every physics step
    engine::Vector3 networkPlayerPos;
    engine::Quaternion networkPlayerRot;
    // Gaps measured when the last record arrived; the per-step easing takes constant
    // fractions of them until the next one.
    float distance = 0.0f;
    float angle = 0.0f;  // degrees
    float steerDiff = 0.0f;
    ByteFloat gasInput, brakeInput, steerInput, handbrakeInput, clutchInput;  // steer in 0..1
    std::uint8_t gear = 0;
    bool direction = true;  // forward
    bool changingGear = false;

    // Steer -1..1 to 0..1 and back.
    static float ToSteer_01(float value) { return value * 0.5f + 0.5f; }
    static float ToSteer_11(float value) { return value * 2.0f - 1.0f; }

    // How the received angular velocity (radians per second, as the physics engine reports
    // it) turns the target over `lag` seconds: the rotation it describes, as Euler angles in
    // degrees.
    static engine::Quaternion TurnOverLag(engine::Vector3 angularVelocityRadians, float lag);

    // Items in a record of this car.
    int ExpectedItemCount() const {
        return kFixedItems + (synchronizeVelocity ? 1 : 0) + (synchronizeAngularVelocity ? 1 : 0);
    }

    // Sends the teleport to every copy of the car, this one included; not kept for later
    // joiners.
    void Teleport(engine::Vector3 position, engine::Quaternion rotation);
    // Runs on every copy: stops the body and puts it on the pose, with nothing left to ease.
    void TeleportCar_RPC(engine::Vector3 position, engine::Quaternion rotation);

    // The view's per-tick stream: writes the record on the owner's copy, reads it on others.
    void SerializeState(net::Stream& stream, const net::MessageInfo& info);
    void OnSerializeView(net::Stream& stream, const net::MessageInfo& info) override {
        SerializeState(stream, info);
    }

    // Seeds the target pose and the cached input bytes from the local car.
    void GetValues();

    // One physics step of a remote copy's easing at the given stream rate (records per
    // second): the body towards the target pose, the controller's inputs, gear and direction
    // from the last record.
    void EaseRemoteCopy(int rate);

    // Number of received records dropped as malformed.
    int droppedRecords() const { return droppedRecords_; }

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;

private:
    struct Packed {
        ByteFloat gas, brake, steer, handbrake, clutch;
        std::uint8_t gear = 0;
        BytePack flags;
    };
    // Items 1 to 7 of the record as the controller stands now. Out-of-range inputs are
    // clamped and NaN taken as 0, so that one bad value cannot stop the car's stream.
    static Packed PackController(const engine::CarController& car);
    static float SafeInput(float value, float lo, float hi);

    net::NetworkView* View();
    void Write(net::Stream& stream);
    void Read(net::Stream& stream, const net::MessageInfo& info);
    void Drop(const net::MessageInfo& info, const std::string& why);
    void OnTeleportCall(const net::Args& args, const net::MessageInfo& info);

    engine::Ref<net::NetworkView> view_;
    // The World's service, found once for the World it was found in (a copy made in another
    // World finds its own).
    net::Network& Net();
    net::Network* network_ = nullptr;
    const engine::World* networkOf_ = nullptr;
    int droppedRecords_ = 0;
    bool warnedMissingParts_ = false;
};

}  // namespace game
