#include "engine/core/Store.h"

#include "engine/core/Log.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <optional>
#include <utility>
#include <unistd.h>

namespace engine {

namespace fs = std::filesystem;

namespace {
// False on any read error, so that a failing disk is not taken for an empty file.
bool readWhole(const fs::path& path, std::string& out) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) out.append(buffer, n);
    const bool ok = !std::ferror(f);
    std::fclose(f);
    return ok;
}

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
} // namespace

Store::Store(fs::path folder, WrittenHook written) : file_(folder / "prefs.json"), written_(std::move(written)) {
    std::error_code ec;
    const bool present = fs::exists(file_, ec);
    if (ec) {
        unreadable("cannot be looked at (" + ec.message() + ")");
        return;
    }
    if (!present) return;
    std::string text;
    if (!fs::is_regular_file(file_, ec) || !readWhole(file_, text)) {
        unreadable("cannot be read");
        return;
    }
    auto doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        corrupt_ = true;
        logWarning("the store " + file_.string() + " is corrupt; starting from no saved values");
        return;
    }
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        if (const auto v = asInt32(*it))
            values_[it.key()] = *v;
        else
            logWarning("the store " + file_.string() + ": key '" + it.key() + "' is not a 32-bit integer; ignored");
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
    values_[key] = value;
    save();
}

void Store::save() {
    if (file_.empty() || readOnly_) return;
    std::error_code ec;
    fs::create_directories(file_.parent_path(), ec);
    if (corrupt_) {
        fs::path aside = file_;
        aside += ".bad";
        fs::rename(file_, aside, ec);
        if (ec) {
            readOnly_ = true;
            logError("the store " + file_.string() + " could not be moved aside (" + ec.message() +
                     "); this run will not write over it");
            return;
        }
        logWarning("the corrupt store was kept as " + aside.string());
        corrupt_ = false;
    }
    nlohmann::json doc = nlohmann::json::object();
    for (const auto& [k, v] : values_) doc[k] = v;
    const std::string text = doc.dump(2) + "\n";

    fs::path tmp = file_;
    tmp += ".tmp";
    FILE* f = std::fopen(tmp.c_str(), "wb");
    if (!f) {
        logError("cannot write the store " + tmp.string());
        return;
    }
    const bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size() && std::fflush(f) == 0 &&
                         ::fsync(fileno(f)) == 0;
    std::fclose(f);
    if (!written) {
        logError("cannot write the store " + tmp.string());
        fs::remove(tmp, ec);
        return;
    }
    fs::rename(tmp, file_, ec);
    if (ec) {
        logError("cannot replace the store " + file_.string() + ": " + ec.message());
        return;
    }
    if (written_) written_(file_);
}

} // namespace engine
