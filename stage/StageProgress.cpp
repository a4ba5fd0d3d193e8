/*
 * Keeps the level in the store and reloads ended stages. No level is cached, so an event sent
 * after raiseLevel carries the raised number.
 */
#include "stage/StageProgress.h"

#include "engine/core/Runtime.h"

#include <algorithm>
#include <limits>

namespace game {

namespace {
constexpr const char* kLevelKey = "SLevel";
}

int readLevel(engine::Runtime& runtime) { return std::max(1, runtime.store().getInt(kLevelKey, 1)); }

void raiseLevel(engine::Runtime& runtime) {
    // The last level there is stays the level: a 32-bit level cannot go past it.
    const int level = readLevel(runtime);
    runtime.store().setInt(kLevelKey, level == std::numeric_limits<int>::max() ? level : level + 1);
}

void sendLevelEvent(engine::Runtime& runtime, const std::string& prefix) {
    runtime.logEvent(prefix + std::to_string(readLevel(runtime)));
}

void reloadActiveScene(engine::Runtime& runtime) { runtime.loadScene(runtime.activeSceneName()); }

void countTowardsReload(engine::Runtime& runtime, std::int32_t& counter, std::int32_t reloadAt) {
    // Equality asks for the reload only once: a counter set to 1 reaches a reloadAt of 150 on the
    // 149th call.
    if (counter > 0 && ++counter == reloadAt) reloadActiveScene(runtime);
}

} // namespace game
