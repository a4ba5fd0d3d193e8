#pragma once

#include <cstdint>
#include <string>

namespace engine {
class Runtime;
}

namespace game {

// The stage-end conventions every stage controller shares: the level lives in the store
// under "SLevel" and is read afresh each time (1 when absent), analytics names are a prefix
// followed by the level, and an ended stage replays by reloading the active scene.

// The current level, 1 when none is stored or the stored one is below 1.
int readLevel(engine::Runtime& runtime);
// Stores the level read now plus 1; a level at the 32-bit limit stays there.
void raiseLevel(engine::Runtime& runtime);
// Sends the analytics event `prefix` followed by the level read now ("Clear_Stage" -> Clear_Stage3).
void sendLevelEvent(engine::Runtime& runtime, const std::string& prefix);
// Loads the active scene again by its name, at the end of the frame.
void reloadActiveScene(engine::Runtime& runtime);
// One physics step of an ended stage: a counter that was set (> 0) grows by one, and the
// active scene is reloaded in the step it reaches `reloadAt`. Past it the counter grows
// harmlessly until the new scene replaces this one; a counter of 0 or less never counts.
void countTowardsReload(engine::Runtime& runtime, std::int32_t& counter, std::int32_t reloadAt);

} // namespace game
