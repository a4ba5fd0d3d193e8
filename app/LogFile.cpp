#include "app/LogFile.h"

#include "engine/core/Log.h"

namespace app {

LogFile::LogFile(const std::string& path) : out_(path) {
    if (out_)
        token_ = engine::Log::instance().addSink(
            [this](engine::LogLevel, const std::string&, const std::string& line) { out_ << line << '\n'; });
}

LogFile::~LogFile() {
    if (token_) engine::Log::instance().removeSink(token_);
}

} // namespace app
