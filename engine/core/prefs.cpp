/*
 * Keeps typed key-value preferences in a sorted map and, when given a path, stores them as a JSON
 * file. OpenFile loads the file once; getters and setters then touch only the map, and changes
 * reach the disk when Save is called. One mutex guards the map, the save counter and the dirty
 * flag. A file that fails any check is set aside whole and the store starts empty, while a save
 * goes through a temporary file so that the old one survives a failure.
 */
#include "engine/core/prefs.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <variant>

#include "engine/core/text.h"

namespace engine {

namespace {

namespace fs = std::filesystem;

// Float-typed so that floats are written in their own shortest form ("0.1", not the digits
// of the widened double) and read back bit for bit.
using PrefsJson = nlohmann::basic_json<std::map, std::vector, std::string, bool, std::int64_t,
                                       std::uint64_t, float>;

// ReadEntries accepts exactly this number, so raising it makes existing files count as damaged
// unless the reader also learns the old layout.
constexpr int kFormatVersion = 1;
// A preference file is a few kilobytes; anything this large is not one of ours.
constexpr std::uintmax_t kMaxFileSize = 64u * 1024u * 1024u;

using Value = std::variant<int, float, std::string>;
using Entries = std::map<std::string, Value, std::less<>>;

// Keys arrive from game code; a key with broken UTF-8 is stored under its repaired form, so
// reads with the same broken key still find it.
class KeyText {
public:
    // A valid key is only viewed, not copied, so the caller's text must outlive this object; a
    // repaired key is owned here.
    explicit KeyText(std::string_view key) {
        if (text::IsValidUtf8(key)) {
            view_ = key;
        } else {
            repaired_ = text::SanitizeUtf8(key);
            view_ = *repaired_;
        }
    }
    // Not copyable: view_ may point into this object's own repaired_, and a copied view would
    // still point into the source.
    KeyText(const KeyText&) = delete;
    KeyText& operator=(const KeyText&) = delete;
    std::string_view view() const { return view_; }

private:
    std::optional<std::string> repaired_;
    std::string_view view_;
};

std::string ErrnoText(int err) {
    return std::strerror(err);
}

// Writes all of `data` to fd; false on any error.
bool WriteAll(int fd, const std::string& data) {
    const char* p = data.data();
    size_t left = data.size();
    while (left > 0) {
        // write may take fewer bytes than asked: of 10 bytes it may take 6, and the loop then
        // sends the remaining 4.
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            // Interrupted by a signal before anything was written, so the same bytes are tried
            // again.
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

std::string Timestamp() {
    std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm tm{};
    gmtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}

// A free name next to `path` for a damaged file: PATH.damaged, then numbered, then stamped.
std::string DamagedName(const std::string& path) {
    std::error_code ec;
    std::string base = path + ".damaged";
    if (!fs::exists(base, ec)) return base;
    // For a path "p" the names tried are p.damaged, then p.damaged.1 to p.damaged.99, so earlier
    // damaged files are kept.
    for (int i = 1; i < 100; ++i) {
        std::string candidate = base + "." + std::to_string(i);
        if (!fs::exists(candidate, ec)) return candidate;
    }
    return base + "." + Timestamp();
}

// Reads entries from the parsed document; an error text when its shape is not ours.
std::optional<std::string> ReadEntries(const PrefsJson& doc, Entries& out) {
    // Stops at the first error, when `out` may already hold some entries; callers must discard it
    // unless nullopt comes back.
    if (!doc.is_object()) return "the document is not an object";
    auto version = doc.find("version");
    if (version == doc.end() || !version->is_number_integer()) return "the version is missing";
    if (version->get<std::int64_t>() != kFormatVersion) return "unknown version";
    auto prefs = doc.find("prefs");
    if (prefs == doc.end() || !prefs->is_object()) return "the entries are missing";
    for (auto it = prefs->begin(); it != prefs->end(); ++it) {
        const PrefsJson& entry = it.value();
        const std::string& key = it.key();
        if (!entry.is_object()) return "entry '" + key + "' is not an object";
        auto type = entry.find("type");
        auto value = entry.find("value");
        if (type == entry.end() || !type->is_string() || value == entry.end())
            return "entry '" + key + "' has no type or value";
        const auto& t = type->get_ref<const std::string&>();
        if (t == "int") {
            // The unsigned test comes first because is_number_integer is also true for unsigned
            // numbers. The parser stores non-negative integers as unsigned, so 3000000000 lands
            // here and is refused as above 2147483647, while -5 takes the signed branch.
            if (value->is_number_unsigned()) {
                auto u = value->get<std::uint64_t>();
                if (u > static_cast<std::uint64_t>(std::numeric_limits<int>::max()))
                    return "entry '" + key + "' is out of the int range";
                out[key] = static_cast<int>(u);
            } else if (value->is_number_integer()) {
                auto i = value->get<std::int64_t>();
                if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max())
                    return "entry '" + key + "' is out of the int range";
                out[key] = static_cast<int>(i);
            } else {
                return "entry '" + key + "' is not an int";
            }
        } else if (t == "float") {
            float f;
            if (value->is_number_float()) {
                f = value->get<float>();
            } else if (value->is_number_unsigned()) {
                // A whole number without a decimal point, such as 3, is accepted as the float 3.0.
                f = static_cast<float>(value->get<std::uint64_t>());
            } else if (value->is_number_integer()) {
                f = static_cast<float>(value->get<std::int64_t>());
            } else {
                return "entry '" + key + "' is not a float";
            }
            if (!std::isfinite(f)) return "entry '" + key + "' is not a finite float";
            out[key] = f;
        } else if (t == "string") {
            if (!value->is_string()) return "entry '" + key + "' is not a string";
            out[key] = value->get<std::string>();
        } else {
            return "entry '" + key + "' has an unknown type";
        }
    }
    return std::nullopt;
}

// Each entry carries its type by name, for example type "int" with value 5, because a JSON number
// alone would not tell ReadEntries which alternative of Value to restore. The names here must
// match those it tests for. Sorted maps make equal entries give equal text.
std::string Serialize(const Entries& entries) {
    PrefsJson prefs = PrefsJson::object();
    for (const auto& [key, value] : entries) {
        PrefsJson e = PrefsJson::object();
        if (const int* i = std::get_if<int>(&value)) {
            e["type"] = "int";
            e["value"] = *i;
        } else if (const float* f = std::get_if<float>(&value)) {
            e["type"] = "float";
            e["value"] = *f;
        } else {
            e["type"] = "string";
            e["value"] = std::get<std::string>(value);
        }
        prefs[key] = std::move(e);
    }
    PrefsJson doc = PrefsJson::object();
    doc["version"] = kFormatVersion;
    doc["prefs"] = std::move(prefs);
    // Entries are valid UTF-8 by construction; replacing is only a guard against a throw.
    return doc.dump(1, '\t', false, nlohmann::detail::error_handler_t::replace) + "\n";
}

}  // namespace

struct PlayerPrefs::Impl {
    // Not recursive: Load, MoveAside and WriteFile run with it already held by OpenFile or Save,
    // so they must not call Get or Set.
    mutable std::mutex mutex;
    // Null for a store built without a log; messages are then dropped.
    Log* log = nullptr;
    std::string path;  // empty: in memory
    Entries entries;
    int saves = 0;
    bool dirty = false;

    void Warn(const std::string& line) const {
        if (log) log->Warning(line);
    }

    template <class T>
    std::optional<T> Get(std::string_view key) const {
        KeyText k(key);
        std::lock_guard lock(mutex);
        auto it = entries.find(k.view());
        if (it == entries.end()) return std::nullopt;
        // A key stored under another type counts as absent: after SetInt("a", 5), GetFloat("a", 1)
        // returns 1, with no conversion.
        if (const T* v = std::get_if<T>(&it->second)) return *v;
        return std::nullopt;
    }

    void Set(std::string_view key, Value value) {
        KeyText k(key);
        std::lock_guard lock(mutex);
        auto it = entries.find(k.view());
        if (it == entries.end()) {
            entries.emplace(std::string(k.view()), std::move(value));
            // dirty is set only by a real change. Writing an equal value leaves it alone, but the
            // comparison includes the type, so replacing int 1 with float 1.0 counts as a change.
            dirty = true;
        } else if (it->second != value) {
            it->second = std::move(value);
            dirty = true;
        }
    }

    void Load() {
        std::error_code ec;
        auto status = fs::status(path, ec);
        // Tested before ec, since a missing file may set ec too and is no reason for a warning.
        if (status.type() == fs::file_type::not_found) return;  // first run
        if (ec || status.type() != fs::file_type::regular) {
            // Not a file we could ever have written (a folder, say): leave it where it is;
            // Save will report that it cannot replace it.
            Warn("PlayerPrefs: preference path '" + path +
                 "' is not a readable file; starting fresh");
            return;
        }
        std::string reason;
        auto size = fs::file_size(path, ec);
        if (ec) {
            reason = "unreadable: " + ec.message();
        } else if (size > kMaxFileSize) {
            reason = "too large";
        } else if (std::ifstream in(path, std::ios::binary); !in) {
            reason = "cannot be opened";
        } else {
            std::ostringstream buf;
            buf << in.rdbuf();
            // With exceptions off, broken JSON gives a discarded value instead of a throw.
            PrefsJson doc = PrefsJson::parse(buf.str(), nullptr, /*allow_exceptions=*/false);
            if (doc.is_discarded()) {
                reason = "not valid JSON";
            } else {
                // Filled separately so that a file failing halfway leaves nothing behind in the
                // store.
                Entries loaded;
                if (auto error = ReadEntries(doc, loaded)) {
                    reason = *error;
                } else {
                    entries = std::move(loaded);
                    // The one way past MoveAside once the file's size is being checked: every
                    // other branch sets a reason and falls through to it.
                    return;
                }
            }
        }
        // Moved rather than overwritten at the next save: the player's data stays on disk.
        MoveAside(reason);
    }

    // Keeps the damaged file for whoever wants to look at it and starts with an empty store.
    void MoveAside(const std::string& reason) {
        std::string aside = DamagedName(path);
        std::error_code ec;
        fs::rename(path, aside, ec);
        // When the rename fails, a copy is tried, which leaves the original in place as well.
        if (ec) {
            std::error_code copyEc;
            fs::copy_file(path, aside, fs::copy_options::overwrite_existing, copyEc);
            if (copyEc) {
                if (log)
                    log->Error("PlayerPrefs: damaged preference file '" + path + "' (" + reason +
                               ") could not be moved aside: " + ec.message() + "; starting fresh");
                return;
            }
        }
        Warn("PlayerPrefs: damaged preference file '" + path + "' (" + reason + ") moved to '" +
             aside + "'; starting fresh");
    }

    // Temp file in the same folder, synced, then renamed over the old file: a crash at any
    // point leaves either the old file or the new one, never a torn one.
    bool WriteFile() {
        std::string data = Serialize(entries);
        std::error_code ec;
        fs::path parent = fs::path(path).parent_path();
        // An error here is not examined, because opening the temporary file in a folder that does
        // not exist fails next and gets reported.
        if (!parent.empty()) fs::create_directories(parent, ec);
        std::string tmp = path + ".tmp";
        int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0) return Fail("cannot create '" + tmp + "': " + ErrnoText(errno));
        bool ok = WriteAll(fd, data);
        // Kept at once, because the later fsync, close and unlink calls may overwrite errno before
        // the message is built.
        int err = errno;
        // Synced before the rename, so that the final name does not come to stand for data that
        // has not reached the disk.
        if (ok && ::fsync(fd) != 0) {
            ok = false;
            err = errno;
        }
        // close runs even after a failed write, so the descriptor is not leaked; testing ok
        // afterwards keeps the first error as the one reported.
        if (::close(fd) != 0 && ok) {
            ok = false;
            err = errno;
        }
        if (!ok) {
            ::unlink(tmp.c_str());
            return Fail("cannot write '" + tmp + "': " + ErrnoText(err));
        }
        if (::rename(tmp.c_str(), path.c_str()) != 0) {
            err = errno;
            ::unlink(tmp.c_str());
            return Fail("cannot replace '" + path + "': " + ErrnoText(err));
        }
        // Make the rename itself durable.
        std::string dir = parent.empty() ? "." : parent.string();
        // Failing to open the folder does not fail the save, since the new file is already in
        // place under its name.
        int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dfd >= 0) {
            ::fsync(dfd);
            ::close(dfd);
        }
        return true;
    }

    // Returns false so that WriteFile can log and leave in one statement.
    bool Fail(const std::string& what) {
        if (log) log->Error("PlayerPrefs: save failed: " + what);
        return false;
    }
};

PlayerPrefs::PlayerPrefs() : impl_(std::make_unique<Impl>()) {}

PlayerPrefs::PlayerPrefs(Log& log) : PlayerPrefs() {
    // Kept as a plain pointer, so the log must outlive this store.
    impl_->log = &log;
}

PlayerPrefs::~PlayerPrefs() = default;

std::unique_ptr<PlayerPrefs> PlayerPrefs::OpenFile(const std::string& path, Log& log) {
    auto prefs = std::make_unique<PlayerPrefs>(log);
    // Set before the store is handed out and not changed afterwards, which is why fileBacked() and
    // path() read it without the lock.
    prefs->impl_->path = path;
    if (path.empty()) {
        log.Warning("PlayerPrefs: no preference file given; keeping preferences in memory");
        return prefs;
    }
    std::lock_guard lock(prefs->impl_->mutex);
    prefs->impl_->Load();
    return prefs;
}

int PlayerPrefs::GetInt(std::string_view key, int defaultValue) const {
    return impl_->Get<int>(key).value_or(defaultValue);
}

float PlayerPrefs::GetFloat(std::string_view key, float defaultValue) const {
    return impl_->Get<float>(key).value_or(defaultValue);
}

std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) const {
    // Moves from the copy that Get made under the lock; the stored string is untouched.
    if (auto v = impl_->Get<std::string>(key)) return std::move(*v);
    return std::string(defaultValue);
}

void PlayerPrefs::SetInt(std::string_view key, int value) {
    impl_->Set(key, value);
}

void PlayerPrefs::SetFloat(std::string_view key, float value) {
    // JSON has no NaN or infinity and the library would write null, which ReadEntries refuses; one
    // such value would cost the whole file at the next load.
    if (!std::isfinite(value)) {
        impl_->Warn("PlayerPrefs: refused a non-finite float for key '" + text::SanitizeUtf8(key) +
                    "'");
        return;
    }
    impl_->Set(key, value);
}

void PlayerPrefs::SetString(std::string_view key, std::string_view value) {
    // Repaired on the way in, like keys, so the text read back is the same before and after a save
    // and load.
    impl_->Set(key, text::SanitizeUtf8(value));
}

bool PlayerPrefs::HasKey(std::string_view key) const {
    KeyText k(key);
    std::lock_guard lock(impl_->mutex);
    return impl_->entries.find(k.view()) != impl_->entries.end();
}

void PlayerPrefs::DeleteKey(std::string_view key) {
    KeyText k(key);
    std::lock_guard lock(impl_->mutex);
    auto it = impl_->entries.find(k.view());
    // Deleting an absent key changes nothing, so the store is not marked dirty.
    if (it == impl_->entries.end()) return;
    impl_->entries.erase(it);
    impl_->dirty = true;
}

void PlayerPrefs::DeleteAll() {
    std::lock_guard lock(impl_->mutex);
    if (impl_->entries.empty()) return;
    impl_->entries.clear();
    impl_->dirty = true;
}

bool PlayerPrefs::Save() {
    std::lock_guard lock(impl_->mutex);
    // Counts calls, including failed ones and those of an in-memory store.
    ++impl_->saves;
    if (impl_->path.empty()) {
        impl_->dirty = false;
        return true;
    }
    // After a failure dirty stays set, so the changes still show as unsaved and a later Save can
    // try again. The lock is held during the write, so other threads' reads and writes wait for
    // the disk.
    if (!impl_->WriteFile()) return false;
    impl_->dirty = false;
    return true;
}

int PlayerPrefs::saveCount() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->saves;
}

bool PlayerPrefs::dirty() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->dirty;
}

bool PlayerPrefs::fileBacked() const {
    return !impl_->path.empty();
}

const std::string& PlayerPrefs::path() const {
    return impl_->path;
}

std::vector<std::string> PlayerPrefs::Keys() const {
    std::lock_guard lock(impl_->mutex);
    std::vector<std::string> keys;
    keys.reserve(impl_->entries.size());
    // Keys come out in the map's sorted order, not in the order they were set, and broken ones in
    // their repaired form.
    for (const auto& [key, value] : impl_->entries)
        keys.push_back(key);
    return keys;
}

}  // namespace engine
