#pragma once

#include "engine/core/Runtime.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneLoader.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace testing_support {

// Loads `json` as the running scene of `rt`; a refused file fails the test.
inline engine::Scene& loadScene(engine::Runtime& rt, const std::string& json) {
    auto loaded = engine::SceneLoader::loadSceneFromText(json, "test.json", "test", &rt);
    if (!loaded.scene) throw std::runtime_error("scene refused: " + loaded.error);
    rt.setScene(std::move(loaded.scene));
    return *rt.scene();
}

// One frame of 1/60 s with the pointer events that `feed` adds.
template <class Feed>
void frameWith(engine::Runtime& rt, Feed&& feed) {
    rt.input().beginFrame();
    feed(rt.input());
    rt.frame(1.0f / 60.0f);
}

inline void frame(engine::Runtime& rt) {
    frameWith(rt, [](engine::Input&) {});
}

} // namespace testing_support
