/*
 * Builds user-interface objects under a parent, one call per element. AddPanel creates the object
 * with its RectTransform, and the label, button and slider builders start from it and return the
 * component they add, so a caller reaches the object through that component.
 */
#include "content/garage/ui.h"

#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

namespace content::ui {

engine::GameObject* AddPanel(engine::World& w, engine::GameObject* parent, std::string name,
                             bool active) {
    // With a null parent the object is created without a parent transform.
    engine::GameObject* go =
        w.CreateObject(std::move(name), parent ? parent->transform() : nullptr);
    go->AddComponent<engine::RectTransform>();
    go->SetActive(active);
    return go;
}

engine::Label* AddLabel(engine::World& w, engine::GameObject* parent, std::string name,
                        std::string text) {
    engine::GameObject* go = AddPanel(w, parent, std::move(name));
    return go->AddComponent<engine::Label>(std::move(text));
}

engine::Button* AddButton(engine::World& w, engine::GameObject* parent, std::string name,
                          std::string caption) {
    engine::GameObject* go = AddPanel(w, parent, std::move(name));
    auto* image = go->AddComponent<engine::Image>();
    auto* button = go->AddComponent<engine::Button>();
    button->image = image;
    // An empty caption creates no "Text" child at all, so a path lookup for it finds nothing on
    // such a button.
    if (!caption.empty()) AddLabel(w, go, "Text", std::move(caption));
    return button;
}

engine::Slider* AddSlider(engine::World& w, engine::GameObject* parent, std::string name, float min,
                          float max, float value) {
    return AddPanel(w, parent, std::move(name))->AddComponent<engine::Slider>(min, max, value);
}

// Repeated calls on one object give the same group, so values already set on it are kept.
engine::CanvasGroup* CanvasGroupOf(engine::GameObject* go) {
    auto* g = go->GetComponent<engine::CanvasGroup>();
    return g ? g : go->AddComponent<engine::CanvasGroup>();
}

}  // namespace content::ui
