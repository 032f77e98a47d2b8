#pragma once
// The name label over another player's car: the car's owner's nickname, floating `height`
// above the car, turned to face the camera and faded with the camera's distance. The owner's
// own car shows nothing; every label is hidden while drone mode is on, when no camera is in
// use, and when the camera in use is neither the main camera nor one tagged "GGG".
//
// The nickname is another client's say, so the label shows it as plain text (never markup),
// on one line, at most 14 units long.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/hierarchy_cache.h"
#include "engine/core/object.h"
#include "engine/math/curve.h"
#include "engine/render/camera.h"
#include "engine/ui/label.h"

namespace net {
class Network;
class NetworkView;
}  // namespace net

namespace game {

class CarUiManager;

class CarNicknameLabel final : public engine::Component {
    ENGINE_COMPONENT(CarNicknameLabel)
public:
    CarNicknameLabel() = default;
    // A copy takes the editor values, not the label or cameras of the original.
    CarNicknameLabel(const CarNicknameLabel& o)
        : engine::Component(o),
          _textTemplate(o._textTemplate),
          _textFadeCurve(o._textFadeCurve),
          height(o.height) {}

    // ---- editor values
    engine::Ref<engine::Label> _textTemplate;  // copied for the label
    engine::AnimationCurve _textFadeCurve;     // alpha by the camera's distance in units
    float height = 4.0f;                       // above the car's origin, along its up

    // ---- run-time state
    engine::Label* label() const { return nicknameText.get(); }
    engine::Camera* camera() const { return _cam.get(); }

    void Start() override;
    void Update() override;

private:
    void ShowOwnerName();
    engine::Camera* FirstCameraInUse() const;
    // The camera in use and whether its tag lets labels show, and the scene's drone panel,
    // found again only when the hierarchy changed (enabling, activating or re-tagging a camera
    // moves its version, and so does making or destroying a drone panel).
    void FindCamera();

    engine::Ref<engine::Label> nicknameText;
    engine::Ref<engine::Camera> _cam;
    // Every camera of the scene when the label started, inactive ones included.
    std::vector<engine::Ref<engine::Camera>> _cameras;
    net::Network* network_ = nullptr;
    engine::Ref<net::NetworkView> view_;
    std::string shownFrom_;  // the raw nickname behind the label's text
    bool showing_ = false;   // the label shows the owner's name (shownFrom_)
    // The client's roster count and the view id when the owner's name was last looked up:
    // while both hold, the owner and every player's nickname are what they were.
    std::uint64_t nameRoster_ = 0;
    int nameView_ = 0;
    engine::HierarchyStamp cameraFound_;
    engine::Camera* camInUse_ = nullptr;
    bool camTagged_ = false;  // camInUse_ is the main camera or one tagged "GGG"
    CarUiManager* drone_ = nullptr;
};

}  // namespace game
