/*
 * Compares, describes and merges the tagged values that calls, streams and properties carry.
 * SameAs visits one value's variant with a visitor that holds the other's, and both
 * MergeProperties and SameArgs rest on it. A change in what counts as equal therefore also changes
 * which properties are reported as changed.
 */
#include "net/value.h"

#include <cstring>
#include <sstream>

namespace net {

const char* ValueTypeName(ValueType type) {
    switch (type) {
        case ValueType::Null:
            return "null";
        case ValueType::Bool:
            return "bool";
        case ValueType::Byte:
            return "byte";
        case ValueType::Int:
            return "int";
        case ValueType::Long:
            return "long";
        case ValueType::Float:
            return "float";
        case ValueType::Double:
            return "double";
        case ValueType::String:
            return "string";
        case ValueType::Bytes:
            return "bytes";
        case ValueType::Vector3:
            return "vector3";
        case ValueType::Quaternion:
            return "quaternion";
        case ValueType::FloatArray:
            return "float[]";
        case ValueType::IntArray:
            return "int[]";
        case ValueType::StringArray:
            return "string[]";
    }
    return "unknown";
}

namespace {

// Compares the bytes, not the numbers: 0.0f and -0.0f differ although == calls them equal, and a
// NaN matches a NaN with the same bits, which == never allows.
bool SameFloat(float a, float b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}
bool SameDouble(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

struct SameVisitor {
    const Value::Storage& other;
    template <class T>
    bool operator()(const T& a) const {
        const T* b = std::get_if<T>(&other);
        // Values of different types are never the same, even with equal numbers: an Int 1 against
        // a Long 1 stops here.
        if (!b) return false;
        if constexpr (std::is_same_v<T, float>) {
            return SameFloat(a, *b);
        } else if constexpr (std::is_same_v<T, double>) {
            return SameDouble(a, *b);
        } else if constexpr (std::is_same_v<T, engine::Vector3>) {
            return SameFloat(a.x, b->x) && SameFloat(a.y, b->y) && SameFloat(a.z, b->z);
        } else if constexpr (std::is_same_v<T, engine::Quaternion>) {
            return SameFloat(a.x, b->x) && SameFloat(a.y, b->y) && SameFloat(a.z, b->z) &&
                   SameFloat(a.w, b->w);
        } else if constexpr (std::is_same_v<T, FloatArray>) {
            // The loop indexes both arrays with one i, so the sizes must match first.
            if (a.size() != b->size()) return false;
            for (size_t i = 0; i < a.size(); ++i)
                if (!SameFloat(a[i], (*b)[i])) return false;
            return true;
        } else {
            // Two nulls land here too and are the same, since std::monostate always equals itself.
            return a == *b;
        }
    }
};

}  // namespace

bool Value::SameAs(const Value& o) const {
    return std::visit(SameVisitor{o.v_}, v_);
}

std::string Value::Describe() const {
    std::ostringstream out;
    out << ValueTypeName(type());
    std::visit(
        [&out](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::monostate>) {
            } else if constexpr (std::is_same_v<T, bool>) {
                out << ' ' << (v ? "true" : "false");
            } else if constexpr (std::is_same_v<T, std::uint8_t>) {
                // Streams print a uint8_t as a character: without the cast, 65 would show as A.
                out << ' ' << static_cast<int>(v);
            } else if constexpr (std::is_arithmetic_v<T>) {
                out << ' ' << v;
            } else if constexpr (std::is_same_v<T, engine::Vector3>) {
                out << " (" << v.x << ", " << v.y << ", " << v.z << ")";
            } else if constexpr (std::is_same_v<T, engine::Quaternion>) {
                out << " (" << v.x << ", " << v.y << ", " << v.z << ", " << v.w << ")";
            } else {
                // What is left has a size(): an int array with three items reads "int[] of 3".
                out << " of " << v.size();
            }
        },
        v_);
    return out.str();
}

// The result holds real differences only. With target {a: 1, b: 2} and changes {a: 1, b: null, c:
// 3}, target ends as {a: 1, c: 3} and the result is {b: null, c: 3}.
Properties MergeProperties(Properties& target, const Properties& changes) {
    Properties changed;
    for (const auto& [key, value] : changes) {
        auto it = target.find(key);
        if (value.IsNull()) {
            // Removing a key that is not there changes nothing, so it is not reported.
            if (it != target.end()) {
                target.erase(it);
                // The null stays in the result, so merging that result into another copy removes
                // the key there as well.
                changed.emplace(key, Value());
            }
            continue;
        }
        if (it != target.end()) {
            if (it->second.SameAs(value)) continue;
            it->second = value;
        } else {
            target.emplace(key, value);
        }
        changed.emplace(key, value);
    }
    return changed;
}

bool SameArgs(const Args& a, const Args& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (!a[i].SameAs(b[i])) return false;
    return true;
}

}  // namespace net
