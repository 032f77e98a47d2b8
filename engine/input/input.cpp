/*
 * Answers reads from what the setters stored, without adding entries, so a name that was never set
 * reads as 0 or as up.
 */
#include "engine/input/input.h"

#include <cmath>

#include "engine/core/world.h"

namespace engine {

Input& Input::Of(World& world) {
    auto& in = world.Get<Input>();
    // Renewed on each access, since SetAxis needs the world for its warning; while it is null, a
    // refused value is dropped silently.
    in.world_ = &world;
    return in;
}

Input& Input::Current() {
    return Of(World::Require());
}

float Input::GetAxis(std::string_view name) const {
    auto it = axes_.find(name);
    return it == axes_.end() ? 0.0f : it->second;
}

void Input::SetAxis(std::string_view name, float value) {
    if (!std::isfinite(value)) {
        if (world_)
            world_->log().Warning("Input axis \"" + std::string(name) +
                                  "\" refused a value that is not a number");
        return;
    }
    // The map's std::less<> lets find take the string_view directly, so a std::string is built for
    // a new name but not for an update.
    auto it = axes_.find(name);
    if (it == axes_.end())
        axes_.emplace(std::string(name), value);
    else
        it->second = value;
}

bool Input::GetKey(std::string_view name) const {
    auto it = keys_.find(name);
    // A released key stays in the map with false, so finding the name doesn't mean the key is
    // down.
    return it != keys_.end() && it->second;
}

void Input::SetKey(std::string_view name, bool down) {
    auto it = keys_.find(name);
    if (it == keys_.end())
        keys_.emplace(std::string(name), down);
    else
        it->second = down;
}

bool Input::GetMouseButton(int button) const {
    return button >= 0 && button < 3 && mouse_[button];
}

void Input::SetMouseButton(int button, bool down) {
    if (button >= 0 && button < 3) mouse_[button] = down;
}

Touch Input::GetTouch(int index) const {
    if (index < 0 || index >= touchCount()) return Touch{};
    return touches_[static_cast<size_t>(index)];
}

}  // namespace engine
