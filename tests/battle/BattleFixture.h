#pragma once

#include "engine/core/Runtime.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneLoader.h"

#include <gtest/gtest.h>

#include <string>

// A running scene built from scene-file text with the game's own resources, driven one
// physics step per frame so that tests count in steps as the game does.
class BattleWorld {
public:
    explicit BattleWorld(std::uint64_t seed = 1) : rt(engine::Runtime::Options{{}, seed, {}}) {}

    // Loads the scene (under the name the game would reload it by) and makes it current.
    void load(const std::string& json, const std::string& sceneName = "battle-test") {
        auto loaded = engine::SceneLoader::loadSceneFromText(json, "test.json", sceneName, &rt);
        ASSERT_TRUE(loaded.scene) << loaded.error;
        rt.setScene(std::move(loaded.scene));
    }

    engine::Scene& scene() { return *rt.scene(); }
    engine::Node* find(const std::string& name) { return scene().findIncludingInactive(name); }
    template <class T>
    T* component(const std::string& nodeName) {
        engine::Node* n = find(nodeName);
        return n ? n->getComponent<T>() : nullptr;
    }

    // One frame holding exactly one physics step; the frame hooks follow the step.
    void step() {
        rt.input().beginFrame();
        rt.frame(engine::Time::kFixedStep);
    }
    void steps(int n) {
        for (int i = 0; i < n; ++i) step();
    }
    // A frame with `taps` quick taps in it: the finger goes down and up again each time.
    void tapFrame(int taps = 1, common::Vec2 at = {540, 960}) {
        rt.input().beginFrame();
        for (int i = 0; i < taps; ++i) {
            rt.input().pointerDown(at);
            rt.input().pointerUp();
        }
        rt.frame(engine::Time::kFixedStep);
    }

    // The root objects of this name: thrown axes are roots, the one in the hand is not.
    int rootsNamed(const std::string& name) {
        int n = 0;
        for (const engine::Node* r : scene().roots())
            if (!r->isDestroyed() && r->name() == name) ++n;
        return n;
    }

    engine::Runtime rt;
};

class BattleTest : public ::testing::Test, public BattleWorld {};
