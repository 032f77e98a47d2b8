#pragma once
// What the room server's source files share: its log tag and limits, and the small helpers
// both halves use. Only the room server's own source files include it.
#include <algorithm>
#include <string>
#include <vector>

#include "net/request_check.h"
#include "net/room_server.h"

namespace net::room_server_detail {

inline constexpr const char* kTag = "Room server: ";
inline constexpr int kMaxTtlMs = 24 * 3600 * 1000;
inline constexpr double kLogWindow = 10.0;

inline std::string RoomKey(const std::string& region, const std::string& name) {
    return region + '\x1f' + name;
}

inline bool ValidRegion(const std::string& r) {
    if (r.empty() || r.size() > kMaxRegionBytes) return false;
    return std::all_of(r.begin(), r.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
    });
}

// Compares without an early exit, so the time taken tells nothing about the password.
inline bool SameSecret(const std::string& a, const std::string& b) {
    size_t n = std::max(a.size(), b.size());
    unsigned diff = a.size() == b.size() ? 0u : 1u;
    for (size_t i = 0; i < n; ++i) {
        unsigned char x = i < a.size() ? static_cast<unsigned char>(a[i]) : 0;
        unsigned char y = i < b.size() ? static_cast<unsigned char>(b[i]) : 0;
        diff |= static_cast<unsigned>(x ^ y);
    }
    return diff == 0;
}

template <class M>
constexpr size_t KindOf() {
    return proto::IndexOf<M, proto::ClientMessage>::value;
}

// Splits items into groups whose encoding stays within `budget` bytes (one item per group at
// least).
template <class T>
std::vector<std::vector<T>> SplitBySize(std::vector<T> items, size_t budget) {
    std::vector<std::vector<T>> groups(1);
    size_t used = 0;
    for (auto& item : items) {
        Writer w;
        w(item);
        size_t n = w.bytes().size();
        if (!groups.back().empty() && used + n > budget) {
            groups.emplace_back();
            used = 0;
        }
        used += n;
        groups.back().push_back(std::move(item));
    }
    return groups;
}

}  // namespace net::room_server_detail

namespace net {
using namespace room_server_detail;
}  // namespace net
