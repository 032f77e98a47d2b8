#include "net/protocol.h"

#include <type_traits>

namespace net::proto {

namespace {

// Kinds that arrive many times a second are read over the message already there when it is
// of the same kind, keeping its buffers. Only for records whose every member is on the wire
// (read over, each one is overwritten); any other kind is made afresh.
template <class T>
constexpr bool kReadInPlace = std::is_same_v<T, StreamEvent>;

template <size_t I, class V>
void ReadKind(Reader& r, V& out) {
    using T = std::variant_alternative_t<I, V>;
    if constexpr (kReadInPlace<T>) {
        if (out.index() == I) {
            r(*std::get_if<I>(&out));
            return;
        }
    }
    r(out.template emplace<I>());
}

template <class V, size_t... I>
void EmplaceAndRead(size_t kind, Reader& r, V& out, std::index_sequence<I...>) {
    // Only the fold's side effect is wanted: the kind that matches reads its message.
    (void)((kind == I ? (ReadKind<I>(r, out), true) : false) || ...);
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
