/*
 * Checks that a component's declared references are filled from the hierarchy around it, and that
 * those missing or pointing to the wrong object are reported. Validation runs by itself when the
 * component awakes, or on request for one component or a whole hierarchy, and returns the number
 * of problems found. The tests steer that moment by adding components to an active object, which
 * wakes them at once, or to an inactive one, which puts it off.
 */
#include <gtest/gtest.h>

#include "engine/audio/audio_listener.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/validation/validated_component.h"

namespace engine {
namespace {

// A camera companion as the game writes one: both references on its own object.
class Companion : public ValidatedComponent {
    ENGINE_COMPONENT(Companion)
public:
    Ref<Camera> cam;
    Ref<AudioListener> listener;
    Ref<Camera> anyBelow;
    Ref<AudioListener> maybe;

protected:
    void DeclareReferences(ReferenceList& refs) override {
        refs.Self(cam, "cam");
        refs.Self(listener, "listener");
        refs.Child(anyBelow, "anyBelow");
        // The last argument marks the reference as optional, so leaving it empty is not reported.
        refs.Parent(maybe, "maybe", true);
    }
};

TEST(Validation, ReferencesOnTheObjectFillThemselvesAtAwake) {
    World w;
    LogCapture cap(w.log());
    auto* go = w.CreateObject("Main Camera");
    auto* cam = go->AddComponent<Camera>();
    auto* listener = go->AddComponent<AudioListener>();
    // Added last on purpose: the object is active, so Awake runs inside this call and the camera
    // and listener must already be there.
    auto* c = go->AddComponent<Companion>();
    EXPECT_EQ(c->cam.get(), cam);
    EXPECT_EQ(c->listener.get(), listener);
    EXPECT_EQ(c->anyBelow.get(), cam);  // the object itself counts as below
    EXPECT_EQ(c->maybe.get(), listener);
    EXPECT_TRUE(cap.lines().empty());
}

TEST(Validation, ChildReferencesAreFoundBelowInactiveOnesIncluded) {
    World w;
    auto* root = w.CreateObject("Rig");
    root->SetActive(false);
    auto* pivot = w.CreateObject("Pivot", root->transform());
    auto* camGo = w.CreateObject("Camera", pivot->transform());
    camGo->SetActive(false);
    auto* cam = camGo->AddComponent<Camera>();
    auto* c = root->AddComponent<Companion>();
    root->AddComponent<Camera>()->set_enabled(false);
    root->AddComponent<AudioListener>();
    EXPECT_EQ(ValidateHierarchy(root), 0);  // validating before the object ever woke
    // The search begins at the object itself, so its own camera wins over the deeper one, even
    // though it is disabled.
    EXPECT_EQ(c->anyBelow.get(), root->GetComponent<Camera>());
    // A reference set by hand to a valid object further down is accepted, although that object is
    // inactive.
    c->anyBelow = cam;
    EXPECT_EQ(c->ValidateReferences(), 0);
}

TEST(Validation, MissingAndMisplacedReferencesAreReported) {
    World w;
    LogCapture cap(w.log());
    auto* other = w.CreateObject("Elsewhere");
    auto* foreign = other->AddComponent<Camera>();
    auto* go = w.CreateObject("Cam");
    go->SetActive(false);
    auto* c = go->AddComponent<Companion>();
    c->cam = foreign;
    go->SetActive(true);  // Awake validates
    EXPECT_TRUE(cap.Contains("Companion on \"Cam\": reference 'cam' points to \"Elsewhere\""));
    EXPECT_TRUE(cap.Contains("reference 'listener' is missing (expected on the same object)"));
    EXPECT_TRUE(cap.Contains("reference 'anyBelow' is missing"));
    EXPECT_FALSE(cap.Contains("'maybe'"));  // optional
    EXPECT_EQ(cap.Count("reference"), 3);
    // Validating again finds the same three problems: the foreign camera, the missing listener and
    // the missing camera below.
    EXPECT_EQ(c->ValidateReferences(), 3);

    go->AddComponent<AudioListener>();
    // Emptied so that validation can fill it from the camera added next.
    c->cam = nullptr;
    go->AddComponent<Camera>();
    EXPECT_EQ(ValidateHierarchy(go), 0);
    EXPECT_EQ(ValidateHierarchy(nullptr), 0);
}

TEST(Validation, FilledReferencesFollowACopy) {
    World w;
    auto* tmpl = w.CreateAsset("CameraTemplate");
    tmpl->AddComponent<Camera>();
    tmpl->AddComponent<AudioListener>();
    auto* c = tmpl->AddComponent<Companion>();
    // Fills the template's references before copying; the copy's must then lead to its own camera,
    // not back to the template's.
    EXPECT_EQ(ValidateHierarchy(tmpl), 0);
    auto* copy = w.Instantiate(tmpl);
    auto* cc = copy->GetComponent<Companion>();
    EXPECT_EQ(cc->cam.get(), copy->GetComponent<Camera>());
    EXPECT_NE(cc->cam.get(), c->cam.get());
}

}  // namespace
}  // namespace engine
