#pragma once
// The values that travel in remote calls, the serialization stream and custom properties.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "engine/math/quaternion.h"
#include "engine/math/vector.h"

namespace net {

using Bytes = std::vector<std::uint8_t>;
using FloatArray = std::vector<float>;
using IntArray = std::vector<std::int32_t>;
using StringArray = std::vector<std::string>;

// The order of the alternatives is the wire tag of each type: append, never reorder.
enum class ValueType : std::uint8_t {
    Null,
    Bool,
    Byte,
    Int,
    Long,
    Float,
    Double,
    String,
    Bytes,
    Vector3,
    Quaternion,
    FloatArray,
    IntArray,
    StringArray,
};

const char* ValueTypeName(ValueType type);

class Value {
public:
    using Storage = std::variant<std::monostate, bool, std::uint8_t, std::int32_t, std::int64_t,
                                 float, double, std::string, Bytes, engine::Vector3,
                                 engine::Quaternion, FloatArray, IntArray, StringArray>;

    Value() = default;
    Value(bool v) : v_(v) {}
    Value(std::uint8_t v) : v_(v) {}
    Value(std::int32_t v) : v_(v) {}
    Value(std::int64_t v) : v_(v) {}
    Value(float v) : v_(v) {}
    Value(double v) : v_(v) {}
    Value(std::string v) : v_(std::move(v)) {}
    Value(std::string_view v) : v_(std::string(v)) {}
    Value(const char* v) : v_(std::string(v)) {}
    Value(Bytes v) : v_(std::move(v)) {}
    Value(engine::Vector3 v) : v_(v) {}
    Value(engine::Quaternion v) : v_(v) {}
    Value(FloatArray v) : v_(std::move(v)) {}
    Value(IntArray v) : v_(std::move(v)) {}
    Value(StringArray v) : v_(std::move(v)) {}

    ValueType type() const { return static_cast<ValueType>(v_.index()); }
    bool IsNull() const { return v_.index() == 0; }
    template <class T>
    bool Is() const {
        return std::holds_alternative<T>(v_);
    }
    // Null when the value holds another type.
    template <class T>
    const T* As() const {
        return std::get_if<T>(&v_);
    }
    template <class T>
    T Or(T fallback) const {
        const T* p = As<T>();
        return p ? *p : fallback;
    }

    const Storage& storage() const { return v_; }

    // Replaces the value with a T made in place, with no temporary Value to move from (the
    // wire reader fills the items of a record this way).
    template <class T, class... A>
    T& Emplace(A&&... args) {
        return v_.template emplace<T>(std::forward<A>(args)...);
    }

    // Exact comparison (bitwise for floats, component-wise for vectors and rotations).
    bool SameAs(const Value& o) const;

    // A short text for log lines; strings are shown by length only, so that no secret can leak.
    std::string Describe() const;

private:
    Storage v_;
};

using Args = std::vector<Value>;

// Custom properties of rooms and players. Setting a key to a null value removes it.
using Properties = std::map<std::string, Value, std::less<>>;

// Applies `changes` to `target` (null removes) and returns the keys that changed.
Properties MergeProperties(Properties& target, const Properties& changes);

// Exact comparison of two argument lists (see Value::SameAs).
bool SameArgs(const Args& a, const Args& b);

}  // namespace net
