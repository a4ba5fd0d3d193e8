#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Node;
}

namespace game {

class StageOutcome;

// The two end banners of a stage, worded alike in every stage: `cleared` shows once the
// stage's controller reports a clear (it is the controller's completion panel as well),
// `failed` once it reports a failure. A clear that follows a failure takes the failure
// banner down. Both are hidden at start.
class StageBanner final : public engine::Component {
public:
    engine::Ref<engine::Node> cleared;
    engine::Ref<engine::Node> failed;

    void onStart() override;
    void onFrame() override;
    void fields(engine::FieldVisitor& v) override;

private:
    // The scene's outcome, kept from the start: it is asked every frame.
    const StageOutcome* outcome_ = nullptr;
};

} // namespace game
