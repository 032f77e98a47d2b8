/*
 * Drives a game world frame by frame and owns the life of its objects from creation to freeing.
 * Step runs a frame in a fixed order: queued work, pending Start calls, fixed steps, Update,
 * LateUpdate, then destruction and a scene load. Objects are held in objects_, while behaviours_,
 * the start queue and the destroy queues only point into it, so entries must leave those lists
 * before the object is freed. Destruction has two stages: marking dead at once, then handlers and
 * freeing in ProcessDestroyed. Waking is held back while deferDepth_ is above zero, so that clones
 * and scenes are complete before Awake runs.
 */
#include "engine/core/world.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <stdexcept>

#include "engine/core/prefs.h"
#include "engine/core/random.h"

namespace engine {

namespace {
// One pointer per thread, so Worlds stepping on different threads do not see each other here.
thread_local World* g_current = nullptr;

}  // namespace

// Rethrowing is the way to reach the type behind an exception_ptr. A null pointer gives "no
// exception", and a thrown value not derived from std::exception gives "unknown exception".
std::string DescribeException(std::exception_ptr e) {
    try {
        if (e) std::rethrow_exception(e);
    } catch (const std::exception& ex) {
        return ex.what();
    } catch (...) {
        return "unknown exception";
    }
    return "no exception";
}

void ReportUnobservedTaskException(std::exception_ptr error) {
    // The message goes to the World current on the calling thread; with none current, nothing is
    // logged.
    if (World* w = World::Current()) w->log().Exception(DescribeException(error));
}

World* World::Current() {
    return g_current;
}

World& World::Require() {
    if (!g_current) throw std::logic_error("no current World on this thread");
    return *g_current;
}

// Scopes nest: each one remembers the World it replaced and puts it back, so entering World B
// while A is current returns to A afterwards. This relies on scopes ending in reverse order on the
// thread that made them.
World::Scope::Scope(World& w) : previous_(g_current) {
    g_current = &w;
}
World::Scope::~Scope() {
    g_current = previous_;
}

// options_ is declared before frameTime_, so the frame time is read from the member after the
// move, not from the emptied parameter.
World::World(WorldOptions options)
    : options_(std::move(options)), scheduler_(*this), frameTime_(options_.frameTime) {
    // Makes this World current while its services are set up; the previous one is current again
    // when the constructor returns.
    Scope scope(*this);
    if (options_.prefsPath.empty())
        prefs_ = std::make_unique<PlayerPrefs>(log_);
    else
        prefs_ = PlayerPrefs::OpenFile(options_.prefsPath, log_);
    random_ = std::make_unique<Random>();
    if (options_.seed) random_->Seed(*options_.seed);
    scheduler_.set_mode(options_.scheduler);
    buildList_ = options_.buildList;
}

World::~World() {
    Scope scope(*this);
    scheduler_.Shutdown();
    // Every object goes, persistent ones too, with their OnDisable/OnDestroy.
    for (auto& go : objects_)
        if (!go->isAsset_ && go->alive() && !go->transform()->parent()) MarkDeadRecursive(go.get());
    // A second loop, so that every non-asset object is already dead before the first OnDisable or
    // OnDestroy runs. A root that was queued earlier may appear twice; destroyCalled_ keeps its
    // handlers from running again.
    for (auto& go : objects_)
        if (!go->isAsset_ && !go->transform()->parent()) destroyQueue_.push_back(go.get());
    ProcessDestroyed();
    // Routines and statics go after the destroy pass, so OnDestroy handlers can still use the
    // World's statics. Assets took no part in that pass and are freed by objects_.clear().
    routines_.clear();
    // Statics go in reverse order of creation; they may hold references to each other.
    // A value's slot is empty before it is destroyed, so that its destructor finds it gone.
    for (size_t i = staticsOrder_.size(); i-- > 0;)
        statics_[staticsOrder_[i]].reset();
    objects_.clear();
}

std::size_t World::NewStaticSlot() {
    static std::atomic<std::size_t> next{0};
    // Only uniqueness matters here, not ordering against other memory, so relaxed is enough. The
    // numbers are shared by all Worlds, which is why a World's statics_ may have empty slots.
    return next.fetch_add(1, std::memory_order_relaxed);
}

// ----------------------------------------------------------------------------- frames

void World::Step() {
    Step(frameTime_);
}

void World::Step(float dt) {
    Scope scope(*this);
    // The clocks move before any callback, so the whole frame sees one time. The scale is read
    // once here: a change made during the frame affects deltaTime_ from the next Step.
    ++frameCount_;
    unscaledDeltaTime_ = dt;
    unscaledTime_ += dt;
    deltaTime_ = dt * timeScale_;
    time_ += deltaTime_;

    // 1. work from other threads and the network
    mainQueue_.Drain();
    scheduler_.Tick();
    RunPhase(FramePhase::PreFrame);

    // 2. pending Start calls (a snapshot: what these create starts next frame)
    {
        // Through buffers kept from frame to frame: components waiting on an inactive object
        // go back into the queue every frame, which made and freed one each time.
        auto queue = std::move(startQueue_);
        // The queue is moved out first because Start may activate further components, which push
        // into startQueue_ while this loop walks the old list.
        startQueue_ = std::move(startSpare_);
        startQueue_.clear();
        for (auto& ref : queue) {
            Component* c = ref.get();
            if (!c || c->started_) continue;
            if (!c->isActiveAndEnabled()) {
                // startQueued_ stays true here, so enabling the component again later does not add
                // a second entry.
                startQueue_.push_back(ref);
                continue;
            }
            // Set before the call: if Start disables and re-enables its own component, Activate
            // sees started_ and does not queue it again.
            c->started_ = true;
            c->startQueued_ = false;
            if (c->phases_ & kPhaseStart) SafeCall(c, &Component::Start, "Start");
            RefreshTicking(c);
        }
        queue.clear();
        startSpare_ = std::move(queue);
    }

    // 3. fixed steps as the accumulated time asks
    fixedAccumulator_ += deltaTime_;
    int guard = 0;
    // Example with the defaults of 1/60 s frames and 0.02 s steps: frame one gathers 0.0167 and
    // runs no step, frame two reaches 0.0333 and runs one, and by frame six five steps have run.
    // The 1e-7 lets a sum that rounding left just under 0.02 still count.
    while (fixedAccumulator_ + 1e-7 >= fixedDeltaTime_ && guard++ < 16) {
        fixedAccumulator_ -= fixedDeltaTime_;
        FixedStep();
    }
    // Caps the catch-up after a long frame. A scaled delta of 1 s asks for 50 steps of 0.02; 16
    // run, and the remaining 0.68 s is dropped rather than carried into the next frames.
    if (guard >= 16) fixedAccumulator_ = 0;

    // 4. Update, then routines
    RunList<&Component::Update>(updateList_, "Update");
    RunRoutines(WaitKind::Frame);

    // 5. LateUpdate
    RunList<&Component::LateUpdate>(lateUpdateList_, "LateUpdate");

    // 6. end of frame, destruction, scene load
    RunRoutines(WaitKind::EndOfFrame);
    for (auto& d : delayedDestroy_)
        if (d.target && time_ + 1e-9 >= d.at) {
            Object* o = d.target.get();
            // Emptying the target marks the entry for the erase below, so it cannot fire twice.
            // The due time is compared with scaled time, so a time scale of 0 holds these entries
            // back.
            d.target.reset();
            Destroy(o);
        }
    std::erase_if(delayedDestroy_, [](const DelayedDestroy& d) { return !d.target; });
    ProcessDestroyed();
    // An operation requested during Update of frame 10 goes to 0.5 at the end of that frame, then
    // becomes the pending load at the end of frame 11. While another load is pending it does not
    // advance, so requests for different scenes are applied on separate frames.
    for (auto& op : asyncLoads_)
        if (!op->isDone && !pendingLoad_) {
            // An asynchronous load completes one frame after it was asked for.
            if (op->progress < 0.5f)
                op->progress = 0.5f;
            else
                pendingLoad_ = op->buildIndex;
        }
    if (pendingLoad_) {
        int index = *pendingLoad_;
        // Cleared before the load is applied, so a LoadScene call from the builder or from Awake
        // is kept for the next frame instead of being wiped.
        pendingLoad_.reset();
        ApplySceneLoad(index);
        // Operations for the same index that had already reached 0.5 finish together with this one
        // load. They are marked done only after the scene's objects have woken and the SceneLoaded
        // hooks have run.
        for (auto& op : asyncLoads_)
            if (!op->isDone && op->buildIndex == index && op->progress >= 0.5f) {
                op->isDone = true;
                op->progress = 1.0f;
            }
        std::erase_if(asyncLoads_, [](const auto& op) { return op->isDone; });
    }
}

void World::StepFrames(int frames) {
    for (int i = 0; i < frames && !quit_; ++i)
        Step();
}

void World::StepSeconds(float seconds) {
    // The small margin keeps rounding in the summed clock from costing an extra frame: 0.5 s at
    // 1/60 s per frame is 30 steps.
    double end = unscaledTime_ + seconds - 1e-6;
    while (unscaledTime_ < end && !quit_)
        Step();
}

// The predicate is tested before the first step and again after the last one, so a condition that
// already holds costs no frame, and a maxSeconds of 0 still tests it once. It runs with this World
// current.
bool World::StepUntil(const std::function<bool()>& pred, float maxSeconds) {
    double end = unscaledTime_ + maxSeconds;
    while (true) {
        {
            Scope scope(*this);
            if (pred()) return true;
        }
        if (unscaledTime_ >= end || quit_) return false;
        Step();
    }
}

void World::FixedStep() {
    ++fixedSeq_;
    // While this is set, deltaTime() returns the fixed step, so FixedUpdate, the hooks and the
    // routines run below all read that value.
    inFixed_ = true;
    fixedTime_ += fixedDeltaTime_;
    RunList<&Component::FixedUpdate>(fixedUpdateList_, "FixedUpdate");
    RunPhase(FramePhase::FixedStep);
    RunRoutines(WaitKind::Fixed);
    inFixed_ = false;
}

void World::RunPhase(FramePhase phase) {
    if (hookDepth_ == hookPasses_.size()) hookPasses_.emplace_back();
    // This reference must survive nested passes that add entries for deeper levels. hookPasses_ is
    // a deque, whose emplace_back leaves references to existing elements valid; a vector could
    // move them.
    auto& fns = hookPasses_[hookDepth_];
    for (auto& h : hooks_)
        if (h.phase == phase) fns.push_back(h.fn);
    struct Pass {
        World& w;
        std::vector<std::shared_ptr<const std::function<void()>>>& fns;
        // Runs on a throw from a hook too, so the depth and the buffer are restored whichever way
        // the pass ends.
        ~Pass() {
            fns.clear();
            --w.hookDepth_;
        }
    } pass{*this, fns};
    ++hookDepth_;
    for (const auto& fn : fns)
        (*fn)();
}

int World::AddHook(FramePhase phase, std::function<void()> fn) {
    int id = nextHook_++;
    // The function is shared so that a pass under way keeps it alive even if a hook removes itself
    // while running.
    hooks_.push_back({id, phase, std::make_shared<const std::function<void()>>(std::move(fn))});
    return id;
}

void World::RemoveHook(int id) {
    std::erase_if(hooks_, [id](const Hook& h) { return h.id == id; });
}

// ----------------------------------------------------------------------------- application

void World::Quit() {
    if (quit_) return;
    Scope scope(*this);
    // Goes by index and rereads the size, because a handler may add components and make
    // behaviours_ reallocate. Disabled and inactive components are told as well; being alive is
    // enough.
    for (size_t i = 0; i < behaviours_.size(); ++i)
        if (behaviours_[i]->alive())
            SafeCall(behaviours_[i], &Component::OnApplicationQuit, "OnApplicationQuit");
    // Saved after the handlers so that preferences they write are included.
    prefs_->Save();
    quit_ = true;
}

void World::Pause(bool paused) {
    Broadcast([paused](Component* c) { c->OnApplicationPause(paused); });
    // Saved once the components have reacted to the pause; resuming saves nothing.
    if (paused) prefs_->Save();
}

void World::Focus(bool focused) {
    Broadcast([focused](Component* c) { c->OnApplicationFocus(focused); });
}

// An exception derived from std::exception is logged under the component's type name and the rest
// are still called. The index loop allows for callbacks that add components, which are then
// reached in the same pass.
void World::Broadcast(const std::function<void(Component*)>& call) {
    Scope scope(*this);
    for (size_t i = 0; i < behaviours_.size(); ++i) {
        Component* c = behaviours_[i];
        if (!c->isActiveAndEnabled()) continue;
        try {
            call(c);
        } catch (const std::exception& e) {
            log_.Exception(std::string(c->TypeName()) + ": " + e.what());
        }
    }
}

// ----------------------------------------------------------------------------- objects

GameObject* World::CreateObject(std::string name, Transform* parent) {
    auto go = std::make_unique<GameObject>(*this, std::move(name));
    GameObject* raw = go.get();
    TouchHierarchy();
    objects_.push_back(std::move(go));
    if (parent) {
        // A child made under an asset becomes part of that asset, so its components stay out of
        // behaviours_ and do not wake.
        raw->isAsset_ = parent->gameObject()->isAsset_;
        parent->AttachChild(raw->transform(), parent->childCount());
    }
    return raw;
}

GameObject* World::CreateAsset(std::string name) {
    GameObject* go = CreateObject(std::move(name));
    go->isAsset_ = true;
    return go;
}

void World::OnComponentAttached(Component* c) {
    GameObject* go = c->gameObject();
    TouchHierarchy();
    if (go->isAsset_) return;
    if (ComponentCast<Transform>(c) == nullptr) {
        // Numbers only rise, so they give creation order. Transforms get none here and are not
        // listed in behaviours_, so the component finders do not return them.
        c->seq_ = ++nextSeq_;
        behaviours_.push_back(c);
    }
    if (deferDepth_ > 0) {
        // Parked until the outermost deferral ends, so Awake does not run on a half-built clone or
        // scene.
        pendingAwake_.push_back(c);
        return;
    }
    if (go->activeInHierarchy()) Activate(c);
}

// Can be called repeatedly: awoken_ allows one Awake in a lifetime, enableCalled_ pairs each
// OnEnable with an OnDisable, and startQueued_ prevents duplicate queue entries. Each flag is set
// before its handler, so a handler that leads back here does not repeat the call.
void World::Activate(Component* c) {
    if (!c->alive() || c->gameObject()->isAsset_) return;
    if (!c->awoken_) {
        c->awoken_ = true;
        SafeCall(c, &Component::Awake, "Awake");
        // Awake may have destroyed or deactivated the object.
        if (!c->alive() || !c->gameObject()->activeInHierarchy()) {
            RefreshTicking(c);
            return;
        }
    }
    // enabled_ is read only after Awake: a disabled component on an active object still gets
    // Awake, and one that disables itself there gets no OnEnable.
    if (c->enabled_ && !c->enableCalled_) {
        c->enableCalled_ = true;
        SafeCall(c, &Component::OnEnable, "OnEnable");
        if (!c->started_ && !c->startQueued_) {
            c->startQueued_ = true;
            startQueue_.push_back(Ref<Component>(c));
        }
    }
    RefreshTicking(c);
}

// Also used on dead components during destruction, so one whose OnEnable ran gets OnDisable before
// OnDestroy.
void World::Deactivate(Component* c) {
    if (c->enableCalled_) {
        c->enableCalled_ = false;
        SafeCall(c, &Component::OnDisable, "OnDisable");
    }
    RefreshTicking(c);
}

void World::OnComponentEnabledChanged(Component* c) {
    TouchHierarchy();
    GameObject* go = c->gameObject();
    // A component that has not had Awake yet is left alone; the Activate call that wakes it reads
    // enabled_ then.
    if (go->isAsset_ || !c->awoken_ || !go->activeInHierarchy() || !c->alive()) return;
    if (c->enabled_)
        Activate(c);
    else
        Deactivate(c);
}

void World::OnActiveChanged(GameObject* go, bool wasActiveInHierarchy) {
    TouchHierarchy();
    if (go->isAsset_) return;
    bool now = go->activeInHierarchy();
    // Under an inactive parent, switching a child's own flag changes nothing in effect, so no
    // handlers run.
    if (now == wasActiveInHierarchy) return;
    SetActiveRecursive(go, now, true);
}

// The root is exempt from the flag test because its own flag is the one that may just have been
// turned off. For a child that is off, its whole subtree is skipped.
void World::SetActiveRecursive(GameObject* go, bool active, bool isRoot) {
    // Children whose own flag is off do not change state with their parent.
    if ((!isRoot && !go->activeSelf_) || !go->alive()) return;
    auto& comps = go->components_;
    if (active) {
        for (size_t i = 0; i < comps.size(); ++i) {
            Component* c = comps[i].get();
            // Still waiting for the deferral to end; waking it here would run its Awake before the
            // clone or scene is complete.
            if (std::find(pendingAwake_.begin(), pendingAwake_.end(), c) != pendingAwake_.end())
                continue;
            // A handler of an earlier component may have switched the object off again, and that
            // nested call has already dealt with its components.
            if (!go->activeInHierarchy()) return;
            Activate(c);
        }
    } else {
        for (size_t i = 0; i < comps.size(); ++i) {
            Component* c = comps[i].get();
            StopRoutinesOf(c);
            Deactivate(c);
        }
    }
    auto children = go->transform()->children();
    for (Transform* t : children)
        SetActiveRecursive(t->gameObject(), active, false);
}

void World::FlushPendingAwake() {
    // Taken out first because an Awake may instantiate, which fills and flushes pendingAwake_
    // again. Components on inactive objects are dropped here and wake when their object is
    // activated.
    auto pending = std::move(pendingAwake_);
    pendingAwake_.clear();
    for (Component* c : pending)
        if (c->alive() && c->gameObject()->activeInHierarchy()) Activate(c);
}

// Works parent first and must run with deferDepth_ raised, or copied components would wake as they
// are attached. The copy does not take over the asset flag, which is how cloning a template yields
// a live object.
GameObject* World::CloneRecursive(const GameObject* original, Transform* parent,
                                  CloneContext& ctx) {
    GameObject* copy = CreateObject(original->name(), nullptr);
    ctx.Map(original, copy);
    ctx.Map(original->transform(), copy->transform());
    copy->tag_ = original->tag_;
    copy->layer_ = original->layer_;
    // Written directly rather than through an active change, so no handlers are triggered by the
    // copy.
    copy->activeSelf_ = original->activeSelf_;
    copy->RefreshActiveInHierarchy();
    Transform* t = copy->transform();
    const Transform* ot = original->transform();
    t->CopyLocalPose(*ot);
    if (parent) parent->AttachChild(t, parent->childCount());
    // Starts at 1 because the copy already has its own transform, which was mapped and posed
    // above.
    for (size_t i = 1; i < original->components_.size(); ++i) {
        const Component* oc = original->components_[i].get();
        if (!oc->alive()) continue;
        copy->AddComponentCopy(*oc);
    }
    for (Transform* child : ot->children())
        if (child->gameObject()->alive()) CloneRecursive(child->gameObject(), t, ctx);
    return copy;
}

GameObject* World::BeginInstantiate(const GameObject* original, Transform* parent) {
    ++deferDepth_;
    GameObject* copy;
    {
        CloneContext ctx;
        copy = CloneRecursive(original, nullptr, ctx);
        // Done once the whole tree is mapped, since a component may refer to an object that is
        // cloned after it.
        ctx.Fixup();
    }
    // Only the root is renamed: "Coin" becomes "Coin(Clone)", while its children keep their names.
    copy->set_name(original->name() + "(Clone)");
    if (parent) parent->AttachChild(copy->transform(), parent->childCount());
    return copy;
}

void World::EndInstantiate() {
    --deferDepth_;
    // Inside a scene builder the depth goes from 1 to 2 and back to 1, so nothing wakes yet and
    // Instantiate returns a copy that has not had Awake. From depth 0 the copy has been woken by
    // the time it is returned.
    if (deferDepth_ == 0) FlushPendingAwake();
}

GameObject* World::Instantiate(const GameObject* original, Transform* parent) {
    if (!original || !original->alive()) return nullptr;
    Scope scope(*this);
    GameObject* copy = BeginInstantiate(original, parent);
    EndInstantiate();
    return copy;
}

GameObject* World::Instantiate(const GameObject* original, Vector3 position, Quaternion rotation,
                               Transform* parent,
                               const std::function<void(GameObject*)>& beforeAwake) {
    if (!original || !original->alive()) return nullptr;
    Scope scope(*this);
    GameObject* copy = BeginInstantiate(original, parent);
    // The pose and beforeAwake come ahead of EndInstantiate so that Awake already sees their
    // results.
    copy->transform()->set_position(position);
    copy->transform()->set_rotation(rotation);
    if (beforeAwake) beforeAwake(copy);
    EndInstantiate();
    return copy;
}

// Calls no lifecycle handlers and frees nothing. It stops ticking and routines and hides the
// subtree from the finders at once, while the memory stays until the destroy pass.
void World::MarkDeadRecursive(GameObject* go) {
    TouchHierarchy();
    for (auto& c : go->components_) {
        c->MarkDead();
        RefreshTicking(c.get());
        StopRoutinesOf(c.get());
    }
    go->MarkDead();
    for (Transform* t : go->transform()->children())
        MarkDeadRecursive(t->gameObject());
}

void World::Destroy(Object* obj, float delay) {
    if (!obj || !obj->alive()) return;
    if (delay > 0.0f) {
        // The delay counts in scaled time: 0.5 asked for at time 2.0 falls due at the end of the
        // first frame whose time reaches 2.5.
        delayedDestroy_.push_back({Ref<Object>(obj), time_ + delay});
        return;
    }
    if (auto* go = dynamic_cast<GameObject*>(obj)) {
        if (go->isAsset_) return;
        MarkDeadRecursive(go);
        destroyQueue_.push_back(go);
    } else if (auto* c = dynamic_cast<Component*>(obj)) {
        if (dynamic_cast<Transform*>(c)) return;  // a transform goes only with its object
        TouchHierarchy();
        c->MarkDead();
        RefreshTicking(c);
        StopRoutinesOf(c);
        destroyComponents_.push_back(c);
    }
}

void World::DestroyImmediate(Object* obj) {
    if (!obj) return;
    Scope scope(*this);
    if (auto* go = dynamic_cast<GameObject*>(obj)) {
        if (go->alive()) MarkDeadRecursive(go);
        FinalizeDestroy(go);
        // An earlier Destroy in this frame may have queued the object, and that pointer would
        // dangle once it is freed. CompactBehaviours must also come before the erase, since it
        // reads a flag inside the components.
        std::erase(destroyQueue_, go);
        CompactBehaviours();
        std::erase_if(objects_, [go](const auto& p) { return p.get() == go; });
    } else if (auto* c = dynamic_cast<Component*>(obj)) {
        if (dynamic_cast<Transform*>(c)) return;
        TouchHierarchy();
        c->MarkDead();
        RefreshTicking(c);
        StopRoutinesOf(c);
        destroyComponents_.push_back(c);
        // Runs the whole destroy pass, so everything else waiting for destruction is finished now
        // too.
        ProcessDestroyed();
    }
}

void World::FinalizeDestroy(GameObject* go) {
    // Children first so that a parent's OnDestroy still sees its children's state settled.
    auto children = go->transform()->children();
    for (Transform* t : children)
        FinalizeDestroy(t->gameObject());
    for (auto& c : go->components_) {
        if (c->destroyCalled_) continue;
        c->destroyCalled_ = true;
        Deactivate(c.get());
        // OnDestroy is only for components that had Awake; one on an object that was never active
        // goes silently.
        if (c->awoken_) SafeCall(c.get(), &Component::OnDestroy, "OnDestroy");
    }
    behavioursDirty_ = true;
    if (Transform* p = go->transform()->parent()) p->DetachChild(go->transform());
    if (!go->transform()->children().empty()) TouchScale();
    // Children still listed here, such as those attached by a handler during this call, become
    // roots so that they do not point at a parent about to be freed.
    for (Transform* t : go->transform()->children()) {
        t->parent_ = nullptr;
        t->listed_ = false;
        t->Touch();
    }
    go->transform()->children_.clear();
    go->transform()->freshCount_ = 0;
    go->transform()->freshOverflow_ = false;
}

void World::ProcessDestroyed() {
    // Repeats because OnDisable and OnDestroy may destroy more; those land in the emptied queues
    // and are handled in the same call.
    while (!destroyQueue_.empty() || !destroyComponents_.empty()) {
        auto comps = std::move(destroyComponents_);
        destroyComponents_.clear();
        for (Component* c : comps) {
            if (c->destroyCalled_) continue;
            c->destroyCalled_ = true;
            Deactivate(c);
            if (c->awoken_) SafeCall(c, &Component::OnDestroy, "OnDestroy");
            behavioursDirty_ = true;
        }
        auto gos = std::move(destroyQueue_);
        destroyQueue_.clear();
        for (GameObject* go : gos)
            FinalizeDestroy(go);
        // Must come before anything is freed, because behaviours_ and pendingAwake_ hold plain
        // pointers to these components.
        CompactBehaviours();
        for (Component* c : comps) {
            GameObject* go = c->gameObject();
            std::erase_if(go->components_, [c](const auto& p) { return p.get() == c; });
        }
        // The destroyCalled_ test on the first component keeps objects that a handler has just
        // marked dead but whose own handlers have not run; the next round takes them.
        std::erase_if(objects_, [](const auto& p) {
            return !p->alive() && !p->transform()->parent_ && p->transform()->children_.empty() &&
                   p->components_.front()->destroyCalled_;
        });
    }
}

void World::CompactBehaviours() {
    if (!behavioursDirty_) return;
    behavioursDirty_ = false;
    std::erase_if(behaviours_, [](Component* c) { return c->destroyCalled_; });
    std::erase_if(pendingAwake_, [](Component* c) { return c->destroyCalled_; });
}

void World::DontDestroyOnLoad(Object* obj) {
    GameObject* go = dynamic_cast<GameObject*>(obj);
    if (!go) {
        if (auto* c = dynamic_cast<Component*>(obj)) go = c->gameObject();
    }
    if (!go) return;
    // Only a root object can be kept; a child is kept with its root.
    go->transform()->root()->gameObject()->persistent_ = true;
}

// Looks at whether the object is active, not at the component's enabled flag, so disabled
// components on active objects are found.
bool World::Eligible(const Component* c, bool includeInactive) {
    if (!c->alive() || c->destroyCalled_) return false;
    return includeInactive || c->gameObject()->activeInHierarchy();
}

// Scans in creation order, so the oldest active match wins.
GameObject* World::FindWithTag(const std::string& tag) const {
    for (auto& go : objects_)
        if (go->alive() && !go->isAsset_ && go->tag_ == tag && go->activeInHierarchy())
            return go.get();
    return nullptr;
}

std::vector<GameObject*> World::FindGameObjectsWithTag(const std::string& tag) const {
    std::vector<GameObject*> out;
    for (auto& go : objects_)
        if (go->alive() && !go->isAsset_ && go->tag_ == tag && go->activeInHierarchy())
            out.push_back(go.get());
    return out;
}

GameObject* World::Find(const std::string& nameOrPath) const {
    if (nameOrPath.find('/') != std::string::npos) {
        size_t slash = nameOrPath.find('/');
        std::string rootName = nameOrPath.substr(0, slash);
        for (auto& go : objects_) {
            if (!go->alive() || go->isAsset_ || go->transform()->parent() || go->name() != rootName)
                continue;
            // For "Canvas/Menu/Play" the root name is "Canvas" and "Menu/Play" is looked up below
            // it. If several roots share the name, the search goes on until one yields an active
            // object.
            Transform* t = go->transform()->Find(nameOrPath.substr(slash + 1));
            if (t && t->gameObject()->activeInHierarchy()) return t->gameObject();
        }
        return nullptr;
    }
    for (auto& go : objects_)
        if (go->alive() && !go->isAsset_ && go->name() == nameOrPath && go->activeInHierarchy())
            return go.get();
    return nullptr;
}

// Includes inactive roots, unlike the name and tag lookups.
std::vector<GameObject*> World::RootObjects() const {
    std::vector<GameObject*> out;
    for (auto& go : objects_)
        if (go->alive() && !go->isAsset_ && !go->transform()->parent()) out.push_back(go.get());
    return out;
}

size_t World::objectCount() const {
    size_t n = 0;
    for (auto& go : objects_)
        if (go->alive() && !go->isAsset_) ++n;
    return n;
}

// ----------------------------------------------------------------------------- scenes

int World::BuildIndexOf(const std::string& name) const {
    // With duplicate names the first entry wins.
    for (size_t i = 0; i < buildList_.size(); ++i)
        if (buildList_[i].name == name) return static_cast<int>(i);
    return -1;
}

bool World::LoadScene(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= sceneCountInBuildSettings()) {
        log_.Error("Scene with build index " + std::to_string(buildIndex) +
                   " couldn't be loaded because it is not in the build list");
        return false;
    }
    // Only one load can be pending, so a later call in the same frame replaces an earlier one.
    pendingLoad_ = buildIndex;
    return true;
}

bool World::LoadScene(const std::string& name) {
    int index = BuildIndexOf(name);
    if (index < 0) {
        log_.Error("Scene '" + name + "' couldn't be loaded because it is not in the build list");
        return false;
    }
    return LoadScene(index);
}

std::shared_ptr<AsyncOperation> World::LoadSceneAsync(int buildIndex) {
    auto op = std::make_shared<AsyncOperation>();
    op->buildIndex = buildIndex;
    if (buildIndex < 0 || buildIndex >= sceneCountInBuildSettings()) {
        log_.Error("Scene with build index " + std::to_string(buildIndex) +
                   " couldn't be loaded because it is not in the build list");
        // Callers get an operation even for a bad index. It is already done, its progress stays 0,
        // and it is not queued, so no scene changes.
        op->isDone = true;
        return op;
    }
    asyncLoads_.push_back(op);
    return op;
}

std::shared_ptr<AsyncOperation> World::LoadSceneAsync(const std::string& name) {
    int index = BuildIndexOf(name);
    if (index < 0)
        log_.Error("Scene '" + name + "' couldn't be loaded because it is not in the build list");
    return LoadSceneAsync(index);
}

void World::LoadSceneNow(int buildIndex) {
    // Needed because this is called outside Step, and builders and handlers may ask for the
    // current World.
    Scope scope(*this);
    if (buildIndex < 0 || buildIndex >= sceneCountInBuildSettings()) {
        log_.Error("Scene with build index " + std::to_string(buildIndex) +
                   " couldn't be loaded because it is not in the build list");
        return;
    }
    ApplySceneLoad(buildIndex);
}

void World::UnloadScene() {
    // The hooks run while the old scene's objects are still alive.
    RunPhase(FramePhase::SceneUnload);
    for (auto& go : objects_)
        if (!go->isAsset_ && !go->persistent_ && go->alive() && !go->transform()->parent()) {
            MarkDeadRecursive(go.get());
            destroyQueue_.push_back(go.get());
        }
    ProcessDestroyed();
}

// The caller must have checked the index. activeScene_ is set before the builder runs, so the
// builder sees the new scene, and the handle rises with each load, so reloading the same index
// gives a different one.
void World::ApplySceneLoad(int buildIndex) {
    UnloadScene();
    activeScene_ =
        Scene{buildList_[static_cast<size_t>(buildIndex)].name, buildIndex, nextSceneHandle_++};
    ++sceneLoads_;
    ++deferDepth_;
    try {
        if (buildList_[static_cast<size_t>(buildIndex)].build)
            buildList_[static_cast<size_t>(buildIndex)].build(*this);
    } catch (const std::exception& e) {
        // Objects made before the exception are kept and still wake below, and the load counts as
        // completed.
        log_.Exception(std::string("building scene ") + activeScene_.name + ": " + e.what());
    }
    --deferDepth_;
    // Waking after the whole scene is built lets an Awake find objects the builder created later
    // than its own.
    if (deferDepth_ == 0) FlushPendingAwake();
    RunPhase(FramePhase::SceneLoaded);
}

}  // namespace engine
