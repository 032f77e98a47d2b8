#pragma once
// The option objects of one tuning category on a car model (rims, tyres, the wheel-fitment
// objects, body-kit slots).
#include <vector>

#include "engine/core/gameobject.h"
#include "engine/core/object.h"

namespace game {

// Tuning category indices as the tuning screen, the option groups and the record's option list
// use them.
namespace TuningCategory {
inline constexpr int Rims = 0;
inline constexpr int Tyres = 1;
inline constexpr int WheelFitment = 2;
inline constexpr int BodyPaint = 3;
inline constexpr int RimPaint = 4;
inline constexpr int InteriorPaint = -1;
inline constexpr int CaliperPaint = -2;
inline constexpr int FirstBodyKit = 5;
}  // namespace TuningCategory

struct TuningOptionGroup {
    std::vector<engine::Ref<engine::GameObject>> elements;

    TuningOptionGroup() = default;
    // A group of `length` empty entries.
    explicit TuningOptionGroup(int length)
        : elements(static_cast<size_t>(length > 0 ? length : 0)) {}
    TuningOptionGroup(std::vector<engine::Ref<engine::GameObject>> e) : elements(std::move(e)) {}
    TuningOptionGroup(std::vector<engine::GameObject*> objects) {
        elements.reserve(objects.size());
        for (engine::GameObject* o : objects)
            elements.emplace_back(o);
    }
    operator std::vector<engine::GameObject*>() const {
        std::vector<engine::GameObject*> out;
        out.reserve(elements.size());
        for (const auto& e : elements)
            out.push_back(e.get());
        return out;
    }

    int Length() const { return static_cast<int>(elements.size()); }
    // Reading outside the group gives null; writing outside it changes nothing.
    engine::GameObject* operator[](int i) const {
        return i >= 0 && i < Length() ? elements[static_cast<size_t>(i)].get() : nullptr;
    }
    void Set(int i, engine::GameObject* go) {
        if (i >= 0 && i < Length()) elements[static_cast<size_t>(i)] = go;
    }
};

}  // namespace game
