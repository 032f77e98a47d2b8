/*
 * Keeps a networked car alike on all peers. The sending side packs the controller's inputs into
 * bytes and streams them with the body's pose and, if enabled, its velocities. The receiving side
 * checks a record whole, stores it as targets, snaps the body if it is far off and projects the
 * targets over the record's age. FixedUpdate then eases a remote copy towards those targets, while
 * the owner's car is left to its own physics. Teleports travel apart from the stream, as an RPC
 * that also resets the targets.
 */
#include "game/sync/car_state_sync.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <exception>

#include "engine/core/gameobject.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "net/bridge/network.h"

namespace game {

namespace {

constexpr const char* kTag = "CarStateSync: ";

// The limit holds per axis, so the allowed region is a cube: with limit 100 the point (100, 100,
// 100) still passes.
bool InBounds(engine::Vector3 v, float limit) {
    return v.IsFinite() && std::fabs(v.x) <= limit && std::fabs(v.y) <= limit &&
           std::fabs(v.z) <= limit;
}

// A rotation from the network: finite and far enough from zero to mean a rotation.
bool UsableRotation(engine::Quaternion q) {
    if (!q.IsFinite()) return false;
    float sq = engine::Quaternion::Dot(q, q);
    // The dot product is the squared length, so lengths between 0.5 and 2 pass. This keeps zero
    // away from the normalising in Unit, which callers reach only after this check.
    return sq > 0.25f && sq < 4.0f;
}

// A usable rotation brought to unit length; one that is unit already (as every body's
// rotation is) is kept bit for bit, so that the gaps measured from it are the sender's.
engine::Quaternion Unit(engine::Quaternion q) {
    float sq = engine::Quaternion::Dot(q, q);
    // The tolerance is on the squared length: length 1.00004 gives about 1.00008 and is kept,
    // length 1.001 gives about 1.002 and is normalised.
    return std::fabs(sq - 1.0f) <= 1e-4f ? q : q.normalized();
}

}  // namespace

// --- packing ------------------------------------------------------------------------------

float CarStateSync::SafeInput(float value, float lo, float hi) {
    // NaN must be caught first, because its comparisons are all false and clamp would hand it
    // through. Infinities need no case of their own: they end at lo or hi.
    if (std::isnan(value)) return 0.0f;
    return std::clamp(value, lo, hi);
}

// Shared by Write and GetValues, so the values a car starts with have the same rounding as those
// that arrive by stream.
CarStateSync::Packed CarStateSync::PackController(const engine::CarController& car) {
    Packed p;
    p.gas = ByteFloat(SafeInput(car.throttleInput, 0.0f, 1.0f));
    p.brake = ByteFloat(SafeInput(car.brakeInput, 0.0f, 1.0f));
    p.steer = ByteFloat(ToSteer_01(SafeInput(car.steerInput, -1.0f, 1.0f)));
    p.handbrake = ByteFloat(SafeInput(car.handbrakeInput, 0.0f, 1.0f));
    p.clutch = ByteFloat(SafeInput(car.clutchInput, 0.0f, 1.0f));
    // Going through unsigned makes the cut to the low eight bits well defined: 3 stays 3 and 259
    // would become 3.
    p.gear = static_cast<std::uint8_t>(static_cast<unsigned>(car.currentGear) & 0xFFu);
    // Direction travels as one bit: 1 sets it, and EaseRemoteCopy turns a clear bit into -1.
    p.flags.set_Value0(car.direction == 1);
    p.flags.set_Value1(car.changingGear);
    return p;
}

engine::Quaternion CarStateSync::TurnOverLag(engine::Vector3 angularVelocityRadians, float lag) {
    // The physics engine reports radians per second; the turn is built from degrees.
    const engine::Vector3 degrees = angularVelocityRadians * (engine::Mathf::Rad2Deg * lag);
    return engine::Quaternion::Euler(degrees);
}

// --- lifecycle ----------------------------------------------------------------------------

net::NetworkView* CarStateSync::View() {
    // Looked up again while the reference is empty, so callers work before Awake has run and must
    // still expect null when the object has no view.
    if (!view_) view_ = GetComponent<net::NetworkView>();
    return view_.get();
}

net::Network& CarStateSync::Net() {
    engine::World& w = world();
    // The cached pointer belongs to one World; a component that finds itself in another World
    // fetches that World's network instead.
    if (networkOf_ != &w) {
        network_ = &net::Network::Of(w);
        networkOf_ = &w;
    }
    return *network_;
}

void CarStateSync::Awake() {
    view_ = GetComponent<net::NetworkView>();
    if (!view_) {
        world().log().Warning(std::string(kTag) + "no network view on " + gameObject()->name());
        return;
    }
    view_->AddRpcHandler(kTeleportRpc, this,
                         [this](const net::Args& args, const net::MessageInfo& info) {
                             OnTeleportCall(args, info);
                         });
}

void CarStateSync::Start() {
    if (net::NetworkView* view = View()) {
        // The component must be observed exactly once: a second entry would stream its items
        // twice, and Read drops a record whose item count differs.
        bool observed = false;
        for (auto& c : view->ObservedComponents)
            if (c.get() == this) observed = true;
        if (!observed) view->ObservedComponents.push_back(engine::Ref<engine::Component>(this));
        view->Synchronization = net::ViewSynchronization::Unreliable;
        // The view registered its mode with the service when it was networked.
        if (view->IsNetworked())
            net::Network::Of(world()).client().SetViewSynchronization(
                view->ViewID(), net::ViewSynchronization::Unreliable);
    }
    GetValues();
}

void CarStateSync::GetValues() {
    // The targets start at the car's present pose and inputs, so a remote copy has sensible values
    // to hold before its first record arrives.
    networkPlayerPos = transform()->position();
    networkPlayerRot = transform()->rotation();
    if (!carController) return;
    Packed p = PackController(*carController);
    gasInput = p.gas;
    brakeInput = p.brake;
    steerInput = p.steer;
    handbrakeInput = p.handbrake;
    clutchInput = p.clutch;
    gear = p.gear;
    direction = p.flags.Value0();
    changingGear = p.flags.Value1();
}

// --- stream -------------------------------------------------------------------------------

void CarStateSync::SerializeState(net::Stream& stream, const net::MessageInfo& info) {
    if (!carController) return;
    if (!rb) {
        // Serialization repeats many times a second, so the flag limits this warning to one per
        // component.
        if (!warnedMissingParts_) {
            warnedMissingParts_ = true;
            world().log().Warning(std::string(kTag) + "no rigid body on " + gameObject()->name() +
                                  "; its state is not streamed");
        }
        return;
    }
    if (stream.IsWriting())
        Write(stream);
    else
        Read(stream, info);
}

void CarStateSync::Write(net::Stream& stream) {
    // The order of sends below is the wire format, and Read relies on it by index: 0 to 4 inputs,
    // 5 gear, 6 flags, 7 position, 8 rotation, then the enabled velocities. A change here needs
    // the same change in Read and in the expected item count.
    const Packed p = PackController(*carController);
    stream.SendNext(p.gas.value);
    stream.SendNext(p.brake.value);
    stream.SendNext(p.steer.value);
    stream.SendNext(p.handbrake.value);
    stream.SendNext(p.clutch.value);
    stream.SendNext(p.gear);
    stream.SendNext(p.flags.Byte);
    stream.SendNext(rb->position());
    stream.SendNext(rb->rotation());
    if (synchronizeVelocity) stream.SendNext(rb->velocity);
    if (synchronizeAngularVelocity) stream.SendNext(rb->angularVelocity);
}

void CarStateSync::Drop(const net::MessageInfo& info, const std::string& why) {
    // The counter feeds a power-of-two test: 8 & 7 is 0 and logs, while 6 & 5 is 4 and stays
    // quiet.
    ++droppedRecords_;
    // Logged at 1, 2, 4, 8 ... so that a sender stuck on bad records cannot flood the log.
    if ((droppedRecords_ & (droppedRecords_ - 1)) == 0)
        world().log().Warning(std::string(kTag) + "dropped a record from player " +
                              std::to_string(info.sender) + " for " + gameObject()->name() + ": " +
                              why + " (" + std::to_string(droppedRecords_) + " dropped so far)");
}

void CarStateSync::Read(net::Stream& stream, const net::MessageInfo& info) {
    // The record is checked whole before anything of it is applied. This component is the
    // car's one stream observer, so the record is exactly its items; a count that differs
    // means the sender's template streams other items than ours.
    const int expected = ExpectedItemCount();
    if (stream.Count() != static_cast<size_t>(expected)) {
        Drop(info,
             std::to_string(stream.Count()) + " items instead of " + std::to_string(expected));
        return;
    }
    // Sized for the fixed items plus both optional velocities. It holds pointers to the stream's
    // values, which are used only within this call.
    std::array<const net::Value*, kFixedItems + 2> items{};
    for (int i = 0; i < expected; ++i) {
        items[static_cast<size_t>(i)] = stream.ReceiveNext();
        if (!items[static_cast<size_t>(i)]) {
            Drop(info, "the record ends early");
            return;
        }
    }
    // This type check is what allows the inputs, gear and flags to be dereferenced further down
    // without a null test.
    for (int i = 0; i < 7; ++i)
        if (!items[static_cast<size_t>(i)]->Is<std::uint8_t>()) {
            Drop(info, "item " + std::to_string(i + 1) + " is a " +
                           net::ValueTypeName(items[static_cast<size_t>(i)]->type()) +
                           ", not a byte");
            return;
        }
    const engine::Vector3* pos = items[7]->As<engine::Vector3>();
    const engine::Quaternion* rot = items[8]->As<engine::Quaternion>();
    if (!pos || !rot) {
        Drop(info, "the pose is not a position and a rotation");
        return;
    }
    if (!InBounds(*pos, kMaxMagnitude) || !UsableRotation(*rot)) {
        Drop(info, "the pose is not finite or out of bounds");
        return;
    }
    const engine::Vector3* vel = nullptr;
    const engine::Vector3* angVel = nullptr;
    // The optional items have no fixed place: angular velocity is item 10 when linear velocity is
    // streamed too, and item 9 when it is alone.
    int next = 9;
    if (synchronizeVelocity) vel = items[static_cast<size_t>(next++)]->As<engine::Vector3>();
    if (synchronizeAngularVelocity)
        angVel = items[static_cast<size_t>(next++)]->As<engine::Vector3>();
    // Last of the checks: past this point the record is applied and can no longer be dropped, so a
    // new check belongs above it.
    if ((synchronizeVelocity && (!vel || !InBounds(*vel, kMaxMagnitude))) ||
        (synchronizeAngularVelocity && (!angVel || !InBounds(*angVel, kMaxMagnitude)))) {
        Drop(info, "a velocity is missing, not finite or out of bounds");
        return;
    }

    // Inputs, gear and flags.
    gasInput = CompressionExtensions::ToByteFloat(*items[0]);
    brakeInput = CompressionExtensions::ToByteFloat(*items[1]);
    steerInput = CompressionExtensions::ToByteFloat(*items[2]);
    // Measured once per record, against the steering shown now; EaseRemoteCopy derives its
    // steering step from this gap.
    steerDiff = std::fabs(ToSteer_11(steerInput.ToFloat()) - carController->steerInput);
    handbrakeInput = CompressionExtensions::ToByteFloat(*items[3]);
    clutchInput = CompressionExtensions::ToByteFloat(*items[4]);
    gear = *items[5]->As<std::uint8_t>();
    const BytePack flags(*items[6]->As<std::uint8_t>());
    direction = flags.Value0();
    changingGear = flags.Value1();

    // Pose, with a snap when this copy is far off.
    networkPlayerPos = *pos;
    networkPlayerRot = Unit(*rot);
    // The snap compares with the pose as sent, before it is projected forward. A gap equal to or
    // below the threshold is left for EaseRemoteCopy to close.
    if (teleportEnabled) {
        if (engine::Vector3::Distance(rb->position(), networkPlayerPos) > teleportDistance)
            rb->set_position(networkPlayerPos);
        if (engine::Quaternion::Angle(rb->rotation(), networkPlayerRot) > teleportAngle)
            rb->set_rotation(networkPlayerRot);
    }

    // Extrapolation over the record's age.
    if (!synchronizeVelocity && !synchronizeAngularVelocity) return;
    const double now = Net().Time();
    // Subtracted in double and only then narrowed, because large clock values in float would lose
    // the milliseconds.
    float lag = std::fabs(static_cast<float>(now - info.timestamp));
    // Written as a negated comparison so that NaN, which fails every comparison, also ends at the
    // cap.
    if (!(lag <= kMaxLagSeconds)) lag = kMaxLagSeconds;
    if (synchronizeVelocity) {
        rb->velocity = *vel;
        // At 20 m/s and a lag of 0.1 s the target moves 2 m ahead. The distance is taken after
        // this and after any snap, so it is the gap still to be eased.
        networkPlayerPos += rb->velocity * lag;
        distance = engine::Vector3::Distance(rb->position(), networkPlayerPos);
    }
    if (synchronizeAngularVelocity) {
        rb->angularVelocity = *angVel;
        // The turn stands on the left, so it is applied about the world axes on top of the
        // received rotation. Unit removes length error that the product may bring in.
        networkPlayerRot = Unit(TurnOverLag(rb->angularVelocity, lag) * networkPlayerRot);
        angle = engine::Quaternion::Angle(rb->rotation(), networkPlayerRot);
    }
}

// --- physics step -------------------------------------------------------------------------

void CarStateSync::FixedUpdate() {
    net::Network& network = Net();
    if (!network.IsConnectedAndReady() || !carController) return;
    net::NetworkView* view = View();
    // A car without a view counts as local, so it is never eased towards network targets.
    isMine = view ? view->IsMine() : true;
    // Control is handed over here only under fixed ownership; with other options this method
    // leaves the controller's control flags alone.
    if (view && view->OwnershipTransfer == net::OwnershipOption::Fixed) {
        carController->SetExternalController(!isMine);
        carController->SetCanControl(isMine);
    }
    if (network.OfflineMode() || isMine) return;
    EaseRemoteCopy(network.client().SerializationRate());
}

void CarStateSync::EaseRemoteCopy(int rate) {
    if (!carController) return;
    // At least 1, so the divisions below cannot be by zero. With a gap of 5 m and a rate of 10 the
    // body moves 0.5 m per physics step and needs ten steps, unless a new record changes the
    // target first.
    const float r = static_cast<float>(std::max(1, rate));
    if (rb) {
        rb->set_position(
            engine::Vector3::MoveTowards(rb->position(), networkPlayerPos, distance / r));
        rb->set_rotation(
            engine::Quaternion::RotateTowards(rb->rotation(), networkPlayerRot, angle / r));
    }
    engine::CarController& car = *carController;
    car.throttleInput = gasInput.ToFloat();
    car.brakeInput = brakeInput.ToFloat();
    car.handbrakeInput = handbrakeInput.ToFloat();
    car.clutchInput = clutchInput.ToFloat();
    const float perRecord = 1.0f / r;
    // At a rate of 10 and a fixed step of 0.02 s the factor is 0.1 * 5 = 0.5, so a steering gap of
    // 0.4 closes by 0.2 per step. The other inputs are set at once, without easing.
    const float steerStep = steerDiff * perRecord * (perRecord / world().fixedDeltaTime());
    car.steerInput =
        engine::Mathf::MoveTowards(car.steerInput, ToSteer_11(steerInput.ToFloat()), steerStep);
    car.currentGear = gear;
    car.direction = direction ? 1 : -1;
    car.changingGear = changingGear;
}

// --- teleport -----------------------------------------------------------------------------

void CarStateSync::Teleport(engine::Vector3 position, engine::Quaternion rotation) {
    // Nothing moves here: the pose goes out as an RPC and is applied in OnTeleportCall after its
    // checks. Without a view the call does nothing.
    if (net::NetworkView* view = View())
        view->RPC(kTeleportRpc, net::RpcTarget::All, position, rotation);
}

void CarStateSync::OnTeleportCall(const net::Args& args, const net::MessageInfo& info) {
    const std::string who =
        std::string(kTeleportRpc) + " from player " + std::to_string(info.sender);
    net::NetworkView* view = View();
    // Only the car's owner may put it elsewhere.
    if (!view || info.sender != view->OwnerActorNr()) {
        world().log().Warning(who + " refused: not the owner of " + gameObject()->name());
        return;
    }
    // The size is tested before indexing; a wrong count leaves both pointers null and is refused
    // below along with wrong types.
    const engine::Vector3* pos = args.size() == 2 ? args[0].As<engine::Vector3>() : nullptr;
    const engine::Quaternion* rot = args.size() == 2 ? args[1].As<engine::Quaternion>() : nullptr;
    if (!pos || !rot || !InBounds(*pos, kMaxMagnitude) || !UsableRotation(*rot)) {
        world().log().Warning(who + " refused: the arguments are not a usable pose");
        return;
    }
    TeleportCar_RPC(*pos, Unit(*rot));
}

void CarStateSync::TeleportCar_RPC(engine::Vector3 position, engine::Quaternion rotation) {
    // The speed is cleared so that the car does not carry its old motion into the new place. A car
    // without a body is still moved through its transform.
    if (rb) {
        rb->velocity = engine::Vector3::zero();
        rb->angularVelocity = engine::Vector3::zero();
    }
    // The targets move with the car, or the next EaseRemoteCopy would pull a remote copy back
    // towards the old place. Zero distance and angle give zero-length steps until a later record
    // sets them anew.
    networkPlayerPos = position;
    networkPlayerRot = rotation;
    distance = 0.0f;
    angle = 0.0f;
    transform()->SetPositionAndRotation(position, rotation);
    // Pushes the changed transform to the physics engine now, so that queries made before the next
    // step find the car at its new place.
    engine::Physics::SyncTransforms(world());
}

}  // namespace game
