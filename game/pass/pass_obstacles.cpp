/*
 * Turns contacts between the player's car and an obstacle into counted contacts of the run, and
 * swaps tyre materials in the winter scenes. Start looks up the scene's crash overlay; a contact
 * then reports to the run controller, starts the timed flash and plays the sound. The end time of
 * the latest flash is kept on the overlay itself, so obstacles that share it agree on when it is
 * hidden.
 */
#include "game/pass/pass_obstacles.h"

#include "engine/core/world.h"
#include "engine/physics/collision.h"
#include "engine/render/renderer.h"
#include "game/pass/pass_rules.h"
#include "game/pass/perevall_win_or_lose.h"
#include "net/bridge/network.h"

namespace game {

namespace {

int SceneIndex(engine::World& w) {
    return w.activeScene().buildIndex;
}

void SetTyreMaterial(engine::Component& c, const engine::MaterialPtr& m) {
    if (!m) return;
    if (auto* r = c.GetComponent<engine::MeshRenderer>()) r->set_material(m);
}

}  // namespace

void CollisionPereval::ALALA() {
    AudioCrush = GetComponent<engine::AudioSource>();
}

void CollisionPereval::Start() {
    engine::World& w = world();
    if (!pass::ContactsCountIn(SceneIndex(w))) return;
    // Once per obstacle, when it starts (traffic cars start as they appear).
    if (auto* overlay = w.FindObjectOfType<AnimationOnColid>(true)) Animate = overlay->gameObject();
}

void CollisionPereval::OnCollisionEnter(const engine::Collision& collision) {
    engine::World& w = world();
    if (!net::Network::Of(w).OfflineMode() || !pass::ContactsCountIn(SceneIndex(w))) return;
    if (!Animate) return;
    if (!collision.gameObject || !collision.gameObject->CompareTag("Player")) return;
    const float now = w.time();
    // lastTime moves only on counted contacts: after one at 10.0 s, a touch at 10.9 is dropped and
    // one at 11.1 counts.
    if (!(now - lastTime > kMinInterval)) return;
    if (PerevallWinOrLose* run = PerevallWinOrLose::instance(w)) run->CollisionEvent();
    StartCoroutine(Flash());
    lastTime = now;
    if (engine::AudioSource* crash = AudioCrush.get())
        if (crash->clip) crash->Play();
    w.log().Info("hu");
}

engine::Coroutine CollisionPereval::Flash() {
    engine::GameObject* overlay = Animate.get();
    if (!overlay) co_return;
    // Contacts closer than the flash (another obstacle, or this one a second later) keep the
    // overlay up for 2 s after the last of them.
    const float until = world().time() + kOverlaySeconds;
    // With flashes at 5 s and 6 s, hideAt goes from 7 to 8: the first wakes at 7, sees 8 and
    // leaves, and the second hides the overlay.
    if (auto* marker = overlay->GetComponent<AnimationOnColid>()) marker->hideAt = until;
    overlay->SetActive(true);
    co_await engine::WaitForSeconds{kOverlaySeconds};
    // The overlay may have gone during the wait, so the reference is resolved again.
    engine::GameObject* again = Animate.get();
    if (!again) co_return;
    if (auto* marker = again->GetComponent<AnimationOnColid>(); marker && marker->hideAt > until)
        co_return;
    again->SetActive(false);
}

void TyreWinterSet::Start() {
    if (SceneIndex(world()) == pass::kWinterRunScene) SetTyreMaterial(*this, tyreMatWinter);
}

void WinterTiresNPC::Start() {
    if (SceneIndex(world()) == pass::kWinterMapScene) SetTyreMaterial(*this, WinterTires);
}

}  // namespace game
