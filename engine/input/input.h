#pragma once
// The input state of one World: named axes, keys, mouse buttons and position, and touches.
// Nothing reads a device: tests and the host's session scripts set the state, and the game
// reads it the way it would read a phone's input.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/math.h"

namespace engine {

class World;

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = -1;
    Vector2 position;
    Vector2 deltaPosition;
    TouchPhase phase = TouchPhase::Began;
    int tapCount = 1;
};

class Input {
public:
    static Input& Of(World& world);
    static Input& Current();  // of World::Require()

    // Axes by name ("Horizontal", "Mouse X"); 0 for an axis nobody set. A value that is not a
    // finite number is refused with a warning and the axis keeps its value.
    float GetAxis(std::string_view name) const;
    float GetAxisRaw(std::string_view name) const { return GetAxis(name); }
    void SetAxis(std::string_view name, float value);
    void ClearAxes() { axes_.clear(); }

    // Keys and buttons by name ("c", "Jump").
    bool GetKey(std::string_view name) const;
    void SetKey(std::string_view name, bool down);

    // Mouse buttons 0 (primary; also down while a finger touches), 1 and 2. Other indices read
    // as up and are ignored when set.
    bool GetMouseButton(int button) const;
    void SetMouseButton(int button, bool down);
    Vector2 mousePosition;

    // Touches, in the order the screen reports them.
    int touchCount() const { return static_cast<int>(touches_.size()); }
    // The touch at `index`; a default touch (finger id -1) for an index outside the list.
    Touch GetTouch(int index) const;
    const std::vector<Touch>& touches() const { return touches_; }
    void SetTouches(std::vector<Touch> touches) { touches_ = std::move(touches); }
    void AddTouch(const Touch& touch) { touches_.push_back(touch); }
    void ClearTouches() { touches_.clear(); }

private:
    World* world_ = nullptr;
    std::map<std::string, float, std::less<>> axes_;
    std::map<std::string, bool, std::less<>> keys_;
    bool mouse_[3] = {false, false, false};
    std::vector<Touch> touches_;
};

}  // namespace engine
