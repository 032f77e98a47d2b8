#pragma once
// Small builders for user-interface layouts: panels, labels and buttons under a parent, named
// so that a session script can find them by path ("Canvas/SelectButtons/Next").
#include <string>

#include "engine/core/gameobject.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/label.h"
#include "engine/ui/slider.h"

namespace content::ui {

engine::GameObject* AddPanel(engine::World& w, engine::GameObject* parent, std::string name,
                             bool active = true);
engine::Label* AddLabel(engine::World& w, engine::GameObject* parent, std::string name,
                        std::string text = {});
// A button; with a caption, the caption is a child label "Text".
engine::Button* AddButton(engine::World& w, engine::GameObject* parent, std::string name,
                          std::string caption = {});
// A slider on a panel of its own.
engine::Slider* AddSlider(engine::World& w, engine::GameObject* parent, std::string name, float min,
                          float max, float value);
// The object's canvas group, added when it has none (to fade a panel or a button).
engine::CanvasGroup* CanvasGroupOf(engine::GameObject* go);

}  // namespace content::ui
