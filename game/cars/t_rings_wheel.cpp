// A car's wheel slots: the tyre, rim and caliper copies each carries, and the caliper pivot
// posed every frame at the rim with the wheel's caster, steer and camber.
#include "game/cars/t_rings.h"

#include <array>
#include <cstring>
#include <string>

#include "engine/core/world.h"
#include "engine/vehicle/local_pose.h"
#include "game/cars/platform.h"
#include "game/cars/wheels_tunings.h"

namespace game {

namespace {

using engine::GameObject;
using engine::Vector3;

// Bit for bit (the sign of a zero included), as a stored value compares with a new one.
bool SameBits(const std::array<float, 3>& a, const std::array<float, 3>& b) {
    return std::memcmp(a.data(), b.data(), sizeof a) == 0;
}
bool SameBits(engine::Quaternion a, engine::Quaternion b) {
    return SameBits(std::array<float, 3>{a.x, a.y, a.z}, std::array<float, 3>{b.x, b.y, b.z}) &&
           std::memcmp(&a.w, &b.w, sizeof a.w) == 0;
}

}  // namespace

// ------------------------------------------------------------------------------ Wheel

void T_Rings::Wheel::Initialize() {
    ForgetReach();
    GameObject* col = colliderTransform.get();
    GameObject* vis = visual.get();
    if (col) wheelCollider_ = PackageWheelOn(*col);
    if (!vis) return;
    CarController* controller = ControllerAbove(*vis);
    if (engine::Transform* car = controller ? TransformOf(*controller) : nullptr) {
        Vector3 local = car->InverseTransformPoint(vis->transform()->position());
        side_ = local.x < 0 ? 1.0f : -1.0f;
    }
}

bool T_Rings::Wheel::Set(int tyre, int disk) {
    GameObject* vis = visual.get();
    GameObject* col = colliderTransform.get();
    if (!vis || !col) {
        if (engine::World* w = engine::World::Current())
            w->log().Warning("Wheel set refused: the wheel slot lacks its objects");
        return false;
    }
    engine::World& world = vis->world();
    auto refuse = [&world](const std::string& why) {
        world.log().Warning("Wheel set refused: " + why);
        return false;
    };
    WheelsTunings* catalogue = WheelsTunings::Instance(world);
    if (!catalogue) return refuse("the wheel catalogue is missing");
    GameObject* tyreTemplate = catalogue->Tire(tyre);
    if (!tyreTemplate) return refuse("tyre " + std::to_string(tyre) + " is not in the catalogue");
    GameObject* diskTemplate = catalogue->Disk(disk);
    if (!diskTemplate) return refuse("rim " + std::to_string(disk) + " is not in the catalogue");
    GameObject* caliperTemplate = catalogue->caliper.get();
    if (!caliperTemplate) return refuse("the catalogue has no caliper");

    if (!tyreInstance_) Initialize();
    diskIndex_ = disk;
    tyreIndex_ = tyre;
    Dispose();

    GameObject* t = world.Instantiate(tyreTemplate, vis->transform());
    if (!t) return refuse("the tyre could not be made");
    Vector3 s = t->transform()->localScale();
    t->transform()->set_localScale({s.x * scale * 1.25f, s.y * scale, s.z * scale});
    t->transform()->set_localPosition({offset, 0, 0});
    tyreInstance_ = t;

    GameObject* rim = world.Instantiate(diskTemplate, t->transform());
    if (!rim) return refuse("the rim could not be made");
    rim->transform()->set_localScale(Vector3::one());
    diskInstance_ = rim;

    GameObject* caliper = world.Instantiate(caliperTemplate, t->transform());
    if (!caliper) return refuse("the caliper could not be made");
    caliper->transform()->set_localScale({side_, 1, 1});
    caliperInstance_ = caliper;

    engine::Transform* pivotParent =
        wheelCollider_ ? wheelCollider_->transform() : col->transform();
    GameObject* pivot = world.CreateObject("Pivot_" + caliper->name());
    pivot->transform()->SetParent(pivotParent, false);
    caliper->transform()->SetParent(pivot->transform(), true);
    caliper->transform()->set_localPosition(Vector3::zero());
    caliper->transform()->set_localRotation(engine::Quaternion::identity());
    newPivot_ = pivot;
    posed_ = false;
    return true;
}

void T_Rings::Wheel::FindReach() {
    Reach& r = reach_;
    // Each handle is read once: a read checks that its object still lives.
    GameObject* disk = diskInstance_.get();
    GameObject* pivot = newPivot_.get();
    r.found = true;
    r.usable = caliperInstance_ && disk && pivot;
    // A handle that reads empty stays so until Set gives the wheel new parts.
    if (!r.usable) return;
    r.world = &pivot->world();
    r.wheel = wheelCollider_.get();
    r.engineWheel = r.wheel ? r.wheel->wheelCollider() : nullptr;
    r.pivot = pivot->transform();
    r.rim = disk->transform();
    r.parent = r.pivot->parent();
    // The rim hangs below the wheel object, which shares a parent with the pivot's own parent
    // (the wheel collider).
    const engine::Transform* shared = r.parent ? r.parent->parent() : nullptr;
    r.local = shared && engine::local_pose::FindChain(r.rim->parent(), shared, r.chain);
    r.version = r.world->hierarchyVersion();
}

void T_Rings::Wheel::UpdateVisual() {
    const Reach& r = reach_;
    if (!r.found || (r.usable && r.version != r.world->hierarchyVersion())) FindReach();
    if (!r.usable) return;
    float caster = 0, camber = 0, steer = 0;
    if (const PackageWheel* wc = r.wheel) {
        caster = CasterOf(*wc);
        camber = CamberOf(*wc);
        steer = r.engineWheel ? r.engineWheel->steerAngle : 0.0f;
    }
    engine::Transform* p = r.pivot;
    // The pivot sits where the rim is: composing the local poses between the rim and the
    // pivot's parent gives the same place as the world poses would, without working out the
    // whole chain from the car's root down to the rim (stale each frame once the car moved).
    if (r.local)
        p->set_localPosition(engine::local_pose::IntoOwnSpace(
            r.parent, engine::local_pose::AlongChain(r.chain, r.rim->localPosition())));
    else
        p->set_position(r.rim->position());
    // The angles change only with the alignment and the steering: while they and the pivot's
    // rotation stay as last written, writing again would store the same rotation.
    const std::array<float, 3> angles{caster * side_, steer, -camber * side_};
    if (posed_ && SameBits(angles, posedAngles_) && SameBits(p->localRotation(), posedRotation_))
        return;
    p->set_localRotation(engine::Quaternion::Euler(angles[0], angles[1], angles[2]));
    posed_ = true;
    posedAngles_ = angles;
    posedRotation_ = p->localRotation();
}

void T_Rings::Wheel::Dispose() {
    // Set gives the wheel new parts after this.
    ForgetReach();
    for (engine::Ref<GameObject>* o :
         {&tyreInstance_, &diskInstance_, &caliperInstance_, &newPivot_}) {
        if (GameObject* g = o->get()) g->world().Destroy(g);
        o->reset();
    }
}

}  // namespace game
