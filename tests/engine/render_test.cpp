/*
 * Checks the render components and the state they share, without drawing anything. Materials
 * resolve properties through their own values and then their shader, and renderers hold shared
 * pointers to materials, so many tests ask who sees a change and who owns a copy. Cameras,
 * particle systems and quality settings live in a World, and their tests drive them by enabling,
 * activating, copying, destroying or stepping it. Each test builds its own world, so none depends
 * on state left by another.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/particle_system.h"
#include "engine/render/quality_settings.h"
#include "engine/render/renderer.h"
#include "engine/render/shader.h"

namespace engine {
namespace {

TEST(Shader, PropertyIdsAreStableDistinctAndNamed) {
    int color = Shader::PropertyToID("_Color");
    int base = Shader::PropertyToID("_BaseColor");
    EXPECT_NE(color, base);
    EXPECT_EQ(Shader::PropertyToID("_Color"), color);
    EXPECT_EQ(Shader::PropertyName(base), "_BaseColor");
    // An id that was never handed out gives an empty name.
    EXPECT_EQ(Shader::PropertyName(-3), "");
    EXPECT_NE(Shader::PropertyToID("_color"), color);  // names are case-sensitive
}

TEST(Material, NameAndIdReachTheSameProperty) {
    Material m;
    m.SetColor("_BaseColor", Color(0.8f, 0.4f, 0.2f, 1));
    EXPECT_EQ(m.GetColor(Shader::PropertyToID("_BaseColor")), Color(0.8f, 0.4f, 0.2f, 1));
    // Written by id and read by name here, the reverse of the color above, so both directions are
    // covered.
    m.SetFloat(Shader::PropertyToID("_Level"), 1.25f);
    EXPECT_FLOAT_EQ(m.GetFloat("_Level"), 1.25f);
    m.SetTextureOffset("_MainTex", {0.5f, 0});
    // The main texture offset is the "_MainTex" offset under a shorter name, not separate state.
    EXPECT_EQ(m.mainTextureOffset(), Vector2(0.5f, 0));
    EXPECT_TRUE(m.HasProperty("_Level"));
    EXPECT_FALSE(m.HasProperty("_Nothing"));
}

TEST(Material, UnsetPropertiesReadTheShaderDefaultOrZero) {
    auto shader = Shader::Create("Car Paint");
    shader->SetDefaultColor("_Color", Color::white());
    shader->SetDefaultFloat("_Smoothness", 0.5f);
    Material m(shader);
    EXPECT_EQ(m.GetColor("_Color"), Color::white());
    EXPECT_FLOAT_EQ(m.GetFloat("_Smoothness"), 0.5f);
    // Lookup goes from the material's own value to the shader's default and then to zero. For a
    // color, zero includes alpha, so the result is transparent black.
    EXPECT_EQ(m.GetColor("_SecondColor"), Color(0, 0, 0, 0));
    EXPECT_FLOAT_EQ(m.GetFloat("_Metallic"), 0.0f);
    // Only values set on the material itself count; a shader default does not.
    EXPECT_FALSE(m.HasOwnValue("_Color"));
    m.SetColor("_Color", Color::red());
    EXPECT_EQ(m.GetColor("_Color"), Color::red());
    EXPECT_EQ(shader->DefaultColor(Shader::PropertyToID("_Color"))->r, 1.0f);
}

TEST(Material, RenderQueueComesFromShaderUntilSet) {
    // One row per way to settle the queue. -2 stands for "make no call", since -1 is a real
    // argument that the setter understands.
    struct Case {
        int shaderQueue;  // 0: no shader
        int set;          // -2: not set
        int expected;
    };
    const Case cases[] = {
        {0, -2, 2000},       // no shader: opaque
        {2000, -2, 2000},    // opaque shader
        {3000, -2, 3000},    // transparent shader
        {2000, 1995, 1995},  // body paint's sorting priority
        {3000, -1, 3000},    // -1 goes back to the shader's queue
    };
    for (const auto& c : cases) {
        // Without a shader the material falls back to queue 2000, as the first row expects.
        Material m(c.shaderQueue ? Shader::Create("s", c.shaderQueue) : nullptr);
        if (c.set != -2) m.set_renderQueue(c.set);
        EXPECT_EQ(m.renderQueue(), c.expected) << c.shaderQueue << " " << c.set;
    }
}

TEST(Material, CopyIsIndependentBothWays) {
    auto original = Material::Create(Shader::Create("Lit"), "Body");
    original->SetColor("_Color", Color::blue());
    original->SetFloat("_Metallic", 0.3f);
    original->set_renderQueue(1995);
    auto copy = Material::CopyOf(original);
    ASSERT_NE(copy, original);
    EXPECT_EQ(copy->GetColor("_Color"), Color::blue());
    EXPECT_EQ(copy->renderQueue(), 1995);
    // The copy duplicates the property values but keeps pointing at the same shader object.
    EXPECT_EQ(copy->shader(), original->shader());

    copy->SetColor("_Color", Color::red());
    copy->SetFloat("_Metallic", 0.9f);
    copy->set_renderQueue(2000);
    EXPECT_EQ(original->GetColor("_Color"), Color::blue());
    EXPECT_FLOAT_EQ(original->GetFloat("_Metallic"), 0.3f);
    EXPECT_EQ(original->renderQueue(), 1995);

    // The other direction: a value added to the original after copying does not show up in the
    // copy.
    original->SetFloat("_Darken", 0.5f);
    EXPECT_FALSE(copy->HasOwnValue("_Darken"));
}

// The paint model's slot copy: take the array, copy one slot's material, put it back.
void OwnCopyOfSlot(Renderer& r, size_t slot) {
    // The getter returns a copy of the array, so replacing an element changes nothing in the
    // renderer until the array is assigned back. The slot must exist, since the index is not
    // checked.
    auto array = r.sharedMaterials();
    array[slot] = Material::CopyOf(array[slot]);
    r.set_sharedMaterials(array);
}

TEST(Renderer, SharedMaterialsIsACopyOfTheArray) {
    World w;
    auto* r = w.CreateObject("car")->AddComponent<MeshRenderer>();
    auto a = Material::Create(nullptr, "a");
    auto b = Material::Create(nullptr, "b");
    r->set_sharedMaterials({a, b});
    auto array = r->sharedMaterials();
    array[1] = Material::Create(nullptr, "c");
    array.push_back(a);
    EXPECT_EQ(r->materialCount(), 2);
    // Neither the replaced element nor the added one has reached the renderer yet; both arrive
    // with the assignment below.
    EXPECT_EQ(r->sharedMaterials()[1], b);
    r->set_sharedMaterials(array);
    EXPECT_EQ(r->materialCount(), 3);
    EXPECT_EQ(r->sharedMaterials()[1]->name(), "c");
}

TEST(Renderer, TwoCarsOfOneModelKeepTheirOwnPaint) {
    World w;
    auto shared = Material::Create(Shader::Create("Lit"), "CarBody");
    auto* model = w.CreateAsset("Car");
    // Both slots start with the same material, so a change made without copying first would show
    // in both slots of both cars.
    model->AddComponent<MeshRenderer>()->set_sharedMaterials({shared, shared});

    auto* one = w.Instantiate(model)->GetComponent<MeshRenderer>();
    auto* two = w.Instantiate(model)->GetComponent<MeshRenderer>();
    // An instantiated renderer holds the very same material pointers.
    EXPECT_EQ(one->sharedMaterials()[0], shared);
    EXPECT_EQ(two->sharedMaterials()[1], shared);

    OwnCopyOfSlot(*one, 1);
    OwnCopyOfSlot(*two, 1);
    // The array is a copy but its pointers are not: they lead to the materials the renderer uses,
    // so setting a color through them takes effect.
    one->sharedMaterials()[1]->SetColor("_Color", Color::red());
    two->sharedMaterials()[1]->SetColor("_Color", Color::green());
    EXPECT_EQ(one->sharedMaterials()[1]->GetColor("_Color"), Color::red());
    EXPECT_EQ(two->sharedMaterials()[1]->GetColor("_Color"), Color::green());
    EXPECT_FALSE(shared->HasOwnValue("_Color"));
    EXPECT_EQ(one->sharedMaterials()[0], shared);  // the other slot is untouched
}

TEST(Renderer, OrphanedCopyStaysAliveWhileHeld) {
    World w;
    auto* r = w.CreateObject("dial")->AddComponent<MeshRenderer>();
    r->set_sharedMaterials({Material::Create()});
    OwnCopyOfSlot(*r, 0);
    MaterialPtr held = r->sharedMaterials()[0];
    // A weak pointer does not keep the material alive, so it can show when the last owner lets go.
    std::weak_ptr<Material> watch = held;
    // The renderer gives up its reference here, which leaves "held" as the only owner.
    r->set_sharedMaterials({Material::Create()});
    held->SetFloat("_Level", 0.5f);
    EXPECT_FALSE(watch.expired());
    EXPECT_FLOAT_EQ(held->GetFloat("_Level"), 0.5f);
    held.reset();
    // Expiry proves that no hidden reference, in the renderer or the world, kept the material
    // alive.
    EXPECT_TRUE(watch.expired());
}

TEST(Renderer, MaterialInstanceIsMadeOnceAndNotSharedWithCopies) {
    World w;
    auto shared = Material::Create(nullptr, "Glass");
    auto* go = w.CreateObject("door");
    auto* r = go->AddComponent<MeshRenderer>();
    r->set_sharedMaterials({shared});
    EXPECT_FALSE(r->OwnsInstance(0));

    // The first call copies the shared material and puts the copy into the slot; later calls
    // return that same copy. This is why sharedMaterial() now gives it too.
    MaterialPtr mine = r->material();
    EXPECT_NE(mine, shared);
    EXPECT_EQ(r->material(), mine);
    EXPECT_EQ(r->sharedMaterial(), mine);
    EXPECT_TRUE(r->OwnsInstance(0));
    // Assigning the array back keeps the instance this renderer's own.
    r->set_sharedMaterials(r->sharedMaterials());
    EXPECT_EQ(r->material(), mine);

    auto* copy = w.Instantiate(go)->GetComponent<MeshRenderer>();
    EXPECT_EQ(copy->sharedMaterial(), mine);
    // Instantiate copies the pointer but not the ownership. The copy's own material() call
    // therefore makes another material, and painting it leaves the source object alone.
    EXPECT_FALSE(copy->OwnsInstance(0));
    MaterialPtr theirs = copy->material();
    EXPECT_NE(theirs, mine);
    theirs->SetColor("_Color", Color::red());
    EXPECT_FALSE(mine->HasOwnValue("_Color"));

    auto* empty = w.CreateObject("none")->AddComponent<MeshRenderer>();
    // A renderer with no materials returns null and creates nothing.
    EXPECT_EQ(empty->material(), nullptr);
    EXPECT_EQ(empty->sharedMaterial(), nullptr);
}

TEST(Renderer, ProbeAnchorFollowsTheCopiedHierarchy) {
    World w;
    auto* root = w.CreateAsset("Car");
    auto* anchor = w.CreateObject("Anchor", root->transform());
    auto* r = root->AddComponent<MeshRenderer>();
    r->probeAnchor = anchor->transform();
    auto* copy = w.Instantiate(root);
    auto* cr = copy->GetComponent<MeshRenderer>();
    ASSERT_TRUE(cr->probeAnchor);
    // A reference to an object inside the copied hierarchy is redirected to its counterpart in the
    // copy. Otherwise the new car would follow the template's anchor.
    EXPECT_EQ(cr->probeAnchor.get(), copy->transform()->Find("Anchor"));
}

TEST(Camera, MainIsTheFirstCameraInUseTaggedMainCamera) {
    World w;
    EXPECT_EQ(Camera::main(w), nullptr);
    auto* a = w.CreateObject("A")->AddComponent<Camera>();
    auto* bgo = w.CreateObject("B");
    bgo->set_tag("MainCamera");
    auto* b = bgo->AddComponent<Camera>();
    auto* cgo = w.CreateObject("C");
    cgo->set_tag("MainCamera");
    auto* c = cgo->AddComponent<Camera>();

    // Camera A comes first but has no tag, so it is passed over.
    EXPECT_EQ(Camera::main(w), b);
    EXPECT_EQ(Camera::allCameras(w), (std::vector<Camera*>{a, b, c}));
    b->set_enabled(false);
    EXPECT_EQ(Camera::main(w), c);
    EXPECT_EQ(Camera::allCamerasCount(w), 2);
    // Deactivating the object takes its camera out of use just as disabling the component does.
    cgo->SetActive(false);
    EXPECT_EQ(Camera::main(w), nullptr);
    b->set_enabled(true);  // back in use, now last in line
    EXPECT_EQ(Camera::allCameras(w), (std::vector<Camera*>{a, b}));
    w.Destroy(bgo);
    // The camera leaves the registry as soon as its object is destroyed; the world need not be
    // stepped first.
    EXPECT_EQ(Camera::main(w), nullptr);
    EXPECT_EQ(Camera::allCameras(w), (std::vector<Camera*>{a}));
    EXPECT_FLOAT_EQ(a->fieldOfView, 60.0f);
}

TEST(Camera, RegistriesOfTwoWorldsAreSeparate) {
    World one, two;
    auto* go = one.CreateObject("Cam");
    go->set_tag("MainCamera");
    auto* cam = go->AddComponent<Camera>();
    EXPECT_EQ(Camera::main(one), cam);
    EXPECT_EQ(Camera::main(two), nullptr);
    {
        // The scope makes this world the current one, which lets main() be called without an
        // argument. It ends with the block.
        World::Scope scope(one);
        EXPECT_EQ(Camera::main(), cam);
    }
}

TEST(Light, OnAndOffIsTheEnabledFlag) {
    World w;
    auto* light = w.CreateObject("Lamp")->AddComponent<Light>();
    EXPECT_TRUE(light->isActiveAndEnabled());
    light->set_enabled(false);
    EXPECT_FALSE(light->enabled());
}

TEST(ParticleSystem, ReactivationRestartsAndCopiesStartFresh) {
    World w;
    auto* tmpl = w.CreateAsset("Snow");
    auto* ps = tmpl->AddComponent<ParticleSystem>();
    ps->emission.rateOverTime = 1000.0f;
    EXPECT_EQ(ps->playCount(), 0);  // a template never plays

    auto* cell = w.Instantiate(tmpl)->GetComponent<ParticleSystem>();
    EXPECT_TRUE(cell->isPlaying());
    EXPECT_EQ(cell->playCount(), 1);
    // The copy takes over the template's settings but not its play state, which starts at a count
    // of 1 from its own activation.
    EXPECT_FLOAT_EQ(cell->emission.rateOverTime, 1000.0f);
    cell->shape.scale = Vector3(30, 2, 30);
    cell->gameObject()->SetActive(false);
    EXPECT_FALSE(cell->isPlaying());
    cell->gameObject()->SetActive(true);
    EXPECT_EQ(cell->playCount(), 2);
    // Reactivation restarts playback but keeps settings changed on the live object.
    EXPECT_EQ(cell->shape.scale, Vector3(30, 2, 30));
    cell->Play();  // already playing: no restart
    EXPECT_EQ(cell->playCount(), 2);
}

TEST(ParticleSystem, OneShotSystemEndsAfterItsDuration) {
    World w;
    auto* go = w.CreateObject("Birds");
    // The object is inactive while the component is set up, so playOnAwake can be switched off
    // before activation would start the system.
    go->SetActive(false);
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->playOnAwake = false;
    ps->loop = false;
    ps->duration = 3.0f;
    go->SetActive(true);
    EXPECT_FALSE(ps->isPlaying());
    ps->Play();
    // 2.9 seconds is just short of the duration of 3, and the next step brings the total to 3.1.
    w.StepSeconds(2.9f);
    EXPECT_TRUE(ps->isPlaying());
    w.StepSeconds(0.2f);
    EXPECT_FALSE(ps->isPlaying());
    ps->Play();
    EXPECT_TRUE(ps->isPlaying());
    EXPECT_EQ(ps->playCount(), 2);
    ps->Stop();
    EXPECT_FALSE(ps->isPlaying());
    // Only the explicit Stop() is counted. The earlier end by running out of time is not.
    EXPECT_EQ(ps->stopCount(), 1);
}

TEST(QualitySettings, EachLevelHasItsOwnMultisampleCount) {
    World w;
    LogCapture cap(w.log());
    auto& q = QualitySettings::Of(w);
    q.SetQualityLevel(3);
    q.set_msaaSampleCount(4);
    q.SetQualityLevel(0);
    // The setter acts on the current level only, so the 4 stored for level 3 leaves level 0 at its
    // default of 1.
    EXPECT_EQ(q.msaaSampleCount(), 1);
    q.set_msaaSampleCount(2);
    EXPECT_EQ(q.msaaSampleCount(3), 4);
    EXPECT_EQ(q.msaaSampleCount(0), 2);
    // Asking about a level that does not exist gives 1 and logs nothing, while selecting such a
    // level below is logged.
    EXPECT_EQ(q.msaaSampleCount(99), 1);
    EXPECT_TRUE(cap.lines().empty());

    // Requests are rounded down to a power of two and held between 1 and 8: 3 becomes 2, 5 becomes
    // 4, 64 becomes 8, and zero or less becomes 1.
    const std::pair<int, int> samples[] = {{0, 1}, {1, 1},  {3, 2}, {5, 4},
                                           {8, 8}, {64, 8}, {-4, 1}};
    for (auto [asked, kept] : samples) {
        q.set_msaaSampleCount(asked);
        EXPECT_EQ(q.msaaSampleCount(), kept) << asked;
    }
    cap.Clear();
    q.SetQualityLevel(42);
    // A level out of range is moved to the nearest valid one, 42 to the last and -1 to the first,
    // with one log line each.
    EXPECT_EQ(q.GetQualityLevel(), q.levelCount() - 1);
    q.SetQualityLevel(-1);
    EXPECT_EQ(q.GetQualityLevel(), 0);
    EXPECT_EQ(cap.Count("outside the levels"), 2);
    World fresh;
    // Settings belong to a world, so a new one starts at level 3 whatever was selected in the
    // other.
    EXPECT_EQ(QualitySettings::Of(fresh).GetQualityLevel(), 3);
}

}  // namespace
}  // namespace engine
