#pragma once
// The driving package's wheel: sits on a wheel object of a car next to the engine's
// WheelCollider (added when missing), carries the wheel's alignment (camber, written by the
// tuning; caster, read by the caliper pose) and what the drivetrain does with it, and poses
// the wheel's visual model every frame.
#include <array>
#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/hierarchy_cache.h"
#include "engine/core/object.h"
#include "engine/physics/wheel_collider.h"
#include "engine/vehicle/local_pose.h"

namespace engine {

class CarController;

class CarWheelCollider final : public Component {
    ENGINE_COMPONENT(CarWheelCollider)
public:
    float camber = 0.0f;        // degrees, mirrored between the left and right wheels
    float caster = 0.0f;        // degrees
    Ref<Transform> wheelModel;  // the visual wheel, posed each frame; may be empty

    // Set by the controller from the wheel's place on the car.
    bool canPower = false;
    bool canSteer = false;
    bool canBrake = true;
    bool canHandbrake = false;

    CarWheelCollider() = default;

    // The engine's wheel collider on the same object (found again after the hierarchy
    // changed).
    // Inline: the drivetrain and the caliper pivots ask for it several times per wheel and step.
    WheelCollider* wheelCollider() const {
        if (!gameObject()) return nullptr;
        return wheel_.Get(world(), [this] { return FindWheelCollider(); });
    }
    // The engine wheel's current steer angle, degrees.
    float steerAngle() const {
        const WheelCollider* w = wheelCollider();
        return w ? w->steerAngle : 0.0f;
    }
    // +1 for a wheel on the car's left (negative local x), -1 on its right.
    float side() const { return side_; }
    CarController* carController() const { return car_.get(); }
    // Ties the wheel to its car (done by the car; works out the wheel's side).
    void Bind(CarController* car);
    // Grip multiplier of the tyre's sideways friction set by the controller each step.
    void SetSidewaysGrip(float factor);
    // The same for the wheel's engine collider already at hand.
    void SetSidewaysGrip(WheelCollider& w, float factor);

    void Awake() override;
    void LateUpdate() override;

private:
    WheelCollider* FindWheelCollider() const;
    // Poses the model from the local poses between it and this wheel; false (nothing written)
    // where they share no parent near enough or the shared one's world scale is stretched.
    bool PoseModelLocally(Transform& model, WheelCollider& w);

    // What the model's pose takes from the parts between the wheel and the model, which stay
    // put while the car drives: kept with the local values it came from, and worked out again
    // when any of them, the wheel's centre or the hierarchy changed. The steering and camber
    // turn is kept apart (the front wheels steer on many frames); only the suspension's drop
    // and the roll are applied on every frame.
    struct ModelFrame {
        ModelFrame() = default;
        // A copied wheel works its own out.
        ModelFrame(const ModelFrame&) {}
        ModelFrame& operator=(const ModelFrame&) {
            stamp.Reset();
            scaleKnown = false;
            filled = false;
            return *this;
        }
        // What every frame reads comes first, in as few cache lines as it fits: the World's
        // data is cold when its frame begins.
        HierarchyStamp stamp;
        const Transform* model = nullptr;
        // The shared parent's world scale (0 where it is not uniform) at a scale version.
        std::uint64_t scaleVersion = 0;
        float worldScale = 0.0f;
        bool scaleKnown = false;
        bool found = false;   // the wheel and the model share a parent near enough
        bool filled = false;  // the kept values below were worked out
        bool steered = false;
        // Inputs besides the chain's local values.
        float scale = 0.0f;
        Vector3 center;
        // In the model's parent's space: the unsprung centre and the way one world unit of
        // drop moves it.
        Vector3 at, dropWay;
        // The turn after steering and camber, and the angles it was made from.
        float steer = 0.0f, tilt = 0.0f;
        Quaternion steeredTurn;
        // The parts whose local values the kept pose came from, each beside those values: the
        // wheel, its parents below the shared one, then the model's parents below it.
        struct Input {
            const Transform* part = nullptr;
            local_pose::LocalValues values;
        };
        std::size_t inputCount = 0;
        std::array<Input, 2 * local_pose::kMaxDepth + 1> inputs{};
        // The wheel's turn in the model's parent's space, before steering, camber and roll.
        Quaternion turn;
        local_pose::SharedParent chain;
    };
    // Whether `f` was worked out from these values (the chain's local values included).
    static bool SameInputs(const ModelFrame& f, const WheelCollider& w, float scale);
    static void Refresh(ModelFrame& f, const Transform* t, const WheelCollider& w, float scale);

    Ref<CarController> car_;
    float side_ = 1.0f;
    float baseSideStiffness_ = -1.0f;
    mutable HierarchyFind<WheelCollider> wheel_;
    ModelFrame frame_;
};

}  // namespace engine
