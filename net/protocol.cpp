#include "net/protocol.h"

namespace net::proto {

namespace {

template <class V, size_t... I>
void EmplaceAndRead(size_t kind, Reader& r, V& out, std::index_sequence<I...>) {
    ((kind == I ? (r(out.template emplace<I>()), true) : false) || ...);
}

template <class V>
bool DecodeAny(std::span<const std::uint8_t> bytes, V& out, std::string& error) {
    if (bytes.size() > kMaxMessageBytes) {
        error = "oversized message of " + std::to_string(bytes.size()) + " bytes";
        return false;
    }
    if (bytes.empty()) {
        error = "empty message";
        return false;
    }
    Reader r(bytes);
    size_t kind = r.U8();
    if (kind >= std::variant_size_v<V>) {
        error = "unknown message kind " + std::to_string(kind);
        return false;
    }
    EmplaceAndRead(kind, r, out, std::make_index_sequence<std::variant_size_v<V>>{});
    if (r.ok() && !r.AtEnd()) r.Fail("trailing bytes");
    if (!r.ok()) {
        error = std::string(r.error()) + " in message kind " + std::to_string(kind);
        return false;
    }
    return true;
}

}  // namespace

bool Decode(std::span<const std::uint8_t> bytes, ClientMessage& out, std::string& error) {
    return DecodeAny(bytes, out, error);
}

bool Decode(std::span<const std::uint8_t> bytes, ServerMessage& out, std::string& error) {
    return DecodeAny(bytes, out, error);
}

}  // namespace net::proto
