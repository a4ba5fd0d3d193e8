#pragma once

namespace engine {
class Scene;
}

namespace game {

class PlayerController;

// Every body of the player's character is on this physics layer; contact components tell
// the character from everything else by it.
inline constexpr int kPlayerLayer = 3;

// The PlayerController of the node named "Player", or null when there is none.
PlayerController* findPlayerController(engine::Scene& scene);

} // namespace game
