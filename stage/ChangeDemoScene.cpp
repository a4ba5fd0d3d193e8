/*
 * Connects an event in a scene file to a scene change: fields() exposes the scene name, and the
 * registered method passes it to the runtime.
 */
#include "stage/ChangeDemoScene.h"

#include "engine/core/Runtime.h"
#include "engine/scene/Registry.h"

namespace game {

void ChangeDemoScene::LoadScene() { runtime().loadScene(loadScene); }

void ChangeDemoScene::fields(engine::FieldVisitor& v) { v.field("loadScene", loadScene); }

namespace {
const auto reg = engine::registerComponent<ChangeDemoScene>("ChangeDemoScene")
                     .method("LoadScene", &ChangeDemoScene::LoadScene);
}

} // namespace game
