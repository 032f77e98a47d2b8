// Text from other players (nicknames, chat lines, room names): whatever it holds, wrapped for a
// label it shows exactly as written, and cut for the wire it stays whole characters.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/text.h"
#include "engine/ui/label.h"
#include "net/limits.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    engine::richtext::VisibleText(text);
    if (engine::richtext::VisibleText(engine::richtext::NoParse(text)) != text) __builtin_trap();
    std::string cut = net::CutUtf8(text, net::kMaxNickBytes);
    if (cut.size() > net::kMaxNickBytes) __builtin_trap();
    if (engine::text::IsValidUtf8(text) && !engine::text::IsValidUtf8(cut)) __builtin_trap();
    return 0;
}
