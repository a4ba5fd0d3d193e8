#pragma once

#include "engine/core/WrittenHook.h"

#include <filesystem>
#include <map>
#include <set>
#include <string>

namespace engine {

// The persisted integer store, kept as JSON in `prefs.json` of the data folder.
// Every write goes to disk at once, atomically: the new content goes to `prefs.json.tmp`,
// is flushed and renamed over the old file, so an interrupted write leaves the old values
// readable; a `prefs.json.tmp` left behind by a run that was killed is removed before this
// run's first write (a run that writes nothing, or is refused, leaves every file alone).
// What the store does not understand is kept: keys whose values are not 32-bit integers are
// written back as they were, and before such a value is replaced by setInt, the file as it
// was is kept aside as `prefs.json.bad` (or `.bad.2`, `.bad.3`... when that name is taken).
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
    // `written` hears of every complete write of the file, and of the copies kept aside.
    explicit Store(std::filesystem::path folder, WrittenHook written = {});

    int getInt(const std::string& key, int fallback) const;
    void setInt(const std::string& key, int value);
    bool hasKey(const std::string& key) const { return values_.count(key) != 0; }

    const std::filesystem::path& file() const { return file_; }
    // False while a value set in this run is not on the disk (the write failed, or the store
    // could not be read and is left alone). The first failed write is reported as one error
    // line naming the file; an unreadable store was reported when it was read.
    bool allSaved() const { return allSaved_; }

private:
    void read();
    void save();
    void unreadable(const std::string& why);
    void failed(const std::string& why);
    bool setAside(const std::string& why);
    // The next name free for a copy kept aside, or an empty path once `.bad.999` is taken.
    std::filesystem::path freeAsideName() const;
    void removeHalfWrite();

    std::filesystem::path file_;
    WrittenHook written_;
    std::map<std::string, int> values_;
    std::string kept_;               // the file's text as last read or written
    std::set<std::string> foreign_;  // keys of kept_ whose values are not 32-bit integers
    bool corrupt_ = false;           // moved aside before the first write
    bool readOnly_ = false;          // never written by this run
    bool wrote_ = false;             // this run has written the file (or tried to)
    bool allSaved_ = true;
    bool reported_ = false;          // a failed write has been reported
};

} // namespace engine
