#include "engine/render/ParticleSystem.h"
#include "engine/render/TrailRenderer.h"
#include "engine/scene/Node.h"
#include "render/TestScene.h"

#include <gtest/gtest.h>

namespace {

using common::Vec3;

constexpr const char* kScene = R"({"nodes": [
  {"name": "Axe", "components": [{"type": "TrailRenderer", "time": 0.25, "minVertexDistance": 0.05}]},
  {"name": "Pop", "position": [0, 5, 0], "components": [{"type": "ParticleSystem", "count": 12, "lifetime": 0.5,
                                                          "speed": 2, "gravity": 0}]}
]})";

TEST(Trail, FollowsItsNodeAndForgetsPointsOlderThanItsTime) {
    engine::Runtime rt;
    testing_support::loadScene(rt, kScene);
    engine::Node* axe = rt.scene()->find("Axe");
    auto* trail = axe->getComponent<engine::TrailRenderer>();
    for (int i = 0; i < 30; ++i) {
        axe->setPosition({i * 0.1f, 0, 0});
        testing_support::frame(rt);
    }
    const auto& points = trail->points();
    ASSERT_FALSE(points.empty());
    EXPECT_EQ(points.back().position, axe->position()) << "the head is where the node is";
    // 0.25 s at 60 frames a second: the last 15 or 16 positions remain.
    EXPECT_GE(points.size(), 15u);
    EXPECT_LE(points.size(), 16u);
    for (const auto& p : points) EXPECT_LE(p.age, 0.25f + 1e-6f);

    // Standing still, the trail shrinks to nothing behind the node.
    for (int i = 0; i < 20; ++i) testing_support::frame(rt);
    EXPECT_LE(trail->points().size(), 2u);

    // Switched off and on somewhere else: no streak from the old place.
    axe->setActive(false);
    axe->setPosition({50, 0, 0});
    axe->setActive(true);
    testing_support::frame(rt);
    ASSERT_EQ(trail->points().size(), 1u);
    EXPECT_EQ(trail->points().front().position, (Vec3{50, 0, 0}));
}

TEST(Particles, EachPlayAddsABurstThatFliesOutAndDiesAfterItsLifetime) {
    engine::Runtime rt;
    testing_support::loadScene(rt, kScene);
    auto* pop = rt.scene()->find("Pop")->getComponent<engine::ParticleSystem>();
    testing_support::frame(rt);
    EXPECT_FALSE(pop->isPlaying());
    pop->play();
    pop->play();
    EXPECT_EQ(pop->particles().size(), 24u);
    for (int i = 0; i < 15; ++i) testing_support::frame(rt); // 0.25 s
    for (const auto& p : pop->particles()) {
        const float d = Vec3::distance(p.position, {0, 5, 0});
        EXPECT_GT(d, 0.2f);   // at least half the speed for 0.25 s
        EXPECT_LT(d, 0.51f);  // at most the full speed
    }
    for (int i = 0; i < 16; ++i) testing_support::frame(rt); // past 0.5 s
    EXPECT_FALSE(pop->isPlaying());

    // Bursts a stage throws every frame stop at the cap; a count set by code is held to it.
    pop->count = 7000;
    pop->play();
    pop->play();
    EXPECT_EQ(pop->particles().size(), static_cast<std::size_t>(engine::ParticleSystem::kMostParticles));
    pop->stop();
    pop->count = 2000000000;
    pop->play();
    EXPECT_EQ(pop->particles().size(), static_cast<std::size_t>(engine::ParticleSystem::kMostParticles));
}

} // namespace
