#include "engine/core/Store.h"

#include "engine/core/Log.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace engine {

namespace fs = std::filesystem;

Store::Store(fs::path folder) : file_(folder / "prefs.json") {
    std::error_code ec;
    const bool present = fs::exists(file_, ec);
    if (ec) {
        unreadable("cannot be looked at (" + ec.message() + ")");
        return;
    }
    if (!present) return;
    std::ifstream in(file_, std::ios::binary);
    std::ostringstream text;
    if (in) text << in.rdbuf();
    if (!in || in.bad()) {
        unreadable("cannot be read");
        return;
    }
    auto doc = nlohmann::json::parse(text.str(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        corrupt_ = true;
        logWarning("the store " + file_.string() + " is corrupt; starting from no saved values");
        return;
    }
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        if (it->is_number_integer() && it->get<long long>() >= INT32_MIN && it->get<long long>() <= INT32_MAX)
            values_[it.key()] = it->get<int>();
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
    if (ec) logError("cannot replace the store " + file_.string() + ": " + ec.message());
}

} // namespace engine
