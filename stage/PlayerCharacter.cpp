/*
 * Looks the stage controller up by node name, giving null when either the node or the component is
 * absent.
 */
#include "stage/PlayerCharacter.h"

#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "stage/PlayerController.h"

namespace game {

PlayerController* findPlayerController(engine::Scene& scene) {
    engine::Node* player = scene.find("Player");
    return player ? player->getComponent<PlayerController>() : nullptr;
}

} // namespace game
