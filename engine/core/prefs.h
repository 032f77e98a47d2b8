#pragma once
// The per-World key-value preference store: typed ints, floats and strings, each read with a
// default given at the read. A read with the wrong type (GetInt on a key stored as a float)
// gives the default; a write with another type replaces the entry and its type.
//
// Two backends share the same rules:
// - in memory (tests; saveCount() tells how often the game saved);
// - a file (OpenFile): JSON holding every entry with its type, read once at open and written
//   atomically by Save() (temp file in the same folder, flushed and synced, then renamed over
//   the old one). A damaged file is moved aside with a warning and the store starts empty.
//
// Non-finite floats are never stored: SetFloat with NaN or an infinity is refused with a
// warning and the entry keeps its previous value (a later read gives what was there before,
// or the read's default). Keys and strings are UTF-8; invalid byte sequences are replaced by
// U+FFFD on the way in, the same in both backends, so what is read back is what the file holds.
//
// Main thread only by design; the store still guards itself with a mutex so that a stray read
// from elsewhere is merely slow, never a data race.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/log.h"

namespace engine {

class PlayerPrefs {
public:
    // An in-memory store. With a log, refused writes are reported there.
    PlayerPrefs();
    explicit PlayerPrefs(Log& log);
    ~PlayerPrefs();
    PlayerPrefs(const PlayerPrefs&) = delete;
    PlayerPrefs& operator=(const PlayerPrefs&) = delete;

    // A store backed by the file at `path` (created at the first Save when missing). Never
    // fails: an unreadable or damaged file gives an empty store and a log line. `log` must
    // outlive the store.
    static std::unique_ptr<PlayerPrefs> OpenFile(const std::string& path, Log& log);

    int GetInt(std::string_view key, int defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = "") const;
    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);
    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // Writes the store to its file (a file store) and counts the call either way. Returns
    // false, with an error log line, when the file could not be written; the entries stay in
    // memory and the store stays dirty, so a later Save can still succeed.
    bool Save();
    int saveCount() const;
    int SaveCount() const { return saveCount(); }
    // Whether anything changed since the last successful Save (or since the store opened).
    bool dirty() const;

    bool fileBacked() const;
    // The backing file; empty for an in-memory store.
    const std::string& path() const;
    // All keys, in sorted order.
    std::vector<std::string> Keys() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
