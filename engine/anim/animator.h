#pragma once
// Animator parameters: bools, floats, ints and triggers, by name or by hash. The parameters a
// controller declares are the only ones that exist; setting or reading another one writes a
// warning and does nothing (reads give false or 0). No state machine runs, so a trigger stays
// set until it is reset.
#include <map>
#include <string>
#include <string_view>

#include "engine/core/component.h"

namespace engine {

enum class AnimatorParameterType { Float, Int, Bool, Trigger };

class Animator : public Component {
    ENGINE_COMPONENT(Animator)
public:
    Animator() = default;

    // A stable hash of a parameter name (the same in every run and process).
    static int StringToHash(std::string_view name);

    // Declares a parameter, as the animator's controller does (again: the type is replaced).
    void AddParameter(std::string_view name, AnimatorParameterType type);
    bool HasParameter(int hash) const { return params_.count(hash) != 0; }
    bool HasParameter(std::string_view name) const { return HasParameter(StringToHash(name)); }
    int parameterCount() const { return static_cast<int>(params_.size()); }

    void SetBool(std::string_view name, bool v) { SetBool(StringToHash(name), v); }
    void SetBool(int hash, bool v);
    bool GetBool(std::string_view name) const { return GetBool(StringToHash(name)); }
    bool GetBool(int hash) const;

    void SetFloat(std::string_view name, float v) { SetFloat(StringToHash(name), v); }
    void SetFloat(int hash, float v);
    float GetFloat(std::string_view name) const { return GetFloat(StringToHash(name)); }
    float GetFloat(int hash) const;

    void SetInteger(std::string_view name, int v) { SetInteger(StringToHash(name), v); }
    void SetInteger(int hash, int v);
    int GetInteger(std::string_view name) const { return GetInteger(StringToHash(name)); }
    int GetInteger(int hash) const;

    void SetTrigger(std::string_view name) { SetTrigger(StringToHash(name)); }
    void SetTrigger(int hash);
    void ResetTrigger(std::string_view name) { ResetTrigger(StringToHash(name)); }
    void ResetTrigger(int hash);
    // Whether a trigger is set now, and how often it was set in all.
    bool IsTriggerSet(std::string_view name) const { return GetTriggerState(StringToHash(name)); }
    int TriggerSetCount(std::string_view name) const;

    float speed = 1.0f;

private:
    struct Param {
        std::string name;
        AnimatorParameterType type = AnimatorParameterType::Bool;
        double value = 0.0;  // bools and triggers: 0 or 1; ints and floats exactly
        int setCount = 0;
    };
    Param* Find(int hash, AnimatorParameterType type, const char* op);
    const Param* Find(int hash, AnimatorParameterType type, const char* op) const;
    bool GetTriggerState(int hash) const;
    void Warn(const std::string& text) const;

    std::map<int, Param> params_;
};

}  // namespace engine
