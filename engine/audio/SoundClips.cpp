/*
 * Builds clips from recipe files by name and keeps each result, good or bad, in one map for the
 * whole process. Both load overloads go through entryFor, which calls make on a miss; make finds
 * the path, reads the text and has SoundRecipe build the clip. A failure is kept as an entry with
 * a null clip.
 */
#include "engine/audio/SoundClips.h"

#include "engine/audio/SoundRecipe.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/scene/Assets.h"

#include <map>

namespace engine {

namespace {

// A recipe is a few hundred bytes; anything near this is not one.
constexpr std::size_t kLongestRecipe = 1u << 20;

struct Entry {
    std::shared_ptr<const SoundClip> clip; // null: missing, for the reason below
    std::string error;
};

// Inserting into a std::map does not move its entries, so the reference entryFor returns stays
// valid until clear.
std::map<std::string, Entry>& cache() {
    static std::map<std::string, Entry> clips;
    return clips;
}

Entry make(const std::string& name) {
    Entry e;
    const auto path = Assets::soundPath(name, e.error);
    if (!path) return e;
    std::string text;
    if (const std::string why = readRegularFile(*path, kLongestRecipe, text); !why.empty()) {
        e.error = path->string() + ": cannot be read (" + why + ")";
        return e;
    }
    std::string why;
    if (auto clip = SoundRecipe::make(name, text, why))
        e.clip = std::make_shared<const SoundClip>(std::move(*clip));
    else
        e.error = path->string() + ": " + why;
    return e;
}

// The entry, made on first use; `fresh` says whether it was made by this call.
const Entry& entryFor(const std::string& name, bool& fresh) {
    auto it = cache().find(name);
    fresh = it == cache().end();
    if (fresh) it = cache().emplace(name, make(name)).first;
    return it->second;
}

} // namespace

std::shared_ptr<const SoundClip> SoundClips::load(const std::string& name, std::string& error) {
    bool fresh = false;
    const Entry& e = entryFor(name, fresh);
    if (!e.clip) error = e.error;
    return e.clip;
}

std::shared_ptr<const SoundClip> SoundClips::load(const std::string& name) {
    bool fresh = false;
    const Entry& e = entryFor(name, fresh);
    // Only the call that made the entry warns. If the other overload asked first, its caller got
    // the error and nothing is logged here.
    if (!e.clip && fresh) logWarning("sound '" + name + "' is silent: " + e.error);
    return e.clip;
}

std::size_t SoundClips::bytesHeld() {
    std::size_t total = 0;
    for (const auto& [name, e] : cache())
        if (e.clip) total += e.clip->bytes();
    return total;
}

// A voice still playing holds its clip through its own shared_ptr, so only the map's references
// go.
void SoundClips::clear() { cache().clear(); }

} // namespace engine
