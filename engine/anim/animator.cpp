/*
 * Keeps typed parameter values in a map keyed by name hash. The typed getters and setters go
 * through Find, which warns and yields null for an undeclared or wrongly typed parameter; setters
 * then change nothing and getters give false or zero. AddParameter therefore has to run before a
 * name is used.
 */
#include "engine/anim/animator.h"

#include <cstdint>

#include "engine/core/world.h"

namespace engine {

int Animator::StringToHash(std::string_view name) {
    // FNV-1a over the bytes of the name.
    std::uint32_t h = 2166136261u;
    // Read as unsigned so that bytes above 127 give the same hash whether or not plain char is
    // signed.
    for (unsigned char c : name) {
        h ^= c;
        h *= 16777619u;
    }
    return static_cast<int>(h);
}

// Declaring a name again also puts its value back to zero, while the count of trigger sets is
// kept.
void Animator::AddParameter(std::string_view name, AnimatorParameterType type) {
    Param& p = params_[StringToHash(name)];
    p.name = std::string(name);
    p.type = type;
    p.value = 0.0;
}

void Animator::Warn(const std::string& text) const {
    if (gameObject()) world().log().Warning(text);
}

const Animator::Param* Animator::Find(int hash, AnimatorParameterType type, const char* op) const {
    auto it = params_.find(hash);
    if (it == params_.end()) {
        Warn(std::string("Animator.") + op + ": parameter " + std::to_string(hash) +
             " does not exist");
        return nullptr;
    }
    // Bools and triggers can stand in for each other: SetBool with true on a trigger makes
    // IsTriggerSet true, though its set count stays as it was. Floats and ints do not mix.
    bool boolish = type == AnimatorParameterType::Bool || type == AnimatorParameterType::Trigger;
    bool isBoolish = it->second.type == AnimatorParameterType::Bool ||
                     it->second.type == AnimatorParameterType::Trigger;
    if (it->second.type != type && !(boolish && isBoolish)) {
        Warn(std::string("Animator.") + op + ": parameter '" + it->second.name +
             "' is of another type");
        return nullptr;
    }
    return &it->second;
}

Animator::Param* Animator::Find(int hash, AnimatorParameterType type, const char* op) {
    return const_cast<Param*>(static_cast<const Animator*>(this)->Find(hash, type, op));
}

void Animator::SetBool(int hash, bool v) {
    if (Param* p = Find(hash, AnimatorParameterType::Bool, "SetBool")) p->value = v ? 1.0 : 0.0;
}

bool Animator::GetBool(int hash) const {
    const Param* p = Find(hash, AnimatorParameterType::Bool, "GetBool");
    return p && p->value != 0.0;
}

void Animator::SetFloat(int hash, float v) {
    if (Param* p = Find(hash, AnimatorParameterType::Float, "SetFloat")) p->value = v;
}

float Animator::GetFloat(int hash) const {
    const Param* p = Find(hash, AnimatorParameterType::Float, "GetFloat");
    return p ? static_cast<float>(p->value) : 0.0f;
}

void Animator::SetInteger(int hash, int v) {
    if (Param* p = Find(hash, AnimatorParameterType::Int, "SetInteger")) p->value = v;
}

int Animator::GetInteger(int hash) const {
    const Param* p = Find(hash, AnimatorParameterType::Int, "GetInteger");
    return p ? static_cast<int>(p->value) : 0;
}

void Animator::SetTrigger(int hash) {
    if (Param* p = Find(hash, AnimatorParameterType::Trigger, "SetTrigger")) {
        p->value = 1.0;
        ++p->setCount;
    }
}

void Animator::ResetTrigger(int hash) {
    if (Param* p = Find(hash, AnimatorParameterType::Trigger, "ResetTrigger")) p->value = 0.0;
}

bool Animator::GetTriggerState(int hash) const {
    const Param* p = Find(hash, AnimatorParameterType::Trigger, "IsTriggerSet");
    return p && p->value != 0.0;
}

// Looks in the map directly, so an unknown name gives 0 without a warning. ResetTrigger does not
// lower the count: set, reset, set gives 2.
int Animator::TriggerSetCount(std::string_view name) const {
    auto it = params_.find(StringToHash(name));
    return it == params_.end() ? 0 : it->second.setCount;
}

}  // namespace engine
