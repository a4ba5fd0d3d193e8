/*
 * Loads integer values from a JSON file once, at construction, then answers reads from memory and
 * rewrites the whole file on every set. The read leaves behind flags and the file's text, and
 * these decide what a later set may do: write normally, first keep the old file under another
 * name, or stay in memory. Each write merges this run's values into the text last read or written,
 * so keys it cannot interpret survive.
 */
#include "engine/core/Store.h"

#include "engine/core/Files.h"
#include "engine/core/Log.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <utility>

#include <sys/stat.h>
#include <unistd.h>

namespace engine {

namespace fs = std::filesystem;

namespace {

// More than any store of levels can hold; a bigger file is not ours to read whole.
constexpr std::size_t kMostBytes = 1 << 20;

// The parser stores non-negative integers as unsigned, and is_number_integer is true for those
// too, so the unsigned test comes first. 2147483647 passes, while 2147483648, 3.0 and "3" give
// nullopt.
std::optional<int> asInt32(const nlohmann::json& j) {
    if (j.is_number_unsigned()) {
        const auto u = j.get<unsigned long long>();
        if (u <= static_cast<unsigned long long>(INT32_MAX)) return static_cast<int>(u);
    } else if (j.is_number_integer()) {
        const auto v = j.get<long long>();
        if (v >= INT32_MIN && v <= INT32_MAX) return static_cast<int>(v);
    }
    return std::nullopt;
}

fs::path withSuffix(const fs::path& p, const std::string& suffix) {
    fs::path out = p;
    out += suffix;
    return out;
}

// lstat does not follow links, so a dangling link still counts as taken.
bool pathTaken(const fs::path& p) {
    struct stat st {};
    return ::lstat(p.c_str(), &st) == 0;
}

} // namespace

Store::Store(fs::path folder, WrittenHook written) : file_(folder / "prefs.json"), written_(std::move(written)) { read(); }

// A temporary file is only ever half a write that never finished; the store is the file.
void Store::removeHalfWrite() {
    // Directories and other special files are left alone; for a link, unlink removes the link and
    // not its target.
    const fs::path tmp = withSuffix(file_, ".tmp");
    struct stat st {};
    if (::lstat(tmp.c_str(), &st) == 0 && (S_ISREG(st.st_mode) || S_ISLNK(st.st_mode)) && ::unlink(tmp.c_str()) == 0)
        log("removed " + tmp.string() + ", left by a run that did not finish writing the store");
}

void Store::read() {
    std::error_code ec;
    const bool present = fs::exists(file_, ec);
    // exists also returns false on an error, so ec must be tested before a missing file is taken
    // for a first run.
    if (ec) {
        unreadable("cannot be looked at (" + ec.message() + ")");
        return;
    }
    if (!present) return;
    std::string text;
    if (const std::string why = readRegularFile(file_, kMostBytes, text); !why.empty()) {
        unreadable("cannot be read (" + why + ")");
        return;
    }
    auto doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        corrupt_ = true;
        logWarning("the store " + file_.string() + " is corrupt; starting from no saved values");
        return;
    }
    // Set only for text that parsed as an object: save() parses it again without a check, and
    // after a corrupt read it stays empty.
    kept_ = std::move(text);
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        if (const auto v = asInt32(*it)) {
            values_[it.key()] = *v;
        } else {
            foreign_.insert(it.key());
            logWarning("the store " + file_.string() + ": key '" + it.key() +
                       "' is not a 32-bit integer; it is kept as it is");
        }
    }
}

void Store::unreadable(const std::string& why) {
    // What the file holds may be fine and higher than anything this run reaches: it is left
    // alone, and this run keeps its values in memory.
    readOnly_ = true;
    logWarning("the store " + file_.string() + " " + why +
               "; starting from no saved values, and this run will not write over it");
}

int Store::getInt(const std::string& key, int fallback) const {
    auto it = values_.find(key);
    return it == values_.end() ? fallback : it->second;
}

void Store::setInt(const std::string& key, int value) {
    // Memory changes first, so getInt sees the new value even when the write is refused or fails.
    values_[key] = value;
    if (file_.empty()) return;
    if (readOnly_) {
        allSaved_ = false;
        return;
    }
    // With {"a":1,"b":"x"}, setting b to 5 first copies that text aside, then saves a as 1 and b
    // as 5. Setting b again makes no second copy.
    if (foreign_.count(key)) {
        if (!setAside("key '" + key + "' held no 32-bit integer")) return;
        foreign_.erase(key);
    }
    save();
}

fs::path Store::freeAsideName() const {
    fs::path aside = withSuffix(file_, ".bad");
    // With .bad and .bad.2 taken, n = 3 yields .bad.3.
    for (int n = 2; pathTaken(aside); ++n) {
        if (n > 999) return {};
        aside = withSuffix(file_, ".bad." + std::to_string(n));
    }
    return aside;
}

// Keeps the file as it was before a write changes what it says.
bool Store::setAside(const std::string& why) {
    const fs::path aside = freeAsideName();
    if (const std::string failure = aside.empty() ? "no name left for it" : replaceFile(aside, kept_); !failure.empty()) {
        readOnly_ = true;
        failed("the store " + file_.string() + " could not be kept as " + aside.string() + " (" + failure +
               "); this run will not write over it");
        return false;
    }
    logWarning("the store " + file_.string() + ": " + why + "; the file as it was is kept as " + aside.string());
    if (written_) written_(aside);
    return true;
}

void Store::failed(const std::string& why) {
    allSaved_ = false;
    if (reported_) return;
    reported_ = true;
    logError(why);
}

void Store::save() {
    std::error_code ec;
    fs::create_directories(file_.parent_path(), ec);
    if (ec) {
        failed("cannot write the store " + file_.string() + ": the data folder cannot be made (" + ec.message() + ")");
        return;
    }
    if (!wrote_) {
        wrote_ = true;
        removeHalfWrite();
    }
    // Renaming keeps the corrupt bytes exactly, which kept_ does not hold. The flag clears only
    // once the move succeeds.
    if (corrupt_) {
        const fs::path aside = freeAsideName();
        if (aside.empty()) ec = std::make_error_code(std::errc::file_exists);
        else fs::rename(file_, aside, ec);
        if (ec) {
            readOnly_ = true;
            failed("the store " + file_.string() + " could not be moved aside (" + ec.message() +
                   "); this run will not write over it");
            return;
        }
        logWarning("the corrupt store was kept as " + aside.string());
        if (written_) written_(aside);
        corrupt_ = false;
    }
    // Everything the file held goes back in; the values of this run replace their keys.
    nlohmann::json doc = kept_.empty() ? nlohmann::json::object() : nlohmann::json::parse(kept_);
    for (const auto& [k, v] : values_) doc[k] = v;
    std::string text = doc.dump(2) + "\n";
    if (const std::string why = replaceFile(file_, text, withSuffix(file_, ".tmp")); !why.empty()) {
        failed("cannot write the store " + file_.string() + " (" + why + ")");
        return;
    }
    // Updated only after a successful write, so it matches the disk. After a failed one, values_
    // still holds everything and the next setInt tries again.
    kept_ = std::move(text);
    allSaved_ = true;
    if (written_) written_(file_);
}

} // namespace engine
