#pragma once

#include "common/Color.h"
#include "engine/scene/Component.h"

#include <cstdint>
#include <string>

namespace game {

// The stage menu: at start, one button per stage scene of the game (every scene but the
// menu itself), each carrying a ChangeDemoScene bound to its click. A scene file added to
// the assets shows up as a new button without any edit here.
//
// The buttons fill the node's RectTransform as a grid of `columns` columns and at least
// `rows` rows, top to bottom, in the order the scene files give at their top level
// ("order", lower first; without one, after the rest, by name), each labelled with the
// file's "title" (its name when it has none).
class StageMenu final : public engine::Component {
public:
    // Buttons side by side, at least 1.
    std::int32_t columns = 2;
    // Rows the area is divided into; more when there are more stages than fit.
    std::int32_t rows = 10;
    // Space between buttons, in reference pixels.
    float spacing = 20.0f;
    common::ColorRGBA buttonColor{0.95f, 0.95f, 0.95f, 1.0f};
    common::ColorRGBA labelColor{0.1f, 0.1f, 0.1f, 1.0f};

    void onStart() override;
    void fields(engine::FieldVisitor& v) override;

    // The scene that holds this menu; it gets no button.
    static constexpr const char* kMenuScene = "menu";

private:
    void AddButton(const std::string& sceneName, const std::string& title, int index, int rowCount);
};

} // namespace game
