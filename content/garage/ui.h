#pragma once
// Small builders for user-interface layouts: panels, labels and buttons under a parent, named
// so that a session script can find them by path ("Canvas/SelectButtons/Next").
#include <string>

#include "engine/core/gameobject.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"

namespace content::ui {

engine::GameObject* AddPanel(engine::World& w, engine::GameObject* parent, std::string name,
                             bool active = true);
engine::Label* AddLabel(engine::World& w, engine::GameObject* parent, std::string name,
                        std::string text = {});
// A button; with a caption, the caption is a child label "Text".
engine::Button* AddButton(engine::World& w, engine::GameObject* parent, std::string name,
                          std::string caption = {});

}  // namespace content::ui
