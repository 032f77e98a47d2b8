/*
 * Simulates a car's drivetrain on the physics step and its engine sound on the frame update.
 * FixedUpdate first cleans the inputs, gear and direction, then Drivetrain turns them into engine
 * speed, gear changes and per-wheel motor, brake and steering values, and adds drag, downforce and
 * yaw damping to the body. The order matters, since Drivetrain indexes the gear table without
 * checking. Both work from a cached wheel list and a plan of wheel roles, rebuilt when their
 * recorded keys no longer match. Update reads the resulting engine speed, direction and pedals to
 * mix the audio sources.
 */
#include "engine/vehicle/car_controller.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/world.h"
#include "engine/vehicle/vehicle_registry.h"
#include "engine/vehicle/vehicle_settings.h"

namespace engine {

namespace {

// Metres per second to km/h: 10 m/s is 36 km/h.
constexpr float kMsToKmh = 3.6f;

// A number from outside (network, script) made safe: NaN becomes 0, the rest is clamped.
float Sanitize(float v, float lo, float hi, bool& bad) {
    // NaN compares false with both bounds, so it needs its own test. Only NaN sets the flag; a
    // finite value beyond a bound is clamped silently.
    if (std::isnan(v)) {
        bad = true;
        return 0.0f;
    }
    return Mathf::Clamp(v, lo, hi);
}

const char* const kAudioRoot = "All Audio Sources";

}  // namespace

void CarController::Awake() {
    claimed_ = false;
    if (!rigid) rigid = GetComponent<Rigidbody>();
    if (runEngineAtAwake) engineRunning = true;
    engineRPM = engineRunning ? minEngineRPM : 0.0f;

    // Wheels not assigned in the editor are taken from below the car by their place.
    if (!FrontLeftWheelCollider && !FrontRightWheelCollider && !RearLeftWheelCollider &&
        !RearRightWheelCollider) {
        for (CarWheelCollider* w : gameObject()->GetComponentsInChildren<CarWheelCollider>(true)) {
            // The car's own space decides the slot: a wheel at x -0.8, z 1.3 is front left, and z
            // of exactly 0 counts as rear. The first wheel found takes the slot; further rear ones
            // go to the extra list.
            Vector3 local = transform()->InverseTransformPoint(w->transform()->position());
            bool front = local.z > 0.0f, left = local.x < 0.0f;
            Ref<CarWheelCollider>& slot =
                front ? (left ? FrontLeftWheelCollider : FrontRightWheelCollider)
                      : (left ? RearLeftWheelCollider : RearRightWheelCollider);
            if (!slot)
                slot = w;
            else if (!front)
                ExtraRearWheelsCollider.emplace_back(w);
        }
    }
    CreateAudio();
    TryClaimActive();
}

void CarController::Start() {
    // Tries again in case the local-player callback was not set, or did not yet recognise this
    // car, during Awake. After a successful claim this does nothing.
    TryClaimActive();
}

void CarController::TryClaimActive() {
    if (claimed_) return;
    VehicleSettings& s = VehicleSettings::Of(world());
    if (s.isLocalPlayerObject && s.isLocalPlayerObject(*gameObject())) {
        VehicleRegistry::Of(world()).SetActivePlayerVehicle(this);
        claimed_ = true;
    }
}

void CarController::KillEngine() {
    engineRunning = false;
}

void CarController::StartEngine() {
    engineRunning = true;
    // Only lifts the revs to idle, so an engine restarted while still spinning down keeps its
    // higher speed.
    if (engineRPM < minEngineRPM) engineRPM = minEngineRPM;
}

void CarController::KillOrStartEngine() {
    if (engineRunning)
        KillEngine();
    else
        StartEngine();
}

const std::vector<CarWheelCollider*>& CarController::AllWheelColliders() const {
    // The method returns a reference, so the empty result needs storage that outlives the call.
    static const std::vector<CarWheelCollider*> none;
    if (!gameObject()) return none;
    // The named wheels are fields anyone may set: a change there is a change of the list too.
    const std::array<const Object*, 4> named = {
        FrontLeftWheelCollider.get(), FrontRightWheelCollider.get(), RearLeftWheelCollider.get(),
        RearRightWheelCollider.get()};
    if (named != wheelsNamed_ || ExtraRearWheelsCollider.size() != wheelsExtra_) {
        // Assigning a field does not alter the hierarchy, so the cache has to be told. The keys
        // are recorded at once to keep the next call from invalidating again.
        wheels_.Invalidate();
        wheelsNamed_ = named;
        wheelsExtra_ = ExtraRearWheelsCollider.size();
    }
    return wheels_.Get(world(), [this] {
        // The count tells Drivetrain that the list was rebuilt even when the vector keeps its
        // address and size.
        ++wheelsBuild_;
        std::vector<CarWheelCollider*> out;
        auto add = [&out](CarWheelCollider* w) {
            if (w && w->alive() && std::find(out.begin(), out.end(), w) == out.end())
                out.push_back(w);
        };
        add(FrontLeftWheelCollider.get());
        add(FrontRightWheelCollider.get());
        add(RearLeftWheelCollider.get());
        add(RearRightWheelCollider.get());
        for (auto& w : ExtraRearWheelsCollider)
            add(w.get());
        for (CarWheelCollider* w : gameObject()->GetComponentsInChildren<CarWheelCollider>(true))
            add(w);
        return out;
    });
}

bool CarController::isGrounded() const {
    for (CarWheelCollider* w : AllWheelColliders())
        if (WheelCollider* wc = w->wheelCollider(); wc && wc->isGrounded()) return true;
    return false;
}

void CarController::ReadInputs() {
    // An external controller's inputs are left as written here, but still pass through the
    // cleaning below.
    if (!externalController) {
        if (canControl) {
            const VehicleInput& in = VehicleInput::Of(world());
            throttleInput = in.throttle;
            brakeInput = in.brake;
            steerInput = in.steer;
            handbrakeInput = in.handbrake;
            clutchInput = in.clutch;
        } else {
            throttleInput = brakeInput = steerInput = clutchInput = 0.0f;
            handbrakeInput = 1.0f;
        }
    }
    bool bad = false;
    throttleInput = Sanitize(throttleInput, 0.0f, 1.0f, bad);
    brakeInput = Sanitize(brakeInput, 0.0f, 1.0f, bad);
    steerInput = Sanitize(steerInput, -1.0f, 1.0f, bad);
    handbrakeInput = Sanitize(handbrakeInput, 0.0f, 1.0f, bad);
    clutchInput = Sanitize(clutchInput, 0.0f, 1.0f, bad);
    int gears = static_cast<int>(gearRatios.size());
    // Drivetrain uses currentGear directly as an index, so it must be valid by now. With six
    // ratios, gear 9 becomes 5. An empty table is left alone, as Drivetrain then uses a ratio of
    // 1.
    if (gears > 0 && (currentGear < 0 || currentGear >= gears)) {
        bad = true;
        currentGear = std::clamp(currentGear, 0, gears - 1);
    }
    // Later code multiplies by direction and tests it for 1 or -1, so other values collapse to a
    // sign: 5 becomes 1, and 0 becomes -1.
    if (direction != 1 && direction != -1) direction = direction > 0 ? 1 : -1;
    // Warns once per controller, as a bad remote value could otherwise fill the log on every
    // physics step.
    if (bad && !warnedInput_) {
        warnedInput_ = true;
        world().log().Warning("CarController on '" + gameObject()->name() +
                              "': an input or gear out of range was replaced");
    }
}

float CarController::TorqueCurve(float rpm) const {
    // Half a sine wave over the rev range: 0.55 at standstill and at the maximum, 1.0 halfway.
    // With a 7000 rpm maximum the peak is at 3500.
    float n = maxEngineRPM > 0.0f ? Mathf::Clamp01(rpm / maxEngineRPM) : 0.0f;
    return 0.55f + 0.45f * std::sin(Mathf::PI * n);
}

void CarController::FixedUpdate() {
    ReadInputs();
    Drivetrain(world().deltaTime());
}

void CarController::Drivetrain(float dt) {
    Rigidbody* rb = rigid.get();
    // Written as a negated comparison so that a NaN time step is refused along with zero and
    // negative ones.
    if (!rb || !(dt > 0.0f)) return;
    const Transform* t = transform();
    Vector3 fwd = t->forward();
    Vector3 up = t->up();
    speed = Vector3::Dot(rb->velocity, fwd) * kMsToKmh;
    const DrivingBehavior& beh = VehicleSettings::Of(world()).selectedBehavior();
    const std::vector<CarWheelCollider*>& wheels = AllWheelColliders();

    // Roles of the wheels follow from the drive layout.
    if (planBuild_ != wheelsBuild_ || planList_ != &wheels || planDrive_ != wheelTypeChoise ||
        stepWheels_.size() != wheels.size())
        PlanWheels(wheels);
    const int powered = poweredWheels_;
    float rpmSum = 0.0f;
    for (const StepWheel& s : stepWheels_) {
        CarWheelCollider* w = s.wheel;
        if (w->carController() != this) w->Bind(this);
        w->canSteer = s.front;
        w->canHandbrake = !s.front;
        w->canBrake = true;
        w->canPower = s.power;
        if (s.power && s.collider) rpmSum += s.collider->rpm();
    }
    wheelRPM_ = powered > 0 ? rpmSum / static_cast<float>(powered) : 0.0f;

    // Reverse: holding the brake at a stop engages it, the throttle at a stop leaves it.
    if (!externalController && autoReverse && !changingGear) {
        // The speed test has no lower bound, so a car rolling backwards counts as stopped too. Any
        // condition failing for one step restarts the wait.
        bool holding = direction == 1 && brakeInput > 0.1f && speed < 1.0f && throttleInput < 0.1f;
        stoppedFor_ = holding ? stoppedFor_ + dt : 0.0f;
        if (holding && stoppedFor_ >= reverseDelay) {
            direction = -1;
            stoppedFor_ = 0.0f;
        } else if (direction == -1 && throttleInput > 0.1f && speed > -1.0f && brakeInput < 0.1f) {
            direction = 1;
            currentGear = 0;
        }
    }
    // In reverse the pedals swap roles: the brake drives the car backwards and the throttle slows
    // it.
    float gas = direction == 1 ? throttleInput : brakeInput;
    float pedal = direction == 1 ? brakeInput : throttleInput;

    // Gears.
    int gears = static_cast<int>(gearRatios.size());
    if (changingGear && !externalController) {
        shiftTimer_ -= dt;
        if (shiftTimer_ <= 0.0f) {
            // The gear table may have shrunk during the pause, so the pending gear is clamped
            // again before it is used as an index.
            currentGear = std::clamp(pendingGear_, 0, std::max(0, gears - 1));
            changingGear = false;
        }
    }
    float ratio = direction == 1 ? (gears > 0 ? gearRatios[static_cast<size_t>(currentGear)] : 1.0f)
                                 : reverseGearRatio;
    // Engine speed the wheels would impose through the gearing. At 400 wheel rpm in first gear
    // this is 400 * 3.4 * 3.6 = 4896 rpm.
    float rpmFromWheels = std::fabs(wheelRPM_) * std::fabs(ratio) * std::fabs(finalRatio);

    // Engine speed: tied to the wheels once moving, free to rev with the throttle while the
    // clutch slips at a crawl, while shifting or with the clutch pedal down.
    float target = 0.0f;
    if (engineRunning) {
        // Clutch slip fades out with speed: 1 at rest, 0.5 at 6 km/h, 0 from 12 km/h. The
        // strongest of slip, pedal and shifting decides how freely the engine revs.
        float slip = Mathf::Clamp01(1.0f - std::fabs(speed) / 12.0f);
        float couple = std::max({slip, clutchInput, changingGear ? 1.0f : 0.0f});
        float tied = std::max(rpmFromWheels, minEngineRPM);
        float free = minEngineRPM + gas * (maxEngineRPM - minEngineRPM) * 0.85f;
        // Taking the larger speed keeps a slipping clutch from pulling the engine below what the
        // wheels impose. At rest with full throttle the free speed is 800 + 6200 * 0.85 = 6070
        // rpm.
        target = Mathf::LerpUnclamped(tied, std::max(free, tied), couple);
        target = std::min(target, maxEngineRPM);
    }
    engineRPM = Mathf::Lerp(engineRPM, target, dt * 10.0f);

    if (automaticGear && !externalController && direction == 1 && !changingGear && engineRunning &&
        gears > 1) {
        // Shifts are judged by wheel-derived revs, since the engine's own can rise on a slipping
        // clutch. The two thresholds must stay well apart: leaving first at 6200 rpm lands second
        // at about 4012, above the 2600 downshift point, so the gears don't hunt.
        int next = currentGear;
        if (rpmFromWheels > gearShiftUpRPM && currentGear < gears - 1 && gas > 0.05f)
            next = currentGear + 1;
        else if (rpmFromWheels < gearShiftDownRPM && currentGear > 0)
            next = currentGear - 1;
        if (next != currentGear) {
            pendingGear_ = next;
            changingGear = true;
            shiftTimer_ = gearShiftingDelay;
        }
    }

    // Drive torque with the speed and rev limits.
    float torque = 0.0f;
    if (engineRunning && !changingGear) {
        torque = engineTorque * TorqueCurve(engineRPM) * gas * (1.0f - clutchInput);
        if (direction == 1 && speed >= maxspeed) torque = 0.0f;
        if (direction == -1 && -speed >= maxReverseSpeed) torque = 0.0f;
        if (rpmFromWheels >= maxEngineRPM) torque = 0.0f;
    }
    // Traction control eases the drive while the driven tyres spin.
    if (beh.tractionControl > 0.0f && torque > 0.0f) {
        // Starting from 0 ignores negative slip, and the worst driven wheel decides. A control
        // strength of 0.5 with a slip of 0.4 leaves 80 percent of the torque.
        float spin = 0.0f;
        // The driven wheels' hits read where they are (GetGroundHit would copy each whole).
        for (const StepWheel& s : stepWheels_)
            if (s.power && s.collider && s.collider->isGrounded())
                spin = std::max(spin, s.collider->state().hit.forwardSlip);
        torque *= 1.0f - Mathf::Clamp01(beh.tractionControl * spin);
    }
    // The sign comes from direction, so reverseGearRatio is entered as a positive number.
    float wheelTorque = torque * ratio * finalRatio * static_cast<float>(direction);

    // Steering, narrower at speed.
    float atSpeed = highspeedsteerAngleAtspeed > 0.0f
                        ? Mathf::Clamp01(std::fabs(speed) / highspeedsteerAngleAtspeed)
                        : 1.0f;
    // At 65 of 130 km/h, with both behaviour factors at 1, the lock is halfway between 38 and 12,
    // so 25 degrees.
    float lock = Mathf::Lerp(steerAngle, highspeedsteerAngle * beh.highSpeedSteerFactor, atSpeed) *
                 beh.steerSensitivity;
    steerAngleNow_ =
        Mathf::MoveTowards(steerAngleNow_, steerInput * lock, beh.steerSpeed * steerAngle * dt);

    // Every wheel brakes; the front ones steer, the rear ones take the handbrake.
    for (const StepWheel& s : stepWheels_) {
        WheelCollider* wc = s.collider;
        if (!wc) continue;
        // The torque is shared evenly among the driven wheels; the others are set to 0 so that no
        // earlier value lingers after a layout change.
        wc->motorTorque = s.power && powered > 0 ? wheelTorque / static_cast<float>(powered) : 0.0f;
        float b = brakeTorque * pedal;
        // Off the throttle a running engine in gear holds the driven wheels back a little.
        if (s.power && engineRunning && !changingGear && gas < 0.05f && powered > 0)
            b = std::max(b, engineBrake * engineTorque * std::fabs(ratio * finalRatio) /
                                static_cast<float>(powered));
        // Brake sources combine by the larger value, not the sum: half pedal (1300) with full
        // handbrake (6000) gives 6000.
        if (!s.front) b = std::max(b, handbrakeTorque * handbrakeInput);
        wc->brakeTorque = b;
        wc->steerAngle = s.front ? steerAngleNow_ : 0.0f;
        float grip = s.front ? beh.frontGrip : beh.rearGrip;
        if (!s.front && handbrakeInput > 0.1f)
            grip *= Mathf::Lerp(1.0f, beh.handbrakeRearGrip, handbrakeInput);
        s.wheel->SetSidewaysGrip(*wc, grip);
    }

    // Air drag, downforce and the yaw helper.
    Vector3 v = rb->velocity;
    float v2 = v.sqrMagnitude();
    // Drag grows with the square of speed: at 20 m/s it is 0.35 * 400 = 140 newtons. The threshold
    // avoids normalising a vector of almost no length.
    if (v2 > 1e-6f) rb->AddForce(-v.normalized() * (airDrag * v2));
    bool grounded = false;
    for (const StepWheel& sw : stepWheels_)
        if (sw.collider && sw.collider->isGrounded()) grounded = true;
    if (grounded) {
        rb->AddForce(-up * (downForce * v2));
        if (beh.yawStability > 0.0f) {
            float yaw = Vector3::Dot(rb->angularVelocity, up);
            // Pushes against the current spin about the car's up axis. Acceleration mode makes the
            // damping independent of the body's mass.
            rb->AddTorque(up * (-yaw * beh.yawStability * 2.0f), ForceMode::Acceleration);
        }
    }
}

void CarController::PlanWheels(const std::vector<CarWheelCollider*>& wheels) {
    stepWheels_.resize(wheels.size());
    poweredWheels_ = 0;
    for (size_t i = 0; i < wheels.size(); ++i) {
        CarWheelCollider* w = wheels[i];
        const bool front = IsFrontWheel(w);
        const bool power = wheelTypeChoise == WheelDrive::AWD ||
                           (wheelTypeChoise == WheelDrive::FWD ? front : !front);
        stepWheels_[i] = {w, w->wheelCollider(), front, power};
        if (power) ++poweredWheels_;
    }
    // Drivetrain compares these keys with the current state to decide whether the plan still
    // holds, so they must be stored with every new plan.
    planBuild_ = wheelsBuild_;
    planList_ = &wheels;
    planDrive_ = wheelTypeChoise;
}

void CarController::CreateAudio() {
    Transform* root = transform()->Find(kAudioRoot);
    if (!root) root = world().CreateObject(kAudioRoot, transform())->transform();
    auto source = [&](const char* name, Ref<AudioSource>& slot, const AudioClipPtr& clip) {
        if (slot) return;
        Transform* t = root->Find(name);
        // A source already present under the root is adopted with its own clip and settings. Only
        // a newly added one gets the values below, at volume 0 so that it stays silent until
        // Update mixes it.
        AudioSource* s = t ? t->gameObject()->GetComponent<AudioSource>() : nullptr;
        if (!s) {
            GameObject* go = t ? t->gameObject() : world().CreateObject(name, root);
            s = go->AddComponent<AudioSource>();
            s->playOnAwake = false;
            s->loop = true;
            s->set_spatialBlend(1.0f);
            s->set_volume(0.0f);
            s->clip = clip;
        }
        slot = s;
    };
    source("Engine Sound High AudioSource", engineSoundHigh, engineClipHigh);
    source("Engine Sound High Off AudioSource", engineSoundHighOff, engineClipHighOff);
    source("Engine Sound Low AudioSource", engineSoundLow, engineClipLow);
    source("Engine Sound Idle AudioSource", engineSoundIdle, engineClipIdle);
    source("Reverse Sound AudioSource", reversingSound, reversingClip);
}

void CarController::Update() {
    float span = maxEngineRPM - minEngineRPM;
    // 0 at idle revs and 1 at the maximum; an empty or inverted range gives 0 instead of dividing
    // by it.
    float r = span > 0.0f ? Mathf::Clamp01((engineRPM - minEngineRPM) / span) : 0.0f;
    float pitch = Mathf::Lerp(minEngineSoundPitch, maxEngineSoundPitch, r);
    float loud = Mathf::Lerp(minEngineSoundVolume, maxEngineSoundVolume, r);
    float gas = direction == 1 ? throttleInput : brakeInput;
    bool on = engineRunning && audioType != AudioType::Off;
    float high = 0, highOff = 0, low = 0, idle = 0;
    switch (audioType) {
        case AudioType::OneSource:
            high = loud;
            break;
        case AudioType::TwoSource:
            high = loud * gas;
            highOff = loud * (1.0f - gas);
            break;
        case AudioType::ThreeSource:
            high = loud * gas * r;
            highOff = loud * (1.0f - gas) * r;
            low = loud * (1.0f - r);
            // The idle sound is gone by a quarter of the rev range: at r = 0.1 it plays at 60
            // percent of the maximum volume, from r = 0.25 at none.
            idle = maxEngineSoundVolume * Mathf::Clamp01(1.0f - r * 4.0f);
            break;
        case AudioType::Off:
            break;
    }
    float reverse = direction == -1 && std::fabs(speed) > 1.0f ? maxEngineSoundVolume : 0.0f;
    auto drive = [on, pitch](AudioSource* s, float volume) {
        if (!s) return;
        s->pitch = pitch;
        s->set_volume(on ? volume : 0.0f);
        // Play and Stop are called only when the wanted state differs from the current one, so a
        // running loop is not restarted every frame.
        bool want = on && volume > 0.0f && s->clip && s->isActiveAndEnabled();
        if (want && !s->isPlaying())
            s->Play();
        else if (!want && s->isPlaying())
            s->Stop();
    };
    drive(engineSoundHigh.get(), high);
    drive(engineSoundHighOff.get(), highOff);
    drive(engineSoundLow.get(), low);
    drive(engineSoundIdle.get(), idle);
    drive(reversingSound.get(), reverse);
}

void CarController::OnCollisionEnter(const Collision& collision) {
    VehicleRegistry& reg = VehicleRegistry::Of(world());
    // Both events, on the car and in the registry, concern the active player vehicle alone, so
    // other cars' contacts end here.
    if (reg.activePlayerVehicle() != this) return;
    onPlayerCollision.Invoke(collision);
    reg.onPlayerCollision.Invoke(this, collision);
}

}  // namespace engine
