/*
 * Sends each log line to the attached sinks and names the levels. One mutex guards the switch, the
 * id counter and the sink list, while LogCapture is a sink that stores lines and detaches itself
 * when destroyed.
 */
#include "engine/core/log.h"

namespace engine {

const char* LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
        case LogLevel::Exception:
            return "exception";
    }
    return "info";
}

void Log::Write(LogLevel level, std::string_view text) {
    // Sinks are copied under the lock and called after it is released, since the mutex is not
    // recursive: a sink that itself calls Write, AddSink or RemoveSink would otherwise deadlock.
    std::vector<Sink> sinks;
    {
        std::lock_guard lock(mutex_);
        if (!enabled_) return;
        for (auto& [id, sink] : sinks_)
            sinks.push_back(sink);
    }
    LogLine line{level, std::string(text)};
    for (auto& sink : sinks)
        sink(line);
}

int Log::AddSink(Sink sink) {
    std::lock_guard lock(mutex_);
    int id = nextSink_++;
    sinks_.emplace_back(id, std::move(sink));
    return id;
}

void Log::RemoveSink(int id) {
    std::lock_guard lock(mutex_);
    // An id that matches no sink removes nothing.
    std::erase_if(sinks_, [id](const auto& s) { return s.first == id; });
}

void Log::SwitchOff() {
    std::lock_guard lock(mutex_);
    enabled_ = false;
}

bool Log::enabled() const {
    std::lock_guard lock(mutex_);
    return enabled_;
}

LogCapture::LogCapture(Log& log) : log_(log) {
    id_ = log_.AddSink([this](const LogLine& line) { lines_.push_back(line); });
}

LogCapture::~LogCapture() {
    log_.RemoveSink(id_);
}

bool LogCapture::Contains(std::string_view fragment) const {
    return Count(fragment) > 0;
}

int LogCapture::Count(std::string_view fragment) const {
    int n = 0;
    for (const auto& l : lines_)
        if (l.text.find(fragment) != std::string::npos) ++n;
    return n;
}

}  // namespace engine
