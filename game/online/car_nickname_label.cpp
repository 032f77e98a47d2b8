#include "game/online/car_nickname_label.h"

#include "engine/core/gameobject.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/vehicle/local_pose.h"
#include "game/cameras/drone.h"
#include "game/online/nickname.h"
#include "net/bridge/network.h"
#include "net/bridge/network_view.h"

namespace game {

void CarNicknameLabel::Start() {
    if (!_textTemplate) {
        set_enabled(false);
        return;
    }
    engine::GameObject* copy = world().Instantiate(_textTemplate->gameObject(), transform());
    nicknameText = copy->GetComponent<engine::Label>();
    copy->transform()->set_localPosition(engine::Vector3::up() * height);
    copy->transform()->set_localRotation(engine::Quaternion::identity());
    nicknameText->set_text("");
    // Another player's nickname: shown as written, never read as markup.
    nicknameText->richText = false;

    for (engine::Camera* c : world().FindObjectsOfType<engine::Camera>(true))
        _cameras.emplace_back(c);
    network_ = &net::Network::Of(world());
    view_ = gameObject()->GetComponent<net::NetworkView>();
}

engine::Camera* CarNicknameLabel::FirstCameraInUse() const {
    for (const auto& ref : _cameras) {
        engine::Camera* c = ref.get();
        if (c && c->enabled() && c->gameObject()->activeInHierarchy()) return c;
    }
    return nullptr;
}

void CarNicknameLabel::FindCamera() {
    static const std::string kMainCamera = "MainCamera", kOtherCamera = "GGG";
    camInUse_ = FirstCameraInUse();
    camTagged_ =
        camInUse_ && (camInUse_->CompareTag(kMainCamera) || camInUse_->CompareTag(kOtherCamera));
    drone_ = CarUiManager::Instance(world());
    cameraFound_.Take(world());
}

void CarNicknameLabel::ShowOwnerName() {
    const net::Room* room = network_->CurrentRoom();
    const net::Player* owner = room && view_ ? room->GetPlayer(view_->OwnerActorNr()) : nullptr;
    static const std::string kNoOwner;
    const std::string& raw = owner ? owner->nickName : kNoOwner;
    if (showing_ && raw == shownFrom_) return;
    shownFrom_ = raw;
    showing_ = true;
    nicknameText->set_text(ShownNickname(raw));
}

void CarNicknameLabel::Update() {
    engine::Label* label = nicknameText.get();
    if (!label || !network_ || !network_->IsConnectedAndReady()) return;
    net::NetworkView* view = view_.get();
    if (!view || view->IsMine()) {
        if (!label->text().empty()) label->set_text("");
        showing_ = false;
        return;
    }
    const std::uint64_t roster = network_->client().RosterVersion();
    if (!showing_ || roster != nameRoster_ || view->ViewID() != nameView_) {
        ShowOwnerName();
        nameRoster_ = roster;
        nameView_ = view->ViewID();
    }

    if (cameraFound_.Stale(world())) FindCamera();
    engine::Camera* cam = camInUse_;
    if (_cam.get() != cam) _cam = cam;
    // Drone mode on hides every label; a scene without the drone panel counts as drone mode off.
    CarUiManager* drone = drone_;
    bool seen = camTagged_ && !(drone && drone->Status());
    if (!seen) {
        label->set_alpha(0.0f);
        return;
    }
    engine::Transform* t = label->transform();
    engine::Vector3 eye = cam->transform()->position();
    // The label's readable face is its back: it looks at the camera and turns half way round
    // about its own up axis, in one write. With the camera on the label there is no way to
    // look, and the half turn alone is made.
    // Its place from its parent's pose: the label's own world pose would be worked out here
    // only to go stale again at the write below.
    const engine::Vector3 toEye = eye - engine::local_pose::WorldPositionOf(t);
    if (toEye.sqrMagnitude() < 1e-12f) {
        t->Rotate(engine::Vector3{0.0f, 180.0f, 0.0f});
    } else {
        static const engine::Quaternion kHalfTurn = engine::Quaternion::Euler(0.0f, 180.0f, 0.0f);
        t->set_rotation(engine::Quaternion::LookRotation(toEye, engine::Vector3::up()) * kHalfTurn);
    }
    label->set_alpha(
        _textFadeCurve.Evaluate(engine::Vector3::Distance(eye, transform()->position())));
}

}  // namespace game
