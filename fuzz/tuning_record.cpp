// The tuning record as it comes from a peer or the store: read, and what was read written and
// read back to the same record.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "game/cars/tuning_data.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    std::string_view json(reinterpret_cast<const char*>(data), size);
    auto record = game::TuningDataFromJson(json);
    if (!record) return 0;
    std::string again = game::ToJson(*record);
    auto back = game::TuningDataFromJson(again);
    if (!back || game::ToJson(*back) != again) __builtin_trap();
    return 0;
}
