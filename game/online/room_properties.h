#pragma once
// What online rooms carry: the property triples handed to room creation, the map index with
// its labels, and checked reads of property values that come from the network.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/log.h"
#include "game/online/language.h"
#include "net/value.h"

namespace game {

// One room property given to ConnectionManager::CreateRoom: its key, its value and whether the
// lobby lists it.
struct PropertyTriple {
    std::string key;
    net::Value value;
    bool listed = false;
};
using PropertyTriples = std::vector<PropertyTriple>;

namespace room_keys {
inline constexpr const char* MapIndex = "MapIndex";
inline constexpr const char* Password = "Password";
inline constexpr const char* HasPassword = "HasPassword";
inline constexpr const char* Admitted = "Admitted";
}  // namespace room_keys

// The online maps, by the room property "MapIndex".
enum class MapIndex : int { City = 0, Pass = 1, Hotel = 2, Mountains = 3, Square = 4, Winter = 5 };
inline constexpr int kMapCount = 6;

// The map's label in the language; empty for an index outside the six maps.
std::string_view MapLabel(int mapIndex, Language language);

// An int property: int, long (when it fits) or byte. Absent gives `fallback`; a value of
// another type or out of range gives `fallback` and, with a log, a warning.
int IntProperty(const net::Properties& props, std::string_view key, int fallback,
                engine::Log* log = nullptr);
// A bool property; absent or of another type gives false.
bool BoolProperty(const net::Properties& props, std::string_view key);

}  // namespace game
