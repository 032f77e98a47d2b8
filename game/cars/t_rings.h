#pragma once
// The tuning component on the root object of every car: paint of body, rims, interior and
// calipers with their presets, the wheels with their tyre, rim and caliper copies, the wheel
// fitment and body-kit options, and the car's tuning record with its sync to the other players
// of a room. Every other part of the game reads or changes a car's look through it.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/gameobject.h"
#include "engine/core/object.h"
#include "engine/math/math.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/ui/image.h"
#include "game/cars/paint_type.h"
#include "game/cars/platform.h"
#include "game/cars/tuning_data.h"
#include "game/cars/tuning_option_group.h"
#include "net/types.h"
#include "net/value.h"

namespace engine {
class PlayerPrefs;
}

namespace game {

class T_Rings;

// Names one material slot of one renderer as a paintable part of a kind. Each time it is
// enabled it registers with its car, which paints it.
class PaintDetail : public engine::Component {
    ENGINE_COMPONENT(PaintDetail)
public:
    enum class Part : int { Body = 0, Body2 = 1, Wheel = 2, Wheel2 = 3, Salon = 4, Calipers = 5 };

    PaintDetail() = default;
    // A copy looks its car up again.
    PaintDetail(const PaintDetail& o)
        : engine::Component(o),
          type(o.type),
          renderer(o.renderer),
          materialIndex(o.materialIndex) {}

    Part type = Part::Body;
    engine::Ref<engine::Renderer> renderer;
    int materialIndex = 0;

    // The car's tuning component on this object or above it, looked up once.
    T_Rings* tuner();

    void OnEnable() override;

private:
    engine::Ref<T_Rings> _tuner;
};

// A networked component: it reads the car's network view to tell the local player's car from a
// remote copy, sends the car's record through it and receives the owner's record.
class T_Rings : public engine::Component {
    ENGINE_COMPONENT(T_Rings)
public:
    // The slot's own copy of its material, which the paint is written to.
    class PaintMesh {
    public:
        PaintMesh() = default;
        PaintMesh(engine::Renderer* r, int i) : renderer(r), index(i) {}

        engine::Ref<engine::Renderer> renderer;
        int index = 0;

        // False once the renderer is gone (a swapped rim, a destroyed body-kit object) or the
        // slot is outside its material array: such a part is skipped, never touched.
        bool usable() const;
        bool initialized() const { return initialized_; }

        void SetColor(std::string_view property, engine::Color c);
        void SetFloat(std::string_view property, float v);
        engine::Color GetColor(std::string_view property);
        // "_QueueOffset" = value and render queue 2000 + value.
        void SetSortingPriority(int value);
        // The material the paint goes to: the own copy once made, else the slot's shared one.
        const engine::Material* material() const;

    private:
        // Makes the slot's own material copy on the first set or get.
        bool Initialize();
        std::shared_ptr<engine::Material> material_;
        bool initialized_ = false;
    };

    // One wheel slot: carries one tyre, rim and caliper copy from the wheel catalogue, and the
    // caliper pivot that follows steering and camber without rolling with the wheel.
    class Wheel {
    public:
        static constexpr float scale = 1.41f;    // tyre scale factor
        static constexpr float offset = -0.06f;  // tyre local x

        Wheel() = default;
        // Copies take the editor values only; the instances belong to the original.
        Wheel(const Wheel& o) : colliderTransform(o.colliderTransform), visual(o.visual) {}
        Wheel& operator=(const Wheel& o) {
            colliderTransform = o.colliderTransform;
            visual = o.visual;
            return *this;
        }

        engine::Ref<engine::GameObject> colliderTransform;
        engine::Ref<engine::GameObject> visual;

        // Replaces tyre, rim, caliper and pivot. Returns false, with a log line and the wheel
        // unchanged, for an index outside the catalogue or a slot without its objects.
        bool Set(int tyre, int disk);
        bool SetTyre(int tyre) { return Set(tyre, diskIndex_); }
        bool SetDisk(int disk) { return Set(tyreIndex_, disk); }
        // Poses the caliper pivot at the rim with the collider's caster, steer and camber.
        void UpdateVisual();
        void Dispose();
        void Initialize();

        engine::GameObject* tyreInstance() const { return tyreInstance_.get(); }
        engine::GameObject* diskInstance() const { return diskInstance_.get(); }
        engine::GameObject* caliperInstance() const { return caliperInstance_.get(); }
        engine::GameObject* newPivot() const { return newPivot_.get(); }
        float side() const { return side_; }
        int diskIndex() const { return diskIndex_; }
        int tyreIndex() const { return tyreIndex_; }

    private:
        engine::Ref<engine::GameObject> tyreInstance_;
        engine::Ref<engine::GameObject> diskInstance_;
        engine::Ref<engine::GameObject> caliperInstance_;
        int diskIndex_ = 0;
        int tyreIndex_ = 0;
        engine::Ref<PackageWheel> wheelCollider_;
        engine::Ref<engine::GameObject> newPivot_;

        // What UpdateVisual reaches through the handles above, found once and kept while the
        // World's hierarchy stands (a destroyed object or component, a new parent, a new
        // object all move it) and the handles are not set again: each frame then reads the
        // parts' local values alone, not the handles' life blocks and the objects on the way
        // (cold after the other Worlds' frames).
        struct Reach {
            engine::World* world = nullptr;
            std::uint64_t version = 0;  // the World's hierarchy version when found
            bool found = false;
            bool usable = false;  // the caliper, rim and pivot are there
            bool local = false;   // the rim's chain meets the pivot's parent's parent
            engine::Transform* pivot = nullptr;
            const engine::Transform* parent = nullptr;  // the pivot's
            const engine::Transform* rim = nullptr;
            const PackageWheel* wheel = nullptr;
            const engine::WheelCollider* engineWheel = nullptr;
            engine::local_pose::Chain chain;  // from the rim's parent up to below the shared one
        };
        // Finds what Reach holds from the handles.
        void FindReach();
        void ForgetReach() { reach_.found = false; }

        // Read every frame, kept together.
        float side_ = 1.0f;
        // The pivot's last pose from UpdateVisual: its angles and the rotation they stored.
        bool posed_ = false;
        std::array<float, 3> posedAngles_{};
        engine::Quaternion posedRotation_;
        Reach reach_;
    };

    using Part = PaintDetail::Part;
    using PaintList = std::vector<PaintMesh>;

    static constexpr const char* COLOR = "_Color";
    static constexpr const char* SMOOTHNESS = "_Smoothness";
    static constexpr const char* COAT_SMOOTHNESS = "_CoatSmoothness";
    static constexpr const char* METALLIC = "_Metallic";
    static constexpr const char* DARKEN = "_Darken";
    static constexpr const char* BASE_COLOR = "_BaseColor";
    static constexpr const char* SECOND_COLOR = "_SecondColor";
    static constexpr const char* QUEUE_OFFSET = "_QueueOffset";

    static constexpr std::array<PaintType, 4> paintTypes{{
        {0.6f, 1.0f, 0.3f, 0.5f},
        {0.6f, 1.0f, 0.6f, 0.0f},
        {0.6f, 0.5f, 1.0f, 0.6f},
        {0.9f, 1.0f, 0.9f, 0.8f},
    }};
    static constexpr std::array<PaintType, 3> diskPaintTypes{{
        {0.6f, 1.0f, 0.2f, 0.5f},
        {0.6f, 1.0f, 0.5f, 0.0f},
        {0.2f, 0.45f, 0.25f, 0.6f},
    }};
    static constexpr int kPartKinds = 6;

    T_Rings() = default;
    // Copies carry the editor values; paint lists and the received record start afresh.
    T_Rings(const T_Rings& o);

    // --- editor values -------------------------------------------------------------------
    std::vector<engine::SpritePtr> SpritesForIcons;  // icons of the body-kit tiles
    std::vector<TuningOptionGroup> ArrayForTuning;
    std::vector<engine::Ref<engine::GameObject>> razval;  // R0..R3: front pair, rear pair
    std::vector<Wheel> wheels;
    std::vector<float> X_ForCamera, Y_ForCamera, R_ForCamera;
    int carID = 0;

    // --- paint lists (absent until the first part of the kind registers) ------------------
    const PaintList* Kuzov() const { return List(Part::Body); }
    const PaintList* KuzovSecond() const { return List(Part::Body2); }
    const PaintList* Diski() const { return List(Part::Wheel); }
    const PaintList* DiskiSecond() const { return List(Part::Wheel2); }
    const PaintList* Salon() const { return List(Part::Salon); }
    const PaintList* Calipers() const { return List(Part::Calipers); }
    const PaintList* List(Part kind) const;

    // --- paint ---------------------------------------------------------------------------
    void Add(PaintDetail* detail);
    void SetColorKuzov(engine::Color c, std::optional<PaintType> preset = std::nullopt);
    void SetColorKuzov2(engine::Color c, std::optional<PaintType> preset = std::nullopt);
    void SetDisksColor(engine::Color c, std::optional<PaintType> preset = std::nullopt);
    void SetDisksColor2(engine::Color c, std::optional<PaintType> preset = std::nullopt);
    void SetSalonColor(engine::Color c);
    void SetCalipersColor(engine::Color c);
    void SetPaintType(PaintType preset);
    void SetPaintTypeDisks(PaintType preset);

    engine::Color GetColorKuzov() { return FirstColor(Part::Body, COLOR); }
    engine::Color GetColorKuzov2() { return FirstColor(Part::Body2, COLOR); }
    engine::Color GetColorDisks() { return FirstColor(Part::Wheel, BASE_COLOR); }
    engine::Color GetColorDisks2() { return FirstColor(Part::Wheel2, BASE_COLOR); }
    engine::Color GetColorSalon() { return FirstColor(Part::Salon, BASE_COLOR); }
    engine::Color GetColorCalipers() { return FirstColor(Part::Calipers, BASE_COLOR); }

    bool HasKuzov() const { return HasParts(Part::Body); }
    bool HasDisks() const { return HasParts(Part::Wheel); }
    bool HasSalon() const { return HasParts(Part::Salon); }
    bool HasCalipers() const { return HasParts(Part::Calipers); }
    bool TwoColorKuzov() const { return HasParts(Part::Body2); }
    bool TwoColorDisks() const { return HasParts(Part::Wheel2); }

    // The stored presets of this car; a stored index outside its table gives preset 0 and a
    // log line.
    PaintType GetCurrentPaintType() const;
    PaintType GetCurrentPaintTypeDisks() const;
    // The colour stored under key + "R", "G", "B" (each 1 when absent), alpha 1.
    static engine::Color GetColor(const engine::PlayerPrefs& prefs, const std::string& key);

    // --- wheels, fitment and options -------------------------------------------------------
    // Return false (and log) when a wheel could not take the index.
    bool SetDisks(int disk);
    bool SetTyres(int tyre);
    void SetFrontCambers(float angle);
    void SetRearCambers(float angle);
    // new component c = mask c * value + (1 - mask c) * current.
    static void SetLocalScale(engine::GameObject* go, float value, engine::Vector3 mask);
    static void SetLocalPosition(engine::GameObject* go, float value, engine::Vector3 mask);

    // --- tuning record ---------------------------------------------------------------------
    // Applies the record in the fixed order: paint lists, colours and presets, body-kit
    // options, fitment, wheels. Stops at the first step that does not fit the car (with a log
    // line; earlier steps stay applied) and then returns false.
    bool SetTuning(const TuningData& data);
    // Whether the whole record fits this car; the reason goes to `why`.
    bool Fits(const TuningData& data, std::string* why) const;
    // The record the stored keys of `carID` give.
    TuningData ReadStoredTuning() const;
    // Remote call from the car's owner: the owner's record for this copy.
    void SetTuningRPC(const std::string& json, int carId, const net::MessageInfo& info);
    static constexpr const char* kSetTuningRpc = "SetTuningRPC";
    const TuningData& rpcData() const { return rpcData_; }

    void Awake() override;
    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    PaintList* MutableList(Part kind);
    bool HasParts(Part kind) const;
    engine::Color FirstColor(Part kind, const char* property);
    // Whether paint for this car comes from its own stored keys (own car, or no room).
    bool UsesLocalSource() const;
    std::string CarKey() const { return std::to_string(carID); }
    void OnSetTuningCall(const net::Args& args, const net::MessageInfo& info);
    // Paints every part of a kind from the stored keys (local) or the received record.
    void PaintKind(Part kind, bool local);

    std::array<std::optional<PaintList>, kPartKinds> lists_;
    TuningData rpcData_;
    bool recordReceived_ = false;
};

// One readable line of the car's paint, for the host's session output.
std::string DescribePaint(const T_Rings& car);

}  // namespace game
