/*
 * Filters, formats and hands out log lines, and lets a LogCapture listen in for its lifetime. A
 * line passes the level check once, is formatted once, and then goes to standard error and to the
 * sinks in the order they were added.
 */
#include "engine/core/Log.h"

#include <algorithm>
#include <cstdio>

namespace engine {

const char* toString(LogLevel level) {
    switch (level) {
    case LogLevel::Trace: return "TRACE";
    case LogLevel::Info: return "INFO";
    case LogLevel::Warning: return "WARN";
    case LogLevel::Error: return "ERROR";
    }
    return "INFO";
}

Log& Log::instance() {
    static Log* log = new Log; // components may still log while statics are torn down
    return *log;
}

void Log::write(LogLevel level, const std::string& text) {
    // A line nobody reads is not formatted (the per-step trace lines of a benchmark run).
    if (!keeps(level)) return;
    const bool echoed = level >= LogLevel::Warning && !quiet_;
    const std::string line = std::to_string(step_) + " " + toString(level) + " " + text;
    if (echoed) std::fprintf(stderr, "%s\n", line.c_str());
    // A sink may remove itself while being called.
    const auto sinks = sinks_;
    // Looping over the copy also means that a sink added during the call first hears the next
    // line.
    for (const auto& [token, sink] : sinks) sink(level, text, line);
}

int Log::addSink(Sink sink) {
    // The token stored with the sink is the one returned below; numbers are not reused after a
    // removal.
    sinks_.emplace_back(nextToken_, std::move(sink));
    return nextToken_++;
}

void Log::removeSink(int token) {
    // An unknown token removes nothing, and the remaining sinks keep their order.
    sinks_.erase(std::remove_if(sinks_.begin(), sinks_.end(), [&](const auto& s) { return s.first == token; }),
                 sinks_.end());
}

LogCapture::LogCapture()
    : token_(Log::instance().addSink(
          [this](LogLevel level, const std::string& text, const std::string&) { entries_.push_back({level, text}); })),
      wasQuiet_(Log::instance().quiet()) {
    // The old setting was read in the initialiser list, before this change. With nested captures
    // the inner one finds quiet already on and restores it to on, so they must end in reverse
    // order.
    Log::instance().setQuiet(true);
}

LogCapture::~LogCapture() {
    Log::instance().removeSink(token_);
    Log::instance().setQuiet(wasQuiet_);
}

int LogCapture::count(const std::string& text) const {
    return static_cast<int>(std::count_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.text == text; }));
}

bool LogCapture::contains(const std::string& fragment) const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const Entry& e) { return e.text.find(fragment) != std::string::npos; });
}

} // namespace engine
