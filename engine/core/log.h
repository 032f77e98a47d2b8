#pragma once
// The game's diagnostic log. Each World owns one; lines go to every attached sink.
// The off switch is one-way: once a scene switches the log off it stays off.
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error, Exception };

const char* LogLevelName(LogLevel level);

struct LogLine {
    LogLevel level;
    std::string text;
};

class Log {
public:
    using Sink = std::function<void(const LogLine&)>;

    void Info(std::string_view text) { Write(LogLevel::Info, text); }
    void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
    void Error(std::string_view text) { Write(LogLevel::Error, text); }
    void Exception(std::string_view text) { Write(LogLevel::Exception, text); }
    void Write(LogLevel level, std::string_view text);

    // Returns a sink id for RemoveSink.
    int AddSink(Sink sink);
    void RemoveSink(int id);

    // One-way: after SwitchOff() nothing more is written.
    void SwitchOff();
    bool enabled() const;

private:
    mutable std::mutex mutex_;
    bool enabled_ = true;
    int nextSink_ = 1;
    std::vector<std::pair<int, Sink>> sinks_;
};

// Collects lines for tests; attach with Attach(log).
class LogCapture {
public:
    explicit LogCapture(Log& log);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogLine>& lines() const { return lines_; }
    bool Contains(std::string_view fragment) const;
    int Count(std::string_view fragment) const;
    void Clear() { lines_.clear(); }

private:
    Log& log_;
    int id_;
    std::vector<LogLine> lines_;
};

}  // namespace engine
