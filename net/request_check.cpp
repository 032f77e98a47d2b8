/*
 * Judges a client's request by its encoded size and its contents, and gives the reason for the
 * first limit it breaks; an empty string means that the request passes. The caller hands in the
 * encoded size, while property sets are encoded again here to be measured. Calls, streams and
 * instantiations are held to the size of the event that the server makes of them, which
 * RelayedBytes works out from growth figures measured once.
 */
#include "net/request_check.h"

#include <algorithm>
#include <cstdint>

namespace net {

namespace {

std::string Over(const char* what, size_t limit) {
    return std::string(what) + " over " + std::to_string(limit) + " bytes";
}

std::string CheckSize(size_t encodedBytes) {
    return encodedBytes > kMaxMessageBytes ? Over("message", kMaxMessageBytes) : std::string();
}

// Lengths are bytes, not characters, and a name of exactly `max` bytes passes. An empty one fails
// only where `required` is set.
std::string CheckName(const std::string& s, const char* what, size_t max, bool required) {
    if (required && s.empty()) return std::string("empty ") + what;
    if (s.size() > max) return Over(what, max);
    return {};
}

// How much the server's event for a request outgrows the request: a fixed part, and a part per
// record for the stream. Measured on empty records, so that it follows the field lists.
template <class Event, class Request>
std::ptrdiff_t Growth(const Event& e, const Request& r) {
    // Signed, because an event may also be smaller than its request, and an unsigned difference
    // would wrap to a huge number. The kind byte is in both and cancels out.
    return static_cast<std::ptrdiff_t>(proto::Encode(e).size()) -
           static_cast<std::ptrdiff_t>(proto::Encode(r).size());
}

size_t Grown(size_t bytes, std::ptrdiff_t growth) {
    // A shrinking message stops at 0 instead of wrapping: with a growth of -12, 10 bytes give 0
    // and 100 bytes give 88.
    if (growth < 0) return bytes > static_cast<size_t>(-growth) ? bytes + growth : 0;
    return bytes + static_cast<size_t>(growth);
}

}  // namespace

size_t PropertyBytes(const std::string& key, const Value& value) {
    // Really encoded, into a writer that is thrown away, so the figure cannot drift from the wire
    // format.
    Writer w;
    w.Str(key);
    w.Val(value);
    return w.bytes().size();
}

size_t PropertyBytes(const Properties& props) {
    Writer w;
    w.Props(props);
    return w.bytes().size();
}

std::string CheckProperties(const Properties& props, size_t total, const char* what) {
    if (props.size() > kMaxProperties)
        return std::string(what) + ": over " + std::to_string(kMaxProperties) + " properties";
    for (const auto& [key, value] : props) {
        if (key.empty() || key.size() > kMaxNameBytes)
            return std::string(what) + ": a key that is empty or over " +
                   std::to_string(kMaxNameBytes) + " bytes";
        if (PropertyBytes(key, value) > kMaxPropertyBytes)
            return std::string(what) + ": property \"" + key + "\" over " +
                   std::to_string(kMaxPropertyBytes) + " bytes";
    }
    // Each property may fit and the set still be too big: three of 3000 bytes pass singly, but not
    // against a total of 8192.
    if (PropertyBytes(props) > total)
        return std::string(what) + " over " + std::to_string(total) + " bytes in all";
    return {};
}

bool GrowsPast(const Properties& current, const Properties& change, size_t total) {
    // Works on a copy, so `current` stays as it is. With a total of 8192, going from 8000 to 8300
    // or from 9000 to 9100 grows past it, going from 9000 to 8500 does not.
    Properties merged = current;
    MergeProperties(merged, change);
    size_t after = PropertyBytes(merged);
    return after > total && after > PropertyBytes(current);
}

size_t RelayedBytes(const proto::Rpc&, size_t encodedBytes) {
    static const std::ptrdiff_t growth = Growth(proto::RpcEvent{}, proto::Rpc{});
    return Grown(encodedBytes, growth);
}

size_t RelayedBytes(const proto::Stream& m, size_t encodedBytes) {
    static const std::ptrdiff_t fixed = Growth(proto::StreamEvent{}, proto::Stream{});
    // What one record adds beyond the fixed part, so `fixed` has to be set first. If the fixed
    // growth were 4 and the growth with one record 6, each record would add 2 and a stream of 10
    // would grow by 24.
    static const std::ptrdiff_t perRecord = [] {
        proto::StreamEvent e;
        e.records.emplace_back();
        proto::Stream r;
        r.records.emplace_back();
        return Growth(e, r) - fixed;
    }();
    return Grown(encodedBytes, fixed + perRecord * static_cast<std::ptrdiff_t>(m.records.size()));
}

size_t RelayedBytes(const proto::Instantiate&, size_t encodedBytes) {
    static const std::ptrdiff_t growth = Growth(proto::InstantiateEvt{}, proto::Instantiate{});
    return Grown(encodedBytes, growth);
}

std::string CheckRequest(const proto::CreateRoom& m, size_t encodedBytes) {
    if (auto e = CheckSize(encodedBytes); !e.empty()) return e;
    // An empty name passes when creating a room, whereas joining and rejoining need one.
    if (auto e = CheckName(m.name, "room name", kMaxNameBytes, false); !e.empty()) return e;
    const RoomOptions& o = m.options;
    if (auto e = CheckName(o.password, "room password", kMaxPasswordBytes, false); !e.empty())
        return e;
    if (auto e = CheckProperties(o.customRoomProperties, kMaxRoomPropertyBytes, "room properties");
        !e.empty())
        return e;
    if (o.customRoomPropertiesForLobby.size() > kMaxLobbyKeys)
        return "over " + std::to_string(kMaxLobbyKeys) + " lobby-listed keys";
    Properties listed;
    for (const auto& key : o.customRoomPropertiesForLobby) {
        if (key.empty() || key.size() > kMaxNameBytes)
            return "a lobby-listed key that is empty or too long";
        // A listed key without a property is let through and adds nothing to the size.
        if (auto it = o.customRoomProperties.find(key); it != o.customRoomProperties.end())
            listed.insert(*it);
    }
    if (PropertyBytes(listed) > kMaxLobbyPropertyBytes)
        return Over("lobby-listed room properties", kMaxLobbyPropertyBytes);
    return CheckProperties(m.playerProps, kMaxPlayerPropertyBytes, "player properties");
}

std::string CheckRequest(const proto::JoinRoom& m, size_t encodedBytes) {
    if (auto e = CheckSize(encodedBytes); !e.empty()) return e;
    if (auto e = CheckName(m.name, "room name", kMaxNameBytes, true); !e.empty()) return e;
    if (auto e = CheckName(m.password, "password", kMaxPasswordBytes, false); !e.empty()) return e;
    return CheckProperties(m.playerProps, kMaxPlayerPropertyBytes, "player properties");
}

std::string CheckRequest(const proto::RejoinRoom& m, size_t encodedBytes) {
    if (auto e = CheckSize(encodedBytes); !e.empty()) return e;
    return CheckName(m.name, "room name", kMaxNameBytes, true);
}

std::string CheckRequest(const proto::SetRoomProps& m, size_t encodedBytes) {
    if (auto e = CheckSize(encodedBytes); !e.empty()) return e;
    // Only the change is measured here; whether the merged set becomes too big is what GrowsPast
    // tells.
    return CheckProperties(m.props, kMaxRoomPropertyBytes, "room properties");
}

std::string CheckRequest(const proto::SetPlayerProps& m, size_t encodedBytes) {
    if (auto e = CheckSize(encodedBytes); !e.empty()) return e;
    return CheckProperties(m.props, kMaxPlayerPropertyBytes, "player properties");
}

std::string CheckRequest(const proto::SetNick& m, size_t encodedBytes) {
    if (auto e = CheckSize(encodedBytes); !e.empty()) return e;
    return CheckName(m.nick, "nickname", kMaxNickBytes, false);
}

std::string CheckRequest(const proto::Rpc& m, size_t encodedBytes) {
    // A request that fits by itself can still fail here: with a growth of 8, one of 65530 bytes
    // would be relayed as 65538, over the 65536 allowed.
    if (RelayedBytes(m, encodedBytes) > kMaxMessageBytes)
        return Over("remote call as relayed", kMaxMessageBytes);
    if (m.viewId <= 0) return "remote call for view id " + std::to_string(m.viewId);
    if (auto e = CheckName(m.method, "method name", kMaxNameBytes, true); !e.empty()) return e;
    if (m.args.size() > kMaxArgs) return "over " + std::to_string(kMaxArgs) + " arguments";
    return {};
}

std::string CheckRequest(const proto::Stream& m, size_t encodedBytes) {
    if (RelayedBytes(m, encodedBytes) > kMaxMessageBytes)
        return Over("stream message as relayed", kMaxMessageBytes);
    return {};
}

std::string CheckRequest(const proto::Instantiate& m, size_t encodedBytes) {
    if (RelayedBytes(m, encodedBytes) > kMaxMessageBytes)
        return Over("instantiation as relayed", kMaxMessageBytes);
    if (auto e = CheckName(m.path, "resource path", kMaxPathBytes, true); !e.empty()) return e;
    // The number of views is checked, from 1 to 32, but not the ids themselves.
    if (m.viewIds.empty() || m.viewIds.size() > kMaxViewsPerObject)
        return "an object with no views or over " + std::to_string(kMaxViewsPerObject);
    if (m.data.size() > kMaxArgs) return "over " + std::to_string(kMaxArgs) + " data items";
    return {};
}

}  // namespace net
