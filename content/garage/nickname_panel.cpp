#include "content/garage/garage_panels.h"
#include "content/garage/ui.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "game/online/nickname.h"

namespace content {

// The online menu's nickname: the field "Canvas/OnlineMenu/Nickname", which keeps a valid name
// and reverts anything else when the player finishes typing, and the label
// "Canvas/OnlineMenu/NicknameText" with the stored name.
void BuildNicknamePanel(engine::World& w, GarageUi& ui) {
    engine::Label* shown = ui::AddLabel(w, ui.onlineMenu, "NicknameText");
    shown->GetComponent<engine::RectTransform>()->sizeDelta = {320.0f, 40.0f};
    auto* nicknameText = shown->gameObject()->AddComponent<game::NicknameText>();
    nicknameText->text = shown;

    engine::GameObject* go = ui::AddPanel(w, ui.onlineMenu, "Nickname");
    go->GetComponent<engine::RectTransform>()->sizeDelta = {320.0f, 60.0f};
    auto* field = go->AddComponent<engine::InputField>();
    auto* nickname = go->AddComponent<game::NicknameInputField>();
    nickname->_inputField = field;
    field->onEndEdit.AddPersistentBound(nickname, &game::NicknameInputField::Input);
    field->onEndEdit.AddPersistentBound(nicknameText, &game::NicknameText::Set);
}

}  // namespace content
