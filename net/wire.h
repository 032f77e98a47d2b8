#pragma once
// The byte encoding of messages: little-endian fixed-size numbers, length-prefixed strings and
// arrays, tagged values. Reading is bounded everywhere: a short, oversized or malformed buffer
// makes the reader fail (it never reads past the end or allocates more than the buffer can hold).
#include <cmath>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

#include "net/limits.h"
#include "net/types.h"
#include "net/value.h"

namespace net {

// Highest valid value of each enum that travels, so that a reader refuses anything else.
template <class T>
struct EnumLimit;
template <>
struct EnumLimit<RpcTarget> {
    static constexpr std::uint8_t max = static_cast<std::uint8_t>(RpcTarget::OthersBuffered);
};
template <>
struct EnumLimit<ViewSynchronization> {
    static constexpr std::uint8_t max =
        static_cast<std::uint8_t>(ViewSynchronization::UnreliableOnChange);
};
template <>
struct EnumLimit<OwnershipOption> {
    static constexpr std::uint8_t max = static_cast<std::uint8_t>(OwnershipOption::Request);
};

class Writer {
public:
    Writer() = default;
    // Room for `capacity` bytes from the start, so that a message of about that size is
    // written without the buffer growing (and being copied) several times on the way.
    explicit Writer(size_t capacity) { out_.reserve(capacity); }

    Bytes& bytes() { return out_; }
    Bytes Take() { return std::move(out_); }

    void U8(std::uint8_t v) { out_.push_back(v); }
    void U16(std::uint16_t v) { Raw(&v, 2); }
    void U32(std::uint32_t v) { Raw(&v, 4); }
    void I32(std::int32_t v) { Raw(&v, 4); }
    void I64(std::int64_t v) { Raw(&v, 8); }
    void F32(float v) { Raw(&v, 4); }
    void F64(double v) { Raw(&v, 8); }
    void Str(const std::string& s) {
        U32(static_cast<std::uint32_t>(s.size()));
        Raw(s.data(), s.size());
    }
    void Val(const Value& v);
    void Props(const Properties& p);
    void Raw(const void* p, size_t n) {
        if (n == 0) return;
        size_t at = out_.size();
        out_.resize(at + n);
        std::memcpy(out_.data() + at, p, n);
    }

    // Archive interface used by the message records.
    void operator()(const bool& v) { U8(v ? 1 : 0); }
    void operator()(const std::uint8_t& v) { U8(v); }
    void operator()(const std::uint16_t& v) { U16(v); }
    void operator()(const std::uint32_t& v) { U32(v); }
    void operator()(const std::int32_t& v) { I32(v); }
    void operator()(const double& v) { F64(v); }
    void operator()(const float& v) { F32(v); }
    void operator()(const std::string& v) { Str(v); }
    void operator()(const Value& v) { Val(v); }
    void operator()(const Properties& v) { Props(v); }
    void operator()(const engine::Vector3& v) {
        F32(v.x);
        F32(v.y);
        F32(v.z);
    }
    void operator()(const engine::Quaternion& v) {
        F32(v.x);
        F32(v.y);
        F32(v.z);
        F32(v.w);
    }
    template <class T>
    void operator()(const std::vector<T>& v) {
        U32(static_cast<std::uint32_t>(v.size()));
        for (const auto& item : v)
            (*this)(item);
    }
    template <class T>
    requires std::is_enum_v<T>
    void operator()(const T& v) { U8(static_cast<std::uint8_t>(v)); }
    // Records list their fields once, in a Fields(archive, record) function found by lookup in
    // their namespace; given a Writer it only reads them.
    template <class T>
    requires requires(T& t, Writer& w) { Fields(w, t); }
    void operator()(const T& v) { Fields(*this, const_cast<T&>(v)); }
    template <class... T>
    requires(sizeof...(T) > 1) void operator()(const T&... v) { ((*this)(v), ...); }

private:
    Bytes out_;
};

class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> in) : in_(in) {}

    bool ok() const { return ok_; }
    bool AtEnd() const { return pos_ == in_.size(); }
    size_t remaining() const { return in_.size() - pos_; }
    // The first reason the reader failed, for the log line.
    const char* error() const { return error_; }
    void Fail(const char* why) {
        if (ok_) error_ = why;
        ok_ = false;
    }

    std::uint8_t U8() {
        std::uint8_t v = 0;
        Raw(&v, 1);
        return v;
    }
    std::uint16_t U16() {
        std::uint16_t v = 0;
        Raw(&v, 2);
        return v;
    }
    std::uint32_t U32() {
        std::uint32_t v = 0;
        Raw(&v, 4);
        return v;
    }
    std::int32_t I32() {
        std::int32_t v = 0;
        Raw(&v, 4);
        return v;
    }
    std::int64_t I64() {
        std::int64_t v = 0;
        Raw(&v, 8);
        return v;
    }
    // Non-finite numbers are refused: nothing the game sends is NaN or infinite, and a peer
    // that sends one must not put it into anybody's physics.
    float F32() {
        float v = 0;
        Raw(&v, 4);
        if (!std::isfinite(v)) {
            Fail("non-finite float");
            return 0;
        }
        return v;
    }
    double F64() {
        double v = 0;
        Raw(&v, 8);
        if (!std::isfinite(v)) {
            Fail("non-finite double");
            return 0;
        }
        return v;
    }
    std::string Str(size_t maxBytes = kMaxStringBytes);
    // A count of items, each at least `minItemBytes` long, that must fit in what is left.
    size_t Count(size_t maxItems, size_t minItemBytes);
    Value Val() {
        Value v;
        ReadVal(v);
        return v;
    }
    // Reads a tagged value into `out` (null when the reader fails).
    void ReadVal(Value& out);
    Properties Props();

    void operator()(bool& v) {
        std::uint8_t b = U8();
        if (b > 1) Fail("bad bool");
        v = b == 1;
    }
    void operator()(std::uint8_t& v) { v = U8(); }
    void operator()(std::uint16_t& v) { v = U16(); }
    void operator()(std::uint32_t& v) { v = U32(); }
    void operator()(std::int32_t& v) { v = I32(); }
    void operator()(double& v) { v = F64(); }
    void operator()(float& v) { v = F32(); }
    void operator()(std::string& v) { v = Str(); }
    void operator()(Value& v) { ReadVal(v); }
    void operator()(Properties& v) { v = Props(); }
    void operator()(engine::Vector3& v) {
        v.x = F32();
        v.y = F32();
        v.z = F32();
    }
    void operator()(engine::Quaternion& v) {
        v.x = F32();
        v.y = F32();
        v.z = F32();
        v.w = F32();
    }
    // Items already in the vector are read over in place, so that a message kept between
    // reads reuses its buffers; what is left equals a read into an empty vector (every item
    // read, or on a failure those up to the one that failed).
    template <class T>
    void operator()(std::vector<T>& v) {
        size_t n = Count(kMaxArrayItems, 1);
        v.reserve(n);
        size_t i = 0;
        for (; i < n && ok_; ++i) {
            if (i == v.size()) v.emplace_back();
            (*this)(v[i]);
        }
        if (v.size() > i) v.erase(v.begin() + static_cast<std::ptrdiff_t>(i), v.end());
    }
    template <class T>
    requires std::is_enum_v<T>
    void operator()(T& v) {
        std::uint8_t b = U8();
        if (b > EnumLimit<T>::max) Fail("enum out of range");
        v = static_cast<T>(b);
    }
    template <class T>
    requires requires(T& t, Reader& r) { Fields(r, t); }
    void operator()(T& v) { Fields(*this, v); }
    template <class... T>
    requires(sizeof...(T) > 1) void operator()(T&... v) { ((*this)(v), ...); }

private:
    void Raw(void* p, size_t n) {
        if (!ok_ || remaining() < n) {
            Fail("message too short");
            std::memset(p, 0, n);
            return;
        }
        std::memcpy(p, in_.data() + pos_, n);
        pos_ += n;
    }
    std::span<const std::uint8_t> in_;
    size_t pos_ = 0;
    bool ok_ = true;
    const char* error_ = "";
};

}  // namespace net
