#pragma once
// Checks of a client's request against the table of limits.h: the client runs them before it
// sends, the server on arrival, so both refuse the same requests.
#include <cstddef>
#include <string>

#include "net/protocol.h"

namespace net {

// Bytes of properties as they are encoded: of one key and value, and of a whole set.
size_t PropertyBytes(const std::string& key, const Value& value);
size_t PropertyBytes(const Properties& props);

// Why a set of properties breaks the limits (each property, and all of them against `total`),
// or empty when it keeps them.
std::string CheckProperties(const Properties& props, size_t total, const char* what);

// Whether merging `change` into `current` takes the set over `total` bytes and makes it
// bigger than it was (a change that shrinks an oversized set is always let through).
bool GrowsPast(const Properties& current, const Properties& change, size_t total);

// The size of the event the server relays for a call, a stream message or an instantiation of
// `encodedBytes`: what the server stamps on grows it.
size_t RelayedBytes(const proto::Rpc& m, size_t encodedBytes);
size_t RelayedBytes(const proto::Stream& m, size_t encodedBytes);
size_t RelayedBytes(const proto::Instantiate& m, size_t encodedBytes);

// Why a request of `encodedBytes` breaks the limits, or empty when it keeps them.
std::string CheckRequest(const proto::CreateRoom& m, size_t encodedBytes);
std::string CheckRequest(const proto::JoinRoom& m, size_t encodedBytes);
std::string CheckRequest(const proto::RejoinRoom& m, size_t encodedBytes);
std::string CheckRequest(const proto::SetRoomProps& m, size_t encodedBytes);
std::string CheckRequest(const proto::SetPlayerProps& m, size_t encodedBytes);
std::string CheckRequest(const proto::SetNick& m, size_t encodedBytes);
std::string CheckRequest(const proto::Rpc& m, size_t encodedBytes);
std::string CheckRequest(const proto::Stream& m, size_t encodedBytes);
std::string CheckRequest(const proto::Instantiate& m, size_t encodedBytes);
// Requests with nothing to check beyond the message size.
template <class M>
std::string CheckRequest(const M&, size_t encodedBytes) {
    return encodedBytes > kMaxMessageBytes
               ? "message over " + std::to_string(kMaxMessageBytes) + " bytes"
               : std::string();
}

}  // namespace net
