/*
 * Puts the hint's text on its label, then polls the input and the stage's end until one of them
 * starts the fade. From then on fading_ stops the polling, so the fade starts once, and a tween
 * alone drives the alphas to 0.
 */
#include "stage/StageHint.h"

#include "engine/core/Runtime.h"
#include "engine/scene/Node.h"
#include "engine/scene/Registry.h"
#include "engine/scene/Scene.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "stage/StageOutcome.h"

#include <memory>
#include <utility>

namespace game {

void StageHint::onStart() {
    if (label) label->setText(text);
    outcome_ = &scene().system<StageOutcome>();
}

void StageHint::onFrame() {
    if (fading_) return;
    // A release counts too, so a touch noticed only as it ends still starts the fade.
    const bool touched = runtime().input().held() || runtime().input().released();
    if (touched || outcome_->end() != StageEnd::Running) fadeOut();
}

void StageHint::fadeOut() {
    fading_ = true;
    // One fraction from 1 to 0 scales each graphic's own alpha, so a half-clear backing and
    // an opaque label vanish together.
    struct Faded {
        engine::Ref<engine::Graphic> graphic;
        float alpha;
    };
    auto faded = std::make_shared<std::vector<Faded>>();
    for (engine::Graphic* g : node().getComponentsInSubtree<engine::Graphic>()) faded->push_back({g, g->alpha()});
    auto apply = [faded](float fraction) {
        // At fraction 0.5 a backing of alpha 0.5 is at 0.25 and a label of alpha 1 at 0.5.
        for (const Faded& f : *faded)
            if (f.graphic) f.graphic->setAlpha(f.alpha * fraction);
    };
    if (fadeTime <= 0.0f) {
        apply(0.0f);
        return;
    }
    // On the heap because the tween's two callbacks share it after this call has returned.
    auto fraction = std::make_shared<float>(1.0f);
    engine::tween::floatTo(
        *this, [fraction] { return *fraction; },
        [fraction, apply](float f) {
            *fraction = f;
            apply(f);
        },
        0.0f, fadeTime);
}

void StageHint::fields(engine::FieldVisitor& v) {
    v.field("text", text);
    v.field("label", label);
    v.field("fadeTime", fadeTime);
}

namespace {
const auto reg = engine::registerComponent<StageHint>("StageHint");
}

} // namespace game
