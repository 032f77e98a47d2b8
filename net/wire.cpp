#include "net/wire.h"

namespace net {

void Writer::Val(const Value& v) {
    U8(static_cast<std::uint8_t>(v.type()));
    std::visit(
        [this](const auto& x) {
            using T = std::decay_t<decltype(x)>;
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
    for (const auto& [key, value] : p) {
        Str(key);
        Val(value);
    }
}

std::string Reader::Str(size_t maxBytes) {
    std::uint32_t n = U32();
    if (!ok_) return {};
    if (n > maxBytes) {
        Fail("string too long");
        return {};
    }
    if (remaining() < n) {
        Fail("message too short");
        return {};
    }
    std::string s(reinterpret_cast<const char*>(in_.data() + pos_), n);
    pos_ += n;
    return s;
}

size_t Reader::Count(size_t maxItems, size_t minItemBytes) {
    std::uint32_t n = U32();
    if (!ok_) return 0;
    if (n > maxItems) {
        Fail("too many items");
        return 0;
    }
    if (minItemBytes > 0 && static_cast<size_t>(n) * minItemBytes > remaining()) {
        Fail("message too short");
        return 0;
    }
    return n;
}

Value Reader::Val() {
    std::uint8_t tag = U8();
    if (!ok_) return {};
    switch (static_cast<ValueType>(tag)) {
        case ValueType::Null:
            return {};
        case ValueType::Bool: {
            bool b = false;
            (*this)(b);
            return Value(b);
        }
        case ValueType::Byte:
            return Value(U8());
        case ValueType::Int:
            return Value(I32());
        case ValueType::Long:
            return Value(I64());
        case ValueType::Float:
            return Value(F32());
        case ValueType::Double:
            return Value(F64());
        case ValueType::String:
            return Value(Str());
        case ValueType::Bytes: {
            size_t n = Count(kMaxStringBytes, 1);
            if (!ok_) return {};
            Bytes b(in_.begin() + static_cast<std::ptrdiff_t>(pos_),
                    in_.begin() + static_cast<std::ptrdiff_t>(pos_ + n));
            pos_ += n;
            return Value(std::move(b));
        }
        case ValueType::Vector3: {
            engine::Vector3 v;
            (*this)(v);
            return Value(v);
        }
        case ValueType::Quaternion: {
            engine::Quaternion q;
            (*this)(q);
            return Value(q);
        }
        case ValueType::FloatArray: {
            size_t n = Count(kMaxArrayItems, 4);
            FloatArray a;
            a.reserve(n);
            for (size_t i = 0; i < n && ok_; ++i)
                a.push_back(F32());
            return Value(std::move(a));
        }
        case ValueType::IntArray: {
            size_t n = Count(kMaxArrayItems, 4);
            IntArray a;
            a.reserve(n);
            for (size_t i = 0; i < n && ok_; ++i)
                a.push_back(I32());
            return Value(std::move(a));
        }
        case ValueType::StringArray: {
            size_t n = Count(kMaxArrayItems, 4);
            StringArray a;
            a.reserve(n);
            for (size_t i = 0; i < n && ok_; ++i)
                a.push_back(Str());
            return Value(std::move(a));
        }
    }
    Fail("unknown value tag");
    return {};
}

Properties Reader::Props() {
    size_t n = Count(kMaxProperties, 5);
    Properties p;
    for (size_t i = 0; i < n && ok_; ++i) {
        std::string key = Str(kMaxNameBytes);
        Value v = Val();
        if (!ok_) break;
        if (key.empty()) {
            Fail("empty property key");
            break;
        }
        if (!p.emplace(std::move(key), std::move(v)).second) {
            Fail("duplicate property key");
            break;
        }
    }
    if (!ok_) p.clear();
    return p;
}

}  // namespace net
