#pragma once
// Base of everything that lives in a World and can be destroyed: game objects and components.
// A destroyed object reads as gone at once (Ref<T> turns empty) and is freed at the end of the
// frame, so raw pointers obtained this frame stay valid until then.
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
    void MarkDead() { life_->alive = false; }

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

// Type-erased part of Ref<T>.
class RefBase {
public:
    RefBase() = default;
    explicit RefBase(Object* o) { Assign(o); }
    RefBase(const RefBase& other) : life_(other.life_) {
        if (auto* ctx = CloneContext::Current()) ctx->Track(this);
    }
    RefBase& operator=(const RefBase& other) {
        life_ = other.life_;
        return *this;
    }
    ~RefBase() {
        if (auto* ctx = CloneContext::Current()) ctx->Untrack(this);
    }

    Object* object() const { return life_ && life_->alive ? life_->object : nullptr; }
    explicit operator bool() const { return object() != nullptr; }
    void reset() { life_.reset(); }

protected:
    void Assign(Object* o) {
        if (o)
            life_ = o->life();
        else
            life_.reset();
    }
    friend class CloneContext;
    std::shared_ptr<LifeBlock> life_;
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

    T* get() const {
        Object* o = object();
        return o ? static_cast<T*>(o) : nullptr;
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    operator T*() const { return get(); }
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
