/*
 * Encodes tagged values and property maps into bytes and decodes them again. Each read mirrors the
 * write of the same type, so tags, length prefixes and item order must change on both sides
 * together. The reader keeps a position and a failure flag that is never reset: after a failure
 * the basic number reads give zero, so callers test ok_ before they trust a result. Lengths and
 * counts are checked against a limit and the bytes left before memory is taken for them.
 */
#include "net/wire.h"

namespace net {

void Writer::Val(const Value& v) {
    // The tag is the index of the variant's alternative: a float goes out as the byte 5 followed
    // by its four bytes.
    U8(static_cast<std::uint8_t>(v.type()));
    std::visit(
        [this](const auto& x) {
            using T = std::decay_t<decltype(x)>;
            // A null is its tag alone, one byte in all.
            if constexpr (std::is_same_v<T, std::monostate>) {
            } else if constexpr (std::is_same_v<T, bool>) {
                U8(x ? 1 : 0);
            } else if constexpr (std::is_same_v<T, std::uint8_t>) {
                U8(x);
            } else if constexpr (std::is_same_v<T, std::int32_t>) {
                I32(x);
            } else if constexpr (std::is_same_v<T, std::int64_t>) {
                I64(x);
            } else if constexpr (std::is_same_v<T, float>) {
                F32(x);
            } else if constexpr (std::is_same_v<T, double>) {
                F64(x);
            } else if constexpr (std::is_same_v<T, std::string>) {
                Str(x);
            } else if constexpr (std::is_same_v<T, Bytes>) {
                U32(static_cast<std::uint32_t>(x.size()));
                Raw(x.data(), x.size());
            } else if constexpr (std::is_same_v<T, engine::Vector3> ||
                                 std::is_same_v<T, engine::Quaternion>) {
                (*this)(x);
            } else if constexpr (std::is_same_v<T, FloatArray>) {
                U32(static_cast<std::uint32_t>(x.size()));
                for (float f : x)
                    F32(f);
            } else if constexpr (std::is_same_v<T, IntArray>) {
                U32(static_cast<std::uint32_t>(x.size()));
                for (std::int32_t i : x)
                    I32(i);
            } else if constexpr (std::is_same_v<T, StringArray>) {
                U32(static_cast<std::uint32_t>(x.size()));
                for (const auto& s : x)
                    Str(s);
            }
        },
        v.storage());
}

void Writer::Props(const Properties& p) {
    U32(static_cast<std::uint32_t>(p.size()));
    // The map iterates in key order, so the bytes do not depend on the order in which keys were
    // added.
    for (const auto& [key, value] : p) {
        Str(key);
        Val(value);
    }
}

std::string Reader::Str(size_t maxBytes) {
    std::uint32_t n = U32();
    // A failed U32 gives 0, which would pass for an empty string, so the flag is tested first.
    if (!ok_) return {};
    if (n > maxBytes) {
        Fail("string too long");
        return {};
    }
    // The constructor below copies n bytes straight from the buffer, so this test must come first:
    // with 10 bytes left, a length of 10 passes and 11 fails.
    if (remaining() < n) {
        Fail("message too short");
        return {};
    }
    std::string s(reinterpret_cast<const char*>(in_.data() + pos_), n);
    pos_ += n;
    return s;
}

// A failure returns 0, just like a true count of zero; only ok_ tells them apart. Loops over the
// result simply do not run.
size_t Reader::Count(size_t maxItems, size_t minItemBytes) {
    std::uint32_t n = U32();
    if (!ok_) return 0;
    if (n > maxItems) {
        Fail("too many items");
        return 0;
    }
    // Refuses a count that the buffer cannot back before a caller reserves for it: 1000 items of 4
    // bytes need 4000, so with 100 bytes left the read fails here.
    if (minItemBytes > 0 && static_cast<size_t>(n) * minItemBytes > remaining()) {
        Fail("message too short");
        return 0;
    }
    return n;
}

void Reader::ReadVal(Value& out) {
    std::uint8_t tag = U8();
    if (!ok_) {
        out.Emplace<std::monostate>();
        return;
    }
    switch (static_cast<ValueType>(tag)) {
        case ValueType::Null:
            out.Emplace<std::monostate>();
            return;
        case ValueType::Bool: {
            // The bool overload fails the reader on any byte other than 0 or 1.
            bool b = false;
            (*this)(b);
            out.Emplace<bool>(b);
            return;
        }
        case ValueType::Byte:
            out.Emplace<std::uint8_t>(U8());
            return;
        case ValueType::Int:
            out.Emplace<std::int32_t>(I32());
            return;
        case ValueType::Long:
            out.Emplace<std::int64_t>(I64());
            return;
        case ValueType::Float:
            out.Emplace<float>(F32());
            return;
        case ValueType::Double:
            out.Emplace<double>(F64());
            return;
        case ValueType::String:
            out.Emplace<std::string>(Str());
            return;
        case ValueType::Bytes: {
            // At one byte per item, Count has shown that n bytes are left, so the range copied
            // below stays inside the buffer.
            size_t n = Count(kMaxStringBytes, 1);
            if (!ok_) {
                out.Emplace<std::monostate>();
                return;
            }
            out.Emplace<Bytes>(in_.begin() + static_cast<std::ptrdiff_t>(pos_),
                               in_.begin() + static_cast<std::ptrdiff_t>(pos_ + n));
            pos_ += n;
            return;
        }
        case ValueType::Vector3:
            (*this)(out.Emplace<engine::Vector3>());
            return;
        case ValueType::Quaternion:
            (*this)(out.Emplace<engine::Quaternion>());
            return;
        case ValueType::FloatArray: {
            size_t n = Count(kMaxArrayItems, 4);
            FloatArray& a = out.Emplace<FloatArray>();
            a.reserve(n);
            // A non-finite float fails the reader midway; testing ok_ ends the loop there instead
            // of filling the rest with zeros.
            for (size_t i = 0; i < n && ok_; ++i)
                a.push_back(F32());
            return;
        }
        case ValueType::IntArray: {
            size_t n = Count(kMaxArrayItems, 4);
            IntArray& a = out.Emplace<IntArray>();
            a.reserve(n);
            for (size_t i = 0; i < n && ok_; ++i)
                a.push_back(I32());
            return;
        }
        case ValueType::StringArray: {
            // Four bytes is the least a string takes, its length prefix with no text. The count
            // can pass while the texts do not fit, so each Str checks its own length again.
            size_t n = Count(kMaxArrayItems, 4);
            StringArray& a = out.Emplace<StringArray>();
            a.reserve(n);
            for (size_t i = 0; i < n && ok_; ++i)
                a.push_back(Str());
            return;
        }
    }
    // Each case above returns, so only a tag without a case, 14 or higher, gets here.
    Fail("unknown value tag");
    out.Emplace<std::monostate>();
}

Properties Reader::Props() {
    // An entry takes at least 5 bytes: four for the key's length and one for the value's tag.
    size_t n = Count(kMaxProperties, 5);
    Properties p;
    for (size_t i = 0; i < n && ok_; ++i) {
        std::string key = Str(kMaxNameBytes);
        Value v = Val();
        // After a failed read the key or value is not usable, so the loop ends before the pair can
        // be added.
        if (!ok_) break;
        if (key.empty()) {
            Fail("empty property key");
            break;
        }
        // emplace leaves an existing entry alone and reports false, so a repeated key fails the
        // message instead of one of its values quietly winning.
        if (!p.emplace(std::move(key), std::move(v)).second) {
            Fail("duplicate property key");
            break;
        }
    }
    // All or nothing: entries read before the failure are dropped, so a caller never acts on part
    // of a set.
    if (!ok_) p.clear();
    return p;
}

}  // namespace net
