#pragma once
// What the network client's source files share: its limits, its log tag, and the two member
// templates (callbacks and the send queue) that each file instantiates for its own kinds.
// Only the client's own source files include it.
#include <algorithm>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "net/client.h"
#include "net/request_check.h"

namespace net::client_detail {

inline constexpr const char* kTag = "Network client: ";
inline constexpr double kPingInterval = 1.0;
inline constexpr size_t kTimeSamples = 8;
inline constexpr size_t kMaxPendingCalls = 1024;
inline constexpr size_t kMaxHeldMessages = 20000;
// Room for the items of a typical record (a car's state is eleven), so that writing one grows
// its buffer once.
inline constexpr size_t kStreamRecordReserve = 16;
inline constexpr int kOfflineActor = 1;

inline bool IsKept(RpcTarget t) {
    return t == RpcTarget::AllBuffered || t == RpcTarget::OthersBuffered;
}

inline std::optional<LevelRef> LevelFrom(const Value& v) {
    if (const auto* s = v.As<std::string>(); s && !s->empty()) return LevelRef{*s, -1};
    if (const auto* i = v.As<std::int32_t>(); i && *i >= 0) return LevelRef{{}, *i};
    return std::nullopt;
}

}  // namespace net::client_detail

namespace net {

using namespace client_detail;

template <class I, class F>
void Client::Emit(std::vector<I*>& list, F&& call) {
    std::vector<I*> snapshot = list;
    for (I* t : snapshot) {
        if (std::find(list.begin(), list.end(), t) == list.end()) continue;  // removed meanwhile
        try {
            call(*t);
        } catch (const std::exception& e) {
            log_.Exception(std::string(kTag) + "a callback threw: " + e.what());
        } catch (...) {
            log_.Exception(std::string(kTag) + "a callback threw");
        }
    }
}

template <class M>
bool Client::Queue(const M& m, Channel ch) {
    Bytes bytes = proto::Encode(m);
    // The server would refuse it: refused here, where the caller learns of it.
    if (std::string why = CheckRequest(m, bytes.size()); !why.empty()) {
        log_.Error(std::string(kTag) + "a request was not sent: " + why);
        return false;
    }
    outgoing_.emplace_back(ch, std::move(bytes));
    return true;
}

}  // namespace net
