#pragma once

#include "engine/core/WrittenHook.h"

#include <filesystem>
#include <map>
#include <string>

namespace engine {

// The persisted integer store, kept as JSON in `prefs.json` of the data folder.
// Every write goes to disk at once, atomically: a temporary file is written, flushed and
// renamed over the old one, so an interrupted write leaves the old values readable.
// A corrupt or unreadable store is reported once and read as empty; it is never written
// over with values that were read as missing:
// - corrupt (it reads, but is not a JSON object): before the first write the file is moved
//   aside to `prefs.json.bad`, and the store starts afresh;
// - unreadable (it cannot be opened or read, which may pass): the file is left alone and
//   this run keeps its values in memory only.
class Store {
public:
    // No folder: the store lives in memory only.
    Store() = default;
    // `written` hears of every complete write of the file.
    explicit Store(std::filesystem::path folder, WrittenHook written = {});

    int getInt(const std::string& key, int fallback) const;
    void setInt(const std::string& key, int value);
    bool hasKey(const std::string& key) const { return values_.count(key) != 0; }

    const std::filesystem::path& file() const { return file_; }

private:
    void save();
    void unreadable(const std::string& why);

    std::filesystem::path file_;
    WrittenHook written_;
    std::map<std::string, int> values_;
    bool corrupt_ = false;  // moved aside before the first write
    bool readOnly_ = false; // never written by this run
};

} // namespace engine
