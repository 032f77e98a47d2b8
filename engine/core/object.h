#pragma once
// Base of everything that lives in a World and can be destroyed: game objects and components.
// A destroyed object reads as gone at once (Ref<T> turns empty) and is freed at the end of the
// frame, so raw pointers obtained this frame stay valid until then.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class Object;
class World;

// Shared by an object and every Ref to it; outlives the object.
struct LifeBlock {
    Object* object = nullptr;
    bool alive = true;
};

namespace detail {
// Moves (after the flag is cleared) every time an object anywhere in the process is destroyed.
// While it stands, an object seen alive is still alive, so a Ref that checked its target at
// the current count answers from what it keeps, without reading the shared life block.
inline std::atomic<std::uint64_t> destroyCount{1};
}  // namespace detail

class Object {
public:
    Object();
    explicit Object(std::string name);
    // A copy is a new object: it gets its own identity and keeps only the name.
    Object(const Object& other);
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    const std::string& name() const { return name_; }
    void set_name(std::string n) { name_ = std::move(n); }
    int GetInstanceID() const { return id_; }
    bool alive() const { return life_->alive; }
    const std::shared_ptr<LifeBlock>& life() const { return life_; }

protected:
    void MarkDead() {
        if (!life_->alive) return;
        life_->alive = false;
        detail::destroyCount.fetch_add(1, std::memory_order_release);
    }

private:
    friend class World;
    std::string name_;
    int id_;
    std::shared_ptr<LifeBlock> life_;
};

class RefBase;

// Active while a hierarchy is being copied: references into the copied hierarchy are re-pointed
// at the copy once every object exists.
class CloneContext {
public:
    CloneContext();
    ~CloneContext();
    CloneContext(const CloneContext&) = delete;
    CloneContext& operator=(const CloneContext&) = delete;

    void Map(const Object* original, Object* copy) { map_[original] = copy; }
    void Track(RefBase* ref) { refs_.push_back(ref); }
    void Untrack(RefBase* ref);
    // Re-points every tracked reference whose target was copied.
    void Fixup();
    Object* Find(const Object* original) const;

    static CloneContext* Current();

private:
    CloneContext* previous_;
    std::unordered_map<const Object*, Object*> map_;
    std::vector<RefBase*> refs_;
};

// Type-erased part of Ref<T>. Beside the life block it keeps the target and the destroy count
// at which it last saw the target alive: while no object was destroyed since, the target is
// read without touching the life block (one cache line less per read, usually a cold one).
class RefBase {
public:
    RefBase() = default;
    explicit RefBase(Object* o) { Assign(o); }
    RefBase(const RefBase& other)
        : life_(other.life_),
          object_(other.object_),
          seen_(other.seen_.load(std::memory_order_relaxed)) {
        if (auto* ctx = CloneContext::Current()) ctx->Track(this);
    }
    RefBase& operator=(const RefBase& other) {
        life_ = other.life_;
        object_ = other.object_;
        seen_.store(other.seen_.load(std::memory_order_relaxed), std::memory_order_relaxed);
        return *this;
    }
    ~RefBase() {
        if (auto* ctx = CloneContext::Current()) ctx->Untrack(this);
    }

    [[gnu::always_inline]] Object* object() const {
        const std::uint64_t now = detail::destroyCount.load(std::memory_order_acquire);
        if (__builtin_expect(seen_.load(std::memory_order_relaxed) == now, 1)) return object_;
        // Some object was destroyed since the last look: ask the life block. The count was
        // read first, so a destroy after that read leaves the kept count behind and the next
        // read looks again.
        if (!life_ || !life_->alive) return nullptr;
        seen_.store(now, std::memory_order_relaxed);
        return object_;
    }
    [[gnu::always_inline]] explicit operator bool() const { return object() != nullptr; }
    void reset() {
        life_.reset();
        object_ = nullptr;
        seen_.store(0, std::memory_order_relaxed);
    }

protected:
    void Assign(Object* o) {
        if (o) {
            life_ = o->life();
            object_ = o;
            Seen();
        } else {
            reset();
        }
    }
    friend class CloneContext;

private:
    void Seen() {
        const std::uint64_t now = detail::destroyCount.load(std::memory_order_acquire);
        seen_.store(life_->alive ? now : 0, std::memory_order_relaxed);
    }

    std::shared_ptr<LifeBlock> life_;
    Object* object_ = nullptr;  // the target while life_ is set (valid while it is alive)
    // Destroy count at which the target was last seen alive; 0 never matches the count.
    mutable std::atomic<std::uint64_t> seen_{0};
};

// A weak reference that reads as empty once its target is destroyed.
template <class T>
class Ref : public RefBase {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : RefBase(ToObject(p)) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : RefBase(ToObject(static_cast<T*>(other.get()))) {}
    Ref(const Ref&) = default;
    Ref& operator=(const Ref&) = default;
    Ref& operator=(T* p) {
        Assign(ToObject(p));
        return *this;
    }
    Ref& operator=(std::nullptr_t) {
        reset();
        return *this;
    }

    [[gnu::always_inline]] T* get() const {
        Object* o = object();
        return o ? static_cast<T*>(o) : nullptr;
    }
    [[gnu::always_inline]] T* operator->() const { return get(); }
    [[gnu::always_inline]] T& operator*() const { return *get(); }
    [[gnu::always_inline]] operator T*() const { return get(); }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }
    bool operator==(const T* p) const { return get() == p; }
    template <class U>
    bool operator==(const Ref<U>& o) const {
        return static_cast<const void*>(get()) == static_cast<const void*>(o.get());
    }

private:
    static Object* ToObject(T* p) { return p ? static_cast<Object*>(p) : nullptr; }
};

// True when the pointer names an object that has not been destroyed.
inline bool IsAlive(const Object* o) {
    return o && o->alive();
}

}  // namespace engine
