#include "stage/StageProgress.h"

#include "engine/core/Runtime.h"

namespace game {

namespace {
constexpr const char* kLevelKey = "SLevel";
}

int readLevel(engine::Runtime& runtime) { return runtime.store().getInt(kLevelKey, 1); }

void raiseLevel(engine::Runtime& runtime) { runtime.store().setInt(kLevelKey, readLevel(runtime) + 1); }

void sendLevelEvent(engine::Runtime& runtime, const std::string& prefix) {
    runtime.logEvent(prefix + std::to_string(readLevel(runtime)));
}

void reloadActiveScene(engine::Runtime& runtime) { runtime.loadScene(runtime.activeSceneName()); }

} // namespace game
