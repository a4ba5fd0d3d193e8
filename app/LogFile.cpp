/*
 * Holds log lines in memory until the file is open, then writes them straight through; open writes
 * the waiting lines first, which keeps the order.
 */
#include "app/LogFile.h"

#include "engine/core/Log.h"

namespace app {

LogFile::LogFile()
    : token_(engine::Log::instance().addSink([this](engine::LogLevel, const std::string&, const std::string& line) {
          if (out_.is_open()) out_ << line << '\n';
          else waiting_.push_back(line);
      })) {}

// The sink captures this, so it has to go before the members do.
LogFile::~LogFile() { engine::Log::instance().removeSink(token_); }

bool LogFile::open(const std::string& path) {
    out_.open(path);
    for (const std::string& line : waiting_) out_ << line << '\n';
    waiting_.clear();
    return ok();
}

} // namespace app
