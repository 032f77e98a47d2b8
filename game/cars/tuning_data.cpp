/*
 * Turns a car's tuning record into compact JSON text and back. Writing fills one ordered object
 * field by field and dumps it. Reading checks the length, parses, then fills a fresh record
 * through a Reader whose helpers check shape and range; the first failure ends the chain, and its
 * reason goes out through the caller's error pointer. The key strings are spelled out on both
 * sides, so a new field needs a line in the writer and a matching one in the reader.
 */
#include "game/cars/tuning_data.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>

namespace game {

namespace {

// Ordered keys, and floats kept as float so that they print in their shortest float form
// (0.6f prints "0.6", not "0.60000002384185791").
using Json = nlohmann::basic_json<nlohmann::ordered_map, std::vector, std::string, bool,
                                  std::int64_t, std::uint64_t, float>;

Json ColorJson(const MyColor& c) {
    Json j = Json::object();
    j["r"] = c.r;
    j["g"] = c.g;
    j["b"] = c.b;
    j["a"] = c.a;
    return j;
}

// An empty value is written as an explicit null, so the key is present either way;
// Reader::Optional takes null and a missing key alike.
Json OptionalJson(const std::optional<float>& v) {
    return v ? Json(*v) : Json(nullptr);
}

// Reading: each helper returns false with a reason when the value has the wrong shape.
class Reader {
public:
    // Holds the parsed root by reference, so the root must outlive the Reader.
    explicit Reader(const Json& root) : root_(root) {}
    std::string error;

    // A missing key is a success that leaves `out` as it was. A null is not a missing key here: it
    // reaches ToInt and is refused.
    bool Int(const char* key, int& out) {
        auto it = root_.find(key);
        if (it == root_.end()) return true;
        return ToInt(*it, key, out);
    }

    // The channels go straight into `out` one by one, so a bad "b" leaves r and g already changed;
    // TuningDataFromJson then drops the whole record. A missing channel keeps its value.
    bool Color(const char* key, MyColor& out) {
        auto it = root_.find(key);
        if (it == root_.end()) return true;
        if (!it->is_object()) return Fail(std::string(key) + " is not a colour object");
        const Json& c = *it;
        return Float(c, "r", key, out.r) && Float(c, "g", key, out.g) &&
               Float(c, "b", key, out.b) && Float(c, "a", key, out.a);
    }

    bool Optional(const char* key, std::optional<float>& out) {
        auto it = root_.find(key);
        if (it == root_.end() || it->is_null()) return true;
        // Read into a local first, so a refused number leaves the optional as it was.
        float v = 0;
        if (!ToFloat(*it, key, v)) return false;
        out = v;
        return true;
    }

    bool Ints(const char* key, std::vector<int>& out) {
        auto it = root_.find(key);
        if (it == root_.end() || it->is_null()) return true;
        if (!it->is_array()) return Fail(std::string(key) + " is not an array");
        // Tested before the reserve, so the sender's list cannot ask for a larger allocation;
        // exactly 256 entries still pass.
        if (it->size() > kMaxTuningOptions) return Fail(std::string(key) + " is too long");
        std::vector<int> values;
        values.reserve(it->size());
        for (const Json& e : *it) {
            int v = 0;
            if (!ToInt(e, key, v)) return false;
            values.push_back(v);
        }
        out = std::move(values);
        return true;
    }

private:
    bool Fail(std::string why) {
        error = std::move(why);
        return false;
    }
    bool ToInt(const Json& v, const char* key, int& out) {
        // The unsigned case has to come first, because is_number_integer() is true for unsigned
        // values too. Read as int64, 18446744073709551615 would turn into -1 and pass the range
        // check below; here it is compared unsigned and refused.
        if (v.is_number_unsigned()) {
            auto u = v.get<std::uint64_t>();
            if (u > static_cast<std::uint64_t>(std::numeric_limits<int>::max()))
                return Fail(std::string(key) + " is out of range");
            out = static_cast<int>(u);
            return true;
        }
        if (v.is_number_integer()) {
            auto i = v.get<std::int64_t>();
            if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max())
                return Fail(std::string(key) + " is out of range");
            out = static_cast<int>(i);
            return true;
        }
        // A whole number written as 3.0 also ends here, since the parser stores it as a float.
        return Fail(std::string(key) + " is not an integer");
    }
    bool ToFloat(const Json& v, const char* key, float& out) {
        // Integers count as numbers, so 1 is accepted and read as 1.0f.
        if (!v.is_number()) return Fail(std::string(key) + " is not a number");
        float f = v.get<float>();
        // The parser turns a number beyond the float range into an infinity.
        if (!std::isfinite(f)) return Fail(std::string(key) + " is not a finite float");
        out = f;
        return true;
    }
    // `key` is the colour's name and serves only the message: a string under "g" of "kuzov" is
    // reported as "kuzov is not a number".
    bool Float(const Json& obj, const char* member, const char* key, float& out) {
        auto it = obj.find(member);
        if (it == obj.end()) return true;
        return ToFloat(*it, key, out);
    }

    const Json& root_;
};

}  // namespace

bool MyColor::IsFinite() const {
    return std::isfinite(r) && std::isfinite(g) && std::isfinite(b) && std::isfinite(a);
}

std::string ToJson(const TuningData& d) {
    Json j = Json::object();
    j["paintID"] = d.paintID;
    j["disksPaintID"] = d.disksPaintID;
    j["kuzov"] = ColorJson(d.kuzov);
    j["kuzov2"] = ColorJson(d.kuzov2);
    j["disks"] = ColorJson(d.disks);
    j["disks2"] = ColorJson(d.disks2);
    j["salon"] = ColorJson(d.salon);
    j["calipers"] = ColorJson(d.calipers);
    j["sF"] = OptionalJson(d.sF);
    j["sR"] = OptionalJson(d.sR);
    j["wF"] = OptionalJson(d.wF);
    j["wR"] = OptionalJson(d.wR);
    j["dF"] = OptionalJson(d.dF);
    j["dR"] = OptionalJson(d.dR);
    j["hF"] = OptionalJson(d.hF);
    j["hR"] = OptionalJson(d.hR);
    j["cF"] = OptionalJson(d.cF);
    j["cR"] = OptionalJson(d.cR);
    j["tyre"] = d.tyre;
    j["disk"] = d.disk;
    // Set before the loop so that an empty list prints as []; without this line the key would be
    // absent.
    j["tunes"] = Json::array();
    for (int t : d.tunes)
        j["tunes"].push_back(t);
    // A non-finite float prints as null, which the reading side refuses; the game never builds
    // such a record (the preference store holds no non-finite float).
    return j.dump();
}

std::optional<TuningData> TuningDataFromJson(std::string_view json, std::string* error) {
    // `error` may be null, and then the reason is dropped. On success *error is not touched.
    auto fail = [error](std::string why) -> std::optional<TuningData> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    // Comes before the parse, so oversized text costs no parsing. Exactly 8192 bytes pass.
    if (json.size() > kMaxTuningJsonLength)
        return fail("record is " + std::to_string(json.size()) + " bytes, more than " +
                    std::to_string(kMaxTuningJsonLength));
    // The final false turns parse exceptions off; malformed text gives a discarded value, which is
    // tested next.
    Json root = Json::parse(json.begin(), json.end(), nullptr, false);
    if (root.is_discarded()) return fail("record is not valid JSON");
    if (!root.is_object()) return fail("record is not a JSON object");

    TuningData d;
    Reader r(root);
    // && stops at the first helper that fails, so r.error belongs to the first bad field in this
    // order, whatever the order of the keys in the text.
    bool ok = r.Int("paintID", d.paintID) && r.Int("disksPaintID", d.disksPaintID) &&
              r.Color("kuzov", d.kuzov) && r.Color("kuzov2", d.kuzov2) &&
              r.Color("disks", d.disks) && r.Color("disks2", d.disks2) &&
              r.Color("salon", d.salon) && r.Color("calipers", d.calipers) &&
              r.Optional("sF", d.sF) && r.Optional("sR", d.sR) && r.Optional("wF", d.wF) &&
              r.Optional("wR", d.wR) && r.Optional("dF", d.dF) && r.Optional("dR", d.dR) &&
              r.Optional("hF", d.hF) && r.Optional("hR", d.hR) && r.Optional("cF", d.cF) &&
              r.Optional("cR", d.cR) && r.Int("tyre", d.tyre) && r.Int("disk", d.disk) &&
              r.Ints("tunes", d.tunes);
    if (!ok) return fail(r.error);
    return d;
}

}  // namespace game
