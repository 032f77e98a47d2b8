#pragma once
// Splits a fuzz input into messages: each a little-endian u16 length and that many bytes, a
// connection byte first where the target has several connections.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace fuzz {

struct Chunk {
    std::uint8_t conn = 0;
    std::span<const std::uint8_t> bytes;
};

inline std::vector<Chunk> Split(const std::uint8_t* data, size_t size, bool withConn) {
    std::vector<Chunk> out;
    size_t at = 0;
    size_t head = withConn ? 3 : 2;
    while (at + head <= size) {
        Chunk c;
        if (withConn) c.conn = data[at++];
        size_t n = data[at] | (static_cast<size_t>(data[at + 1]) << 8);
        at += 2;
        if (n > size - at) n = size - at;
        c.bytes = {data + at, n};
        at += n;
        out.push_back(c);
    }
    return out;
}

// The inverse, for the seeds.
inline void Append(std::vector<std::uint8_t>& out, std::span<const std::uint8_t> msg, int conn) {
    if (conn >= 0) out.push_back(static_cast<std::uint8_t>(conn));
    size_t n = msg.size() > 0xffff ? 0xffff : msg.size();
    out.push_back(static_cast<std::uint8_t>(n & 0xff));
    out.push_back(static_cast<std::uint8_t>(n >> 8));
    out.insert(out.end(), msg.begin(), msg.begin() + static_cast<std::ptrdiff_t>(n));
}

}  // namespace fuzz
