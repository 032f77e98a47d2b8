/*
 * Looks up map labels and reads typed values from a room's properties. A bad index, a missing key
 * or an unexpected type leads to an empty label or a default instead of an error.
 */
#include "game/online/room_properties.h"

#include <array>
#include <cstdint>
#include <limits>

namespace game {

namespace {
struct Labels {
    std::string_view english;
    std::string_view russian;
};
// The position is the map index, so the rows must follow the order of MapIndex: 3 gives Mountains.
// Raising kMapCount without adding a row still compiles and leaves an empty label.
constexpr std::array<Labels, kMapCount> kLabels{{
    {"City", "Город"},
    {"Pass", "Перевал"},
    {"Hotel", "Отель"},
    {"Mountains", "Горы"},
    {"Square", "Смотровая"},
    {"Winter", "Зима"},
}};
}  // namespace

std::string_view MapLabel(int mapIndex, Language language) {
    if (mapIndex < 0 || mapIndex >= kMapCount) return {};
    const Labels& l = kLabels[static_cast<size_t>(mapIndex)];
    return language == Language::Eng ? l.english : l.russian;
}

int IntProperty(const net::Properties& props, std::string_view key, int fallback,
                engine::Log* log) {
    auto it = props.find(key);
    if (it == props.end() || it->second.IsNull()) return fallback;
    const net::Value& v = it->second;
    if (const auto* i = v.As<std::int32_t>()) return *i;
    if (const auto* b = v.As<std::uint8_t>()) return *b;
    if (const auto* l = v.As<std::int64_t>()) {
        // The range is checked before the cast: 2147483647 is returned, while 2147483648 falls
        // through to the warning and the fallback.
        if (*l >= std::numeric_limits<int>::min() && *l <= std::numeric_limits<int>::max())
            return static_cast<int>(*l);
    }
    if (log)
        log->Warning("Room property \"" + std::string(key) + "\" is not a usable int (" +
                     v.Describe() + "); using " + std::to_string(fallback));
    return fallback;
}

bool BoolProperty(const net::Properties& props, std::string_view key) {
    auto it = props.find(key);
    if (it == props.end()) return false;
    const bool* b = it->second.As<bool>();
    return b && *b;
}

}  // namespace game
