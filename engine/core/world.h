#pragma once
// One running copy of the game: what a phone process would hold. Several Worlds can run side
// by side in one process (a host and a joiner in one test), each with its own clock, scenes,
// preferences, log and process-wide game values.
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/gameobject.h"
#include "engine/core/log.h"
#include "engine/core/main_queue.h"
#include "engine/core/routine.h"
#include "engine/core/scheduler.h"
#include "engine/core/task.h"
#include "engine/core/transform.h"

namespace engine {

class PlayerPrefs;
class Random;

struct SceneEntry {
    std::string name;
    std::function<void(World&)> build;
};

struct Scene {
    std::string name;
    int buildIndex = -1;
    int handle = 0;
    bool IsValid() const { return buildIndex >= 0; }
};

// A scene load that completes on a later frame.
struct AsyncOperation {
    bool isDone = false;
    float progress = 0.0f;
    int buildIndex = -1;
};

enum class FramePhase {
    PreFrame,     // after the main-thread queue, before Start calls (network pumping)
    FixedStep,    // inside each fixed step, after FixedUpdate (the physics step)
    SceneLoaded,  // after a scene was built and woken
    SceneUnload,  // before the active scene's objects are destroyed
};

struct WorldOptions {
    float frameTime = 1.0f / 60.0f;
    std::optional<unsigned> seed;  // random source; random_device when absent
    std::string prefsPath;         // empty: in-memory preferences
    SchedulerMode scheduler = SchedulerMode::Simulated;
    std::vector<SceneEntry> buildList;
};

class World {
public:
    explicit World(WorldOptions options = {});
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The World that is stepping (or entered with Scope) on this thread.
    static World* Current();
    static World& Require();
    class Scope {
    public:
        explicit Scope(World& w);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        World* previous_;
    };

    // --- frames --------------------------------------------------------------------------
    void Step();
    void Step(float dt);
    void StepFrames(int frames);
    // Steps whole frames until `seconds` of unscaled time passed.
    void StepSeconds(float seconds);
    // Steps until pred() holds or `maxSeconds` passed; returns whether it held.
    bool StepUntil(const std::function<bool()>& pred, float maxSeconds = 30.0f);

    // --- time ----------------------------------------------------------------------------
    float time() const { return static_cast<float>(time_); }
    double timeAsDouble() const { return time_; }
    float deltaTime() const { return inFixed_ ? fixedDeltaTime_ : deltaTime_; }
    float unscaledTime() const { return static_cast<float>(unscaledTime_); }
    float unscaledDeltaTime() const { return unscaledDeltaTime_; }
    float realtimeSinceStartup() const { return static_cast<float>(unscaledTime_); }
    double realtime() const { return unscaledTime_; }
    float fixedTime() const { return static_cast<float>(fixedTime_); }
    float timeScale() const { return timeScale_; }
    void set_timeScale(float s) { timeScale_ = s < 0.0f ? 0.0f : s; }
    float fixedDeltaTime() const { return fixedDeltaTime_; }
    void set_fixedDeltaTime(float f) { fixedDeltaTime_ = f > 0.0f ? f : fixedDeltaTime_; }
    long long frameCount() const { return frameCount_; }
    int targetFrameRate() const { return targetFrameRate_; }
    void set_targetFrameRate(int r) { targetFrameRate_ = r; }
    float frameTime() const { return frameTime_; }
    long long fixedStepCount() const { return fixedSeq_; }

    // --- application ---------------------------------------------------------------------
    void Quit();
    bool quitRequested() const { return quit_; }
    void Pause(bool paused);
    void Focus(bool focused);
    void OpenURL(const std::string& url) { openedUrls_.push_back(url); }
    const std::vector<std::string>& openedUrls() const { return openedUrls_; }

    // --- services ------------------------------------------------------------------------
    Log& log() { return log_; }
    PlayerPrefs& prefs() { return *prefs_; }
    Random& random() { return *random_; }
    MainThreadQueue& mainQueue() { return mainQueue_; }
    Scheduler& scheduler() { return scheduler_; }

    // Per-world holder of process-wide values: one T per World, made on first use. Each type
    // has a process-wide slot number, so that a lookup is an index, not a hash of the type.
    template <class T>
    T& Get() {
        const std::size_t slot = StaticSlot<T>();
        if (slot < statics_.size() && statics_[slot]) return *static_cast<T*>(statics_[slot].get());
        return MakeStatic<T>(slot);
    }
    template <class T>
    T* Find() {
        const std::size_t slot = StaticSlot<T>();
        return slot < statics_.size() ? static_cast<T*>(statics_[slot].get()) : nullptr;
    }

    int AddHook(FramePhase phase, std::function<void()> fn);
    void RemoveHook(int id);

    // --- objects -------------------------------------------------------------------------
    GameObject* CreateObject(std::string name, Transform* parent = nullptr);
    // A template object (prefab or other asset): never awake, never found, only copied.
    GameObject* CreateAsset(std::string name);
    GameObject* Instantiate(const GameObject* original, Transform* parent = nullptr);
    // `beforeAwake` runs on the copy once it exists, before any of its components wake up
    // (a networked object learns its identity there).
    GameObject* Instantiate(const GameObject* original, Vector3 position, Quaternion rotation,
                            Transform* parent = nullptr,
                            const std::function<void(GameObject*)>& beforeAwake = {});
    template <class T>
    T* Instantiate(const T* original, Transform* parent = nullptr) {
        if (!original || !original->gameObject()) return nullptr;
        return FindCopy(original, Instantiate(original->gameObject(), parent));
    }
    void Destroy(Object* obj, float delay = 0.0f);
    void DestroyImmediate(Object* obj);
    void DontDestroyOnLoad(Object* obj);

    // Finders over the active scene and the objects kept across scenes.
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        for (Component* c : behaviours_)
            if (Eligible(c, includeInactive))
                if (auto* t = ComponentCast<T>(c)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (Component* c : behaviours_)
            if (Eligible(c, includeInactive))
                if (auto* t = ComponentCast<T>(c)) out.push_back(t);
        return out;
    }
    GameObject* FindWithTag(const std::string& tag) const;
    std::vector<GameObject*> FindGameObjectsWithTag(const std::string& tag) const;
    // An active object by name, or by a "root/child" path.
    GameObject* Find(const std::string& nameOrPath) const;
    std::vector<GameObject*> RootObjects() const;
    size_t objectCount() const;

    // --- scenes --------------------------------------------------------------------------
    void SetBuildList(std::vector<SceneEntry> list) { buildList_ = std::move(list); }
    const std::vector<SceneEntry>& buildList() const { return buildList_; }
    int sceneCountInBuildSettings() const { return static_cast<int>(buildList_.size()); }
    int BuildIndexOf(const std::string& name) const;
    // Applied at the end of the frame; returns false (and logs) for an unknown scene.
    bool LoadScene(int buildIndex);
    bool LoadScene(const std::string& name);
    std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);
    std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);
    // Loads at once, outside any frame (boot, tests).
    void LoadSceneNow(int buildIndex);
    const Scene& activeScene() const { return activeScene_; }
    bool scenePending() const { return pendingLoad_.has_value(); }
    int sceneLoadCount() const { return sceneLoads_; }

    // --- routines (used by Component) ----------------------------------------------------
    RoutineHandle StartRoutine(Component* owner, Coroutine routine);
    void StopRoutine(const RoutineHandle& h);
    void StopRoutinesOf(const Component* owner);
    size_t routineCount() const { return routines_.size(); }

    // --- what the frame calls --------------------------------------------------------------
    // Components ticked in each phase now (started, active and enabled, class overrides it).
    size_t tickingCount(ComponentPhase phase) const;
    // Bumped whenever objects or components are made, destroyed, (de)activated, enabled or
    // disabled, or moved in the hierarchy: what was found there may have changed.
    std::uint64_t hierarchyVersion() const { return hierarchyVersion_; }
    void TouchHierarchy() { ++hierarchyVersion_; }
    // Bumped whenever a transform's local scale or parent changes: every lossy scale worked out
    // before still holds while it stands.
    std::uint64_t scaleVersion() const { return scaleVersion_; }
    void TouchScale() { ++scaleVersion_; }

    // --- internals used by objects ---------------------------------------------------------
    void OnComponentAttached(Component* c);
    void OnActiveChanged(GameObject* go, bool wasActiveInHierarchy);
    void OnComponentEnabledChanged(Component* c);
    bool deferring() const { return deferDepth_ > 0; }
    void ResumeRoutine(RoutineState& st);

private:
    template <class T>
    static T* FindCopy(const T* original, GameObject* copyRoot);
    static bool Eligible(const Component* c, bool includeInactive);

    void RunPhase(FramePhase phase);
    void FixedStep();
    void RunRoutines(WaitKind kind);
    void FlushPendingAwake();
    void Activate(Component* c);
    void Deactivate(Component* c);
    void SetActiveRecursive(GameObject* go, bool active, bool isRoot);
    void MarkDeadRecursive(GameObject* go);
    void ProcessDestroyed();
    void FinalizeDestroy(GameObject* go);
    void ApplySceneLoad(int buildIndex);
    void UnloadScene();
    GameObject* CloneRecursive(const GameObject* original, Transform* parent, CloneContext& ctx);
    void SafeCall(Component* c, void (Component::*fn)(), const char* what);
    // Calls every active and enabled component, logging what it throws.
    void Broadcast(const std::function<void(Component*)>& call);
    // A copy of `original` whose components wait to wake until EndInstantiate.
    GameObject* BeginInstantiate(const GameObject* original, Transform* parent);
    void EndInstantiate();
    void CompactBehaviours();

    // One phase's components in creation order. `version` changes with every insertion and
    // removal, so that a pass can find its place again after a call changed the list. Each
    // entry keeps the component's creation number beside it: a pass reads the list in order,
    // and a component's own memory is touched only by its call.
    struct PhaseEntry {
        Component* c;
        std::uint64_t seq;
    };
    struct PhaseList {
        std::vector<PhaseEntry> items;
        std::uint64_t version = 0;
        void Insert(Component* c);
        void Remove(Component* c);
    };
    // Puts the component into or takes it out of the lists of its phases, as its state says.
    void RefreshTicking(Component* c);
    template <void (Component::*fn)()>
    void RunList(PhaseList& list, const char* what);

    WorldOptions options_;
    Log log_;
    std::unique_ptr<PlayerPrefs> prefs_;
    std::unique_ptr<Random> random_;
    MainThreadQueue mainQueue_;
    Scheduler scheduler_;

    double time_ = 0, unscaledTime_ = 0, fixedTime_ = 0, fixedAccumulator_ = 0;
    float deltaTime_ = 0, unscaledDeltaTime_ = 0, timeScale_ = 1.0f, fixedDeltaTime_ = 0.02f;
    float frameTime_;
    long long frameCount_ = 0, fixedSeq_ = 0;
    int targetFrameRate_ = -1;
    bool inFixed_ = false;
    bool quit_ = false;
    std::vector<std::string> openedUrls_;

    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<Component*> behaviours_;
    std::vector<Component*> pendingAwake_;
    std::vector<Ref<Component>> startQueue_;
    std::vector<Ref<Component>> startSpare_;  // the last frame's buffer of pending starts
    std::vector<GameObject*> destroyQueue_;
    std::vector<Component*> destroyComponents_;
    struct DelayedDestroy {
        Ref<Object> target;
        double at;
    };
    std::vector<DelayedDestroy> delayedDestroy_;
    bool behavioursDirty_ = false;
    std::uint64_t nextSeq_ = 0;
    std::uint64_t hierarchyVersion_ = 0;
    std::uint64_t scaleVersion_ = 0;
    PhaseList updateList_, lateUpdateList_, fixedUpdateList_;
    int deferDepth_ = 0;

    std::vector<RoutineHandle> routines_;
    int routinePassDepth_ = 0;

    std::vector<SceneEntry> buildList_;
    Scene activeScene_;
    std::optional<int> pendingLoad_;
    std::vector<std::shared_ptr<AsyncOperation>> asyncLoads_;
    int sceneLoads_ = 0;
    int nextSceneHandle_ = 1;

    struct Hook {
        int id;
        FramePhase phase;
        std::shared_ptr<const std::function<void()>> fn;
    };
    std::vector<Hook> hooks_;
    // What each pass of RunPhase calls, by nesting depth (a hook may load a scene, whose
    // phases run inside): the hooks of the phase as the pass began, even those removed
    // meanwhile. Kept between passes so that a frame allocates nothing for them.
    std::deque<std::vector<std::shared_ptr<const std::function<void()>>>> hookPasses_;
    size_t hookDepth_ = 0;
    int nextHook_ = 1;

    template <class T>
    static std::size_t StaticSlot() {
        static const std::size_t slot = NewStaticSlot();
        return slot;
    }
    static std::size_t NewStaticSlot();
    template <class T>
    T& MakeStatic(std::size_t slot) {
        auto holder = std::make_shared<T>();
        T* raw = holder.get();
        if (statics_.size() <= slot) statics_.resize(slot + 1);
        statics_[slot] = std::shared_ptr<void>(holder, raw);
        staticsOrder_.push_back(slot);
        return *raw;
    }
    // By slot; empty where this World has made no value of the slot's type.
    std::vector<std::shared_ptr<void>> statics_;
    std::vector<std::size_t> staticsOrder_;  // slots in order of creation
};

template <class T>
T* World::FindCopy(const T* original, GameObject* copyRoot) {
    // The copy of a component sits at the same place in the copied hierarchy.
    if (!copyRoot) return nullptr;
    const GameObject* src = original->gameObject();
    const GameObject* srcRoot = src;
    (void)srcRoot;
    auto srcList = src->template GetComponents<T>();
    size_t index = 0;
    for (; index < srcList.size(); ++index)
        if (srcList[index] == original) break;
    auto dstList = copyRoot->template GetComponents<T>();
    return index < dstList.size() ? dstList[index] : nullptr;
}

// Static access to the current World's clock, for code written against the engine's usual
// free-standing time values.
struct Time {
    static float time() { return World::Require().time(); }
    static float deltaTime() { return World::Require().deltaTime(); }
    static float unscaledTime() { return World::Require().unscaledTime(); }
    static float unscaledDeltaTime() { return World::Require().unscaledDeltaTime(); }
    static float realtimeSinceStartup() { return World::Require().realtimeSinceStartup(); }
    static float fixedDeltaTime() { return World::Require().fixedDeltaTime(); }
    static float timeScale() { return World::Require().timeScale(); }
    static void set_timeScale(float s) { World::Require().set_timeScale(s); }
    static long long frameCount() { return World::Require().frameCount(); }
};

}  // namespace engine
