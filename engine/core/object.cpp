/*
 * Gives objects their ids and life blocks, and keeps a per-thread stack of clone contexts through
 * which copied objects and references register themselves until Fixup re-points them.
 */
#include "engine/core/object.h"

#include <algorithm>
#include <atomic>

namespace engine {

namespace {
std::atomic<int> g_nextId{1};
thread_local CloneContext* g_clone = nullptr;
}  // namespace

Object::Object() : id_(g_nextId++), life_(std::make_shared<LifeBlock>()) {
    life_->object = this;
}

Object::Object(std::string name) : Object() {
    name_ = std::move(name);
}

Object::Object(const Object& other) : Object() {
    name_ = other.name_;
    if (g_clone) g_clone->Map(&other, this);
}

Object::~Object() {
    MarkDead();
    life_->object = nullptr;
}

CloneContext::CloneContext() : previous_(g_clone) {
    g_clone = this;
}

CloneContext::~CloneContext() {
    g_clone = previous_;
}

CloneContext* CloneContext::Current() {
    return g_clone;
}

void CloneContext::Untrack(RefBase* ref) {
    auto it = std::find(refs_.rbegin(), refs_.rend(), ref);
    // The slot is emptied rather than erased, so the other entries need not shift; Fixup skips it.
    if (it != refs_.rend()) *it = nullptr;
}

Object* CloneContext::Find(const Object* original) const {
    auto it = map_.find(original);
    return it == map_.end() ? nullptr : it->second;
}

void CloneContext::Fixup() {
    for (RefBase* ref : refs_) {
        if (!ref || !ref->life_ || !ref->life_->object) continue;
        // A target that was not copied has no entry in the map, so the reference keeps pointing at
        // the original.
        if (Object* copy = Find(ref->life_->object)) ref->Assign(copy);
    }
    refs_.clear();
}

}  // namespace engine
