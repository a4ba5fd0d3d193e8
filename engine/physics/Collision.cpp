/*
 * Reads the tag and layer from the node; without one, a static empty string keeps the returned
 * reference valid.
 */
#include "engine/physics/Collision.h"

#include "engine/scene/Node.h"

namespace engine {

const std::string& Collision::tag() const {
    static const std::string none;
    return node ? node->tag() : none;
}

int Collision::layer() const { return node ? node->layer() : 0; }

} // namespace engine
