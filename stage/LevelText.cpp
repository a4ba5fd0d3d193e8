/*
 * Writes the current level into a label once, at start, so a level raised during the stage shows
 * only after the next load.
 */
#include "stage/LevelText.h"

#include "engine/core/Runtime.h"
#include "engine/scene/Node.h"
#include "engine/scene/Registry.h"
#include "engine/ui/Text.h"
#include "stage/StageProgress.h"

#include <string>

namespace game {

void LevelText::onStart() {
    // Applies even in a scene without a label.
    runtime().time().targetFrameRate = kFrameRate;
    if (leve) leve->setText("LEVEL" + std::to_string(readLevel(runtime())));
}

void LevelText::fields(engine::FieldVisitor& v) { v.field("leve", leve); }

namespace {
const auto reg = engine::registerComponent<LevelText>("LevelText");
}

} // namespace game
