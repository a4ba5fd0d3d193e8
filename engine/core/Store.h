#pragma once

#include <filesystem>
#include <map>
#include <string>

namespace engine {

// The persisted integer store, kept as JSON in `prefs.json` of the data folder.
// Every write goes to disk at once, atomically: a temporary file is written, flushed and
// renamed over the old one, so an interrupted write leaves the old values readable.
// A corrupt or unreadable store is reported once and read as empty. Before the first write
// after that, the bad file is moved aside to `prefs.json.bad`, so that what it held is
// never lost to a write of values that were read as missing.
class Store {
public:
    // No folder: the store lives in memory only.
    Store() = default;
    explicit Store(std::filesystem::path folder);

    int getInt(const std::string& key, int fallback) const;
    void setInt(const std::string& key, int value);
    bool hasKey(const std::string& key) const { return values_.count(key) != 0; }

    const std::filesystem::path& file() const { return file_; }

private:
    void save();

    std::filesystem::path file_;
    std::map<std::string, int> values_;
    bool readFailed_ = false;
};

} // namespace engine
