#include "content/driving/driving_scene.h"
#include "content/garage/ui.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "game/chat/chat.h"
#include "game/chat/chat_lines.h"
#include "game/chat/chat_ui.h"
#include "net/bridge/network_view.h"

namespace content {

namespace {
// The chat's network view, placed in every online map under the same id.
constexpr int kChatViewId = 10;
constexpr float kChatWidth = 600.0f;
}  // namespace

// An online map's room chat: the chat object with its network view, and the panel
// "Canvas/HUD/Chat": the log ("Scroll/Content/Log"), the "Toggle" button that shows and hides
// the input row, and the input row "Inputs" (hidden at first) with "Input" and "Send".
void AddDrivingChat(engine::World& w, DrivingScene& scene) {
    if (!scene.onlineMap) return;
    engine::GameObject* chatObject = w.CreateObject("Chat");
    chatObject->AddComponent<net::NetworkView>()->sceneViewId = kChatViewId;
    chatObject->AddComponent<game::Chat>();

    engine::GameObject* panel = ui::AddPanel(w, scene.hud, "Chat");
    panel->GetComponent<engine::RectTransform>()->sizeDelta = {kChatWidth, 360.0f};
    auto* chatUI = panel->AddComponent<game::ChatUI>();

    engine::GameObject* scroll = ui::AddPanel(w, panel, "Scroll");
    scroll->GetComponent<engine::RectTransform>()->sizeDelta = {kChatWidth, 280.0f};
    engine::GameObject* content = ui::AddPanel(w, scroll, "Content");
    auto* contentRect = content->GetComponent<engine::RectTransform>();
    contentRect->sizeDelta = {kChatWidth, 0.0f};
    engine::Label* log = ui::AddLabel(w, content, "Log", "Chat");
    log->GetComponent<engine::RectTransform>()->sizeDelta = {kChatWidth, 280.0f};
    log->fontSize = 24.0f;
    log->font = "ChatCaps SDF";

    engine::Button* toggle = ui::AddButton(w, panel, "Toggle", "Chat");
    toggle->onClick.AddPersistent(chatUI, &game::ChatUI::ChangeChatState);

    engine::GameObject* inputs = ui::AddPanel(w, panel, "Inputs", false);
    engine::GameObject* field = ui::AddPanel(w, inputs, "Input");
    field->GetComponent<engine::RectTransform>()->sizeDelta = {kChatWidth - 120.0f, 60.0f};
    auto* input = field->AddComponent<engine::InputField>();
    input->set_characterLimit(static_cast<int>(game::chat::kMaxTextCodePoints));
    engine::Button* send = ui::AddButton(w, inputs, "Send", "Send");
    send->onClick.AddPersistent(chatUI, &game::ChatUI::Send);

    chatUI->allText = log;
    chatUI->content = contentRect;
    chatUI->input = input;
    chatUI->inputs = inputs;
    scene.chatPanel = panel;
    scene.chat = chatUI;
}

}  // namespace content
