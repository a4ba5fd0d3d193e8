#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {

// From the chattiest to the gravest. Trace marks the short lines that game code writes on
// every physics step or contact (object tags, velocities, "FE"): wanted when a fault is
// hunted, noise when a player or a test only wants the stage's events.
enum class LogLevel { Trace, Info, Warning, Error };

// "TRACE", "INFO", "WARN", "ERROR".
const char* toString(LogLevel level);

// The engine's log. Lines are "STEP LEVEL TEXT", where STEP is the physics step count.
// Sinks receive every line at or above the minimum level; warnings and errors also go to
// standard error.
class Log {
public:
    using Sink = std::function<void(LogLevel, const std::string& text, const std::string& line)>;

    static Log& instance();

    void write(LogLevel level, const std::string& text);
    // Returns a token for removeSink.
    int addSink(Sink sink);
    void removeSink(int token);
    // The step number printed in front of each line.
    void setStep(long long step) { step_ = step; }
    long long step() const { return step_; }
    // Warnings and errors are echoed to standard error unless quiet (tests that expect them).
    void setQuiet(bool quiet) { quiet_ = quiet; }
    bool quiet() const { return quiet_; }
    // Lines below this level are dropped before they are formatted. Trace by default: the
    // log keeps everything unless a run asks for less (`--quiet`).
    void setMinimumLevel(LogLevel level) { minimum_ = level; }
    LogLevel minimumLevel() const { return minimum_; }
    // Whether a line of this level goes anywhere: at or above the minimum, to a sink or (a
    // warning or an error) to standard error. Without a log file, the per-step trace lines
    // of a plain run go nowhere, and are not even formatted.
    bool keeps(LogLevel level) const {
        return level >= minimum_ && (!sinks_.empty() || (level >= LogLevel::Warning && !quiet_));
    }

private:
    std::vector<std::pair<int, Sink>> sinks_;
    int nextToken_ = 1;
    long long step_ = 0;
    bool quiet_ = false;
    LogLevel minimum_ = LogLevel::Trace;
};

// Whether trace lines are kept: a caller that formats numbers for one asks first, so that a
// quiet run, or one without a log file, does no work for lines it drops.
inline bool tracing() { return Log::instance().keeps(LogLevel::Trace); }
// A per-step or per-contact trace line (see LogLevel::Trace).
inline void logTrace(const std::string& text) { Log::instance().write(LogLevel::Trace, text); }
// A fixed trace line ("FE"): no string is made for a line that goes nowhere, as most runs,
// a benchmark's included, keep no trace.
inline void logTrace(const char* text) {
    if (tracing()) Log::instance().write(LogLevel::Trace, text);
}
inline void log(const std::string& text) { Log::instance().write(LogLevel::Info, text); }
inline void logWarning(const std::string& text) { Log::instance().write(LogLevel::Warning, text); }
inline void logError(const std::string& text) { Log::instance().write(LogLevel::Error, text); }

// Collects log lines while it lives; tests read what was logged through it. Meanwhile
// warnings and errors are not echoed to standard error: they are the test's to check.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    struct Entry {
        LogLevel level;
        std::string text;
    };
    const std::vector<Entry>& entries() const { return entries_; }
    // How many lines have exactly this text.
    int count(const std::string& text) const;
    bool contains(const std::string& fragment) const;

private:
    std::vector<Entry> entries_;
    int token_;
    bool wasQuiet_;
};

} // namespace engine
