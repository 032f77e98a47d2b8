/*
 * Checks, cleans and stores nicknames along two paths. Names to be shown are repaired: PlainLine
 * makes the text valid, replaces control characters and cuts it. Names typed or stored by the
 * player are judged by CheckName, which refuses instead of repairing. Accepted names pass through
 * Store, which hands them to both the network client and the preferences. NicknameText calls
 * EnsureNickname before it reads the preference, so its label does not depend on the input field
 * having been enabled first.
 */
#include "game/online/nickname.h"

#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "engine/core/random.h"
#include "engine/core/text.h"
#include "net/bridge/network.h"

namespace game {

namespace {

// The code point starting at s[i] of valid UTF-8, and its length in bytes.
char32_t Decode(std::string_view s, size_t i, size_t& len) {
    // Nothing here checks the length of s, so the text must be valid UTF-8 and i must stand on a
    // lead byte. PlainLine ensures this by sanitizing, CheckName by validating first.
    auto b = [&](size_t k) { return static_cast<unsigned char>(s[i + k]); };
    unsigned char c = b(0);
    if (c < 0x80) {
        len = 1;
        return c;
    }
    if (c < 0xE0) {
        len = 2;
        // The lead byte gives the high bits and each following byte six more: 0xD0 0x96 becomes
        // 0x400 | 0x16, which is U+0416.
        return ((c & 0x1Fu) << 6) | (b(1) & 0x3Fu);
    }
    if (c < 0xF0) {
        len = 3;
        return ((c & 0x0Fu) << 12) | ((b(1) & 0x3Fu) << 6) | (b(2) & 0x3Fu);
    }
    len = 4;
    return ((c & 0x07u) << 18) | ((b(1) & 0x3Fu) << 12) | ((b(2) & 0x3Fu) << 6) | (b(3) & 0x3Fu);
}

bool IsControl(char32_t cp) {
    return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F) || cp == 0x2028 || cp == 0x2029;
}

// White space as a regular expression's \s takes it: the ASCII spaces, NEL and the Unicode
// space, line and paragraph separators.
bool IsWhiteSpace(char32_t cp) {
    return (cp >= 0x09 && cp <= 0x0D) || cp == 0x20 || cp == 0x85 || cp == 0xA0 || cp == 0x1680 ||
           (cp >= 0x2000 && cp <= 0x200A) || cp == 0x2028 || cp == 0x2029 || cp == 0x202F ||
           cp == 0x205F || cp == 0x3000;
}

// Both copies must change together, because LocalNickname reads the client's while NicknameText
// reads the stored one.
void Store(engine::World& world, const std::string& name) {
    net::Network::Of(world).client().SetNickName(name);
    world.prefs().SetString(kNicknameKey, name);
}

}  // namespace

std::string PlainLine(std::string_view text, size_t maxCodePoints) {
    std::string valid = engine::text::SanitizeUtf8(text);
    std::string out;
    // A code point takes at most four bytes, so a limit of 14 never needs more than 56, however
    // long the input is.
    out.reserve(valid.size() < 4 * maxCodePoints ? valid.size() : 4 * maxCodePoints);
    size_t count = 0;
    for (size_t i = 0; i < valid.size() && count < maxCodePoints; ++count) {
        size_t len = 1;
        char32_t cp = Decode(valid, i, len);
        if (IsControl(cp))
            out.push_back(' ');
        else
            out.append(valid, i, len);
        i += len;
    }
    return out;
}

// Two cuts are needed because the units differ: fourteen emoji of two UTF-16 units each pass the
// code point limit but take 28 units, so the second cut leaves seven.
std::string ShownNickname(std::string_view raw) {
    // A name of 14 units has at most 14 code points.
    return engine::text::Utf16Truncate(PlainLine(raw, kNicknameLimit), kNicknameLimit);
}

std::string LocalNickname(engine::World& world) {
    return ShownNickname(net::Network::Of(world).client().NickName());
}

// ------------------------------------------------------------------ NicknameInputField

bool NicknameInputField::CheckName(std::string_view name) {
    if (name.empty() || !engine::text::IsValidUtf8(name)) return false;
    if (engine::text::Utf16Length(name) > static_cast<size_t>(kNicknameLimit)) return false;
    for (size_t i = 0; i < name.size();) {
        size_t len = 1;
        // One code point that is not white space is enough, so " a" passes and a name of spaces
        // alone does not.
        if (!IsWhiteSpace(Decode(name, i, len))) return true;
        i += len;
    }
    return false;
}

std::string NicknameInputField::GetRandomPlayerName(engine::World& world) {
    return "Player " + std::to_string(world.random().Range(0, 99999));
}

std::string NicknameInputField::EnsureNickname(engine::World& world) {
    std::string name = world.prefs().GetString(kNicknameKey, "");
    // An empty value just means that no name is stored yet, so only a name that fails the check is
    // worth a warning.
    if (!name.empty() && !CheckName(name)) {
        world.log().Warning("The stored nickname is not a valid name; a new one is made");
        name.clear();
    }
    if (name.empty()) name = GetRandomPlayerName(world);
    // Runs for an already stored name too, since the client must also receive it.
    Store(world, name);
    return name;
}

void NicknameInputField::OnEnable() {
    if (_inputField) _inputField->set_characterLimit(kNicknameLimit);
    _currentName = EnsureNickname(world());
    if (_inputField) _inputField->set_text(_currentName);
}

void NicknameInputField::Input() {
    if (!_inputField) return;
    std::string typed = _inputField->text();
    if (!CheckName(typed)) {
        // Puts back the last accepted name, so clearing the field restores it as well.
        _inputField->set_text(_currentName);
        return;
    }
    _currentName = typed;
    Store(world(), _currentName);
}

// ------------------------------------------------------------------ NicknameText

void NicknameText::Start() {
    NicknameInputField::EnsureNickname(world());
    Set();
}

void NicknameText::Set() {
    if (!text) return;
    // NoParse makes rich-text tags in a name appear as plain characters instead of styling the
    // label.
    text->set_text(engine::richtext::NoParse(world().prefs().GetString(kNicknameKey, "")));
}

}  // namespace game
