/*
 * Runs the chat panel: Start links it to the scene's chat, Send wraps the typed text into a line
 * for the room, and Append redraws the log. Send does not append the player's own line, which
 * comes back through the chat's remote call.
 */
#include "game/chat/chat_ui.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "game/chat/chat.h"
#include "game/chat/chat_lines.h"
#include "game/online/nickname.h"

namespace game {

std::string_view ChatUI::JoinedText(Language language) {
    return language == Language::Rus ? "Присоединился к комнате." : "Joined the room.";
}

std::string_view ChatUI::Wait2Seconds(Language language) {
    return language == Language::Rus ? "Подождите 2 секунды." : "Wait 2 seconds.";
}

void ChatUI::Start() {
    // Saved before the first Append, which overwrites the label.
    if (allText) baseText_ = allText->text();
    Chat* chat = Chat::Instance(world());
    if (!chat) {
        world().log().Warning("The chat panel found no chat in the scene");
        return;
    }
    // Must precede Receive, which reaches this panel through chatUI.
    chat->chatUI = this;
    chat->Receive(chat::Notice(JoinedText(Chat::CurrentLanguage(world()))));
}

void ChatUI::Send() {
    // The clock moves in whole frames: a line exactly 2 s after the last counts as 2 s.
    double now = world().realtime();
    // Tested before the empty field, so pressing send too soon gets the refusal even with nothing
    // typed.
    if (now - lastTimeSent + 1e-6 < kSendGap) {
        Append(chat::Notice(Wait2Seconds(Chat::CurrentLanguage(world()))));
        return;
    }
    if (!input || input->text().empty()) return;
    Chat* chat = Chat::Instance(world());
    if (!chat) return;
    std::string line =
        chat::ChatLine(LocalNickname(world()), PlainLine(input->text(), chat::kMaxTextCodePoints));
    input->set_text("");
    chat->Send(line);
    // Reached only when a line went to the chat, so refused or empty attempts do not restart the
    // wait.
    lastTimeSent = now;
}

void ChatUI::ChangeChatState() {
    if (inputs) inputs->SetActive(!inputs->activeSelf());
}

void ChatUI::Append(const std::string& line) {
    lines_.push_back(line);
    while (lines_.size() > kMaxLogLines)
        lines_.pop_front();
    if (!allText) return;
    std::string text = baseText_;
    for (const std::string& l : lines_) {
        text += '\n';
        text += l;
    }
    allText->set_text(std::move(text));
    // Read after set_text, so the height fits the new text.
    if (content) content->sizeDelta.y = allText->preferredHeight();
}

}  // namespace game
