#pragma once
// The player's nickname: stored under "Nickname", given to the multiplayer service (which shares
// it with the room) and shown by the chat and the labels over other players' cars.
//
// NicknameInputField is the online menu's editable field; NicknameText a label that shows the
// stored name and makes sure one exists when the garage starts. Both give a first-time player
// a random "Player N" name.
#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/ui/input_field.h"
#include "engine/ui/label.h"

namespace game {

inline constexpr const char* kNicknameKey = "Nickname";
// The longest nickname, in UTF-16 units.
inline constexpr int kNicknameLimit = 14;

// A nickname as other players may see it: valid UTF-8, control characters (line breaks
// included) turned into spaces, cut to kNicknameLimit units. What another client calls itself
// is not trusted to follow the rule.
std::string ShownNickname(std::string_view raw);
// `text` as valid UTF-8 with every control character (C0, DEL, C1, line and paragraph
// separators) turned into a space, and at most `maxCodePoints` code points long.
std::string PlainLine(std::string_view text, size_t maxCodePoints);

// The local player's nickname as the service has it, shown safely.
std::string LocalNickname(engine::World& world);

class NicknameInputField final : public engine::Component {
    ENGINE_COMPONENT(NicknameInputField)
public:
    NicknameInputField() = default;
    NicknameInputField(const NicknameInputField& o)
        : engine::Component(o), _inputField(o._inputField) {}

    engine::Ref<engine::InputField> _inputField;

    // A name is accepted when it is not empty, not only white space and at most 14 UTF-16
    // units long.
    static bool CheckName(std::string_view name);
    // "Player " and a number from 0 to 99998.
    static std::string GetRandomPlayerName(engine::World& world);
    // The stored nickname, or a new random one when none (or a broken one) is stored; either
    // way it is stored and given to the service.
    static std::string EnsureNickname(engine::World& world);

    // Bound to the field's edit event: keeps a valid name, reverts anything else.
    void Input();
    const std::string& currentName() const { return _currentName; }

    void OnEnable() override;

private:
    std::string _currentName;
};

class NicknameText final : public engine::Component {
    ENGINE_COMPONENT(NicknameText)
public:
    NicknameText() = default;

    engine::Ref<engine::Label> text;

    // The label shows the stored nickname.
    void Set();

    void Start() override;
};

}  // namespace game
