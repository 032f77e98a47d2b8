#pragma once
// The chat panel of a driving scene: the log, the input row with its field and send button,
// and the button that shows and hides the input row. A player's lines lie at least 2 seconds
// apart (unscaled time); a quicker one is answered in the log by "Wait 2 seconds." and the
// typed text stays in the field.
//
// The log keeps the label's own text and the latest kMaxLogLines lines.
#include <deque>
#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/gameobject.h"
#include "engine/core/object.h"
#include "engine/ui/input_field.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "game/online/language.h"

namespace game {

class ChatUI final : public engine::Component {
    ENGINE_COMPONENT(ChatUI)
public:
    ChatUI() = default;
    ChatUI(const ChatUI& o)
        : engine::Component(o),
          allText(o.allText),
          content(o.content),
          input(o.input),
          inputs(o.inputs) {}

    static std::string_view JoinedText(Language language);    // "Joined the room."
    static std::string_view Wait2Seconds(Language language);  // "Wait 2 seconds."
    static constexpr double kSendGap = 2.0;
    static constexpr size_t kMaxLogLines = 100;

    // ---- editor values
    engine::Ref<engine::Label> allText;          // the log
    engine::Ref<engine::RectTransform> content;  // the scroll view's content: the log's height
    engine::Ref<engine::InputField> input;       // the line being typed
    engine::Ref<engine::GameObject> inputs;      // the input row
    // Unscaled seconds of the player's last line sent; the first line is never refused.
    double lastTimeSent = -1000.0;

    // The send button: sends the typed line, or answers a line too soon with the refusal.
    void Send();
    // The toggle button: shows the input row when hidden, hides it when shown.
    void ChangeChatState();
    // Adds a line to the log.
    void Append(const std::string& line);
    const std::deque<std::string>& lines() const { return lines_; }

    void Start() override;

private:
    std::string baseText_;
    std::deque<std::string> lines_;
};

}  // namespace game
