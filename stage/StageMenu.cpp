/*
 * Builds a grid of buttons once, at start, from the scene names in the assets. onStart reads each
 * scene's heading, sorts the list and fixes the row count; AddButton then places one button by its
 * index and binds its click to a ChangeDemoScene on the same node. Both derive the buttons per row
 * in the same way, which keeps the row count and the cells in step.
 */
#include "stage/StageMenu.h"

#include "engine/scene/Assets.h"
#include "engine/scene/Node.h"
#include "engine/scene/Registry.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "stage/ChangeDemoScene.h"

#include <algorithm>
#include <vector>

namespace game {

void StageMenu::onStart() {
    struct Stage {
        std::string scene;
        engine::SceneLoader::Heading heading;
    };
    std::vector<Stage> stages;
    for (const std::string& name : engine::Assets::sceneNames())
        if (name != kMenuScene) stages.push_back({name, engine::SceneLoader::readHeading(name)});
    // The game's order; scenes that give none come last, by name (the list is sorted by name).
    std::stable_sort(stages.begin(), stages.end(),
                     [](const Stage& a, const Stage& b) { return a.heading.order < b.heading.order; });
    const int perRow = std::max(1, static_cast<int>(columns));
    // Division rounded up: 23 stages in 2 columns need (23 + 1) / 2 = 12 rows, which then wins
    // over a `rows` of 10.
    const int needed = (static_cast<int>(stages.size()) + perRow - 1) / perRow;
    const int rowCount = std::max({1, static_cast<int>(rows), needed});
    for (std::size_t i = 0; i < stages.size(); ++i)
        AddButton(stages[i].scene, stages[i].heading.title, static_cast<int>(i), rowCount);
}

void StageMenu::AddButton(const std::string& sceneName, const std::string& title, int index, int rowCount) {
    // At least 1, since it divides below.
    const int perRow = std::max(1, static_cast<int>(columns));
    const float col = static_cast<float>(index % perRow);
    const float row = static_cast<float>(index / perRow);
    const float w = 1.0f / static_cast<float>(perRow);
    const float h = 1.0f / static_cast<float>(rowCount);

    engine::Node* button = scene().createNode(sceneName, &node());
    auto* rect = button->addComponent<engine::RectTransform>();
    // Rows count from the top but anchors from the bottom, hence the 1 minus. Index 5 with 2
    // columns and 10 rows is column 1, row 2: x from 0.5 to 1, y from 0.7 to 0.8.
    rect->setAnchorMin({col * w, 1.0f - (row + 1.0f) * h});
    rect->setAnchorMax({(col + 1.0f) * w, 1.0f - row * h});
    // Makes the button smaller than its cell by `spacing` both ways, which leaves the gap to its
    // neighbours.
    rect->setSizeOffset({-spacing, -spacing});
    rect->setAnchoredPosition({});
    button->addComponent<engine::Image>()->setColor(buttonColor);
    auto* change = button->addComponent<ChangeDemoScene>();
    change->loadScene = sceneName;
    // Bound as a scene file would bind it, so the button behaves like any hand-made one.
    auto* click = button->addComponent<engine::Button>();
    // Needs ChangeDemoScene to be registered with a method under exactly this name.
    const auto* entry = engine::ComponentRegistry::instance().find(typeid(ChangeDemoScene));
    click->onClick.bind(*change, entry->name, "LoadScene", entry->methods.at("LoadScene"));

    engine::Node* label = scene().createNode("Label", button);
    auto* labelRect = label->addComponent<engine::RectTransform>();
    labelRect->setAnchorMin({0.0f, 0.0f});
    labelRect->setAnchorMax({1.0f, 1.0f});
    labelRect->setSizeOffset({});
    labelRect->setAnchoredPosition({});
    auto* text = label->addComponent<engine::Text>();
    // The label covers the whole button, so it must not take the touches meant for it.
    text->raycastTarget = false;
    text->setColor(labelColor);
    text->setText(title);
}

void StageMenu::fields(engine::FieldVisitor& v) {
    v.field("columns", columns);
    v.field("rows", rows);
    v.field("spacing", spacing);
    v.field("buttonColor", buttonColor);
    v.field("labelColor", labelColor);
}

namespace {
const auto reg = engine::registerComponent<StageMenu>("StageMenu");
}

} // namespace game
