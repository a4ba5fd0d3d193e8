#include "ContactRecorder.h"
#include "PhysicsFixture.h"

#include "engine/physics/Physics.h"

#include <string>
#include <vector>

namespace {

using common::Vec3;

// Every stage reloads after its end, and a replay must go as the first play went: nothing a
// play leaves in the physics world (its bodies, its pairs, the gravity it set) reaches the
// scene that comes after it.
TEST_F(PhysicsTest, ASceneLoadedAfterAPlayGoesAsTheFirstPlayWent) {
    struct Play {
        std::vector<Vec3> path;
        std::vector<std::string> hits;
    };
    const Vec3 rayFrom{10, 5, 0};
    const Vec3 down{0, -1, 0};
    const float rayLength = 4.75f; // down to y = 0.25: the ghost's top, not the ground
    auto play = [&](bool withGhost) {
        ground();
        engine::Node* dropped = ball("Ball", {0, 3, 0});
        auto* recorder = dropped->addComponent<ContactRecorder>();
        engine::Node* cube = box("Cube", {0.3f, 5, 0.1f}, {1, 1, 1}, true);
        cube->setRotation(common::Quat::euler(20, 30, 10));
        if (withGhost) ball("Ghost", {10, 0.5f, 0});
        Play p;
        for (int i = 0; i < 120; ++i) {
            steps(1);
            p.path.push_back(dropped->position());
            p.path.push_back(cube->position());
        }
        p.hits = recorder->texts();
        engine::physics::RayHit hit;
        EXPECT_EQ(engine::physics::raycast(*scene, rayFrom, down, hit, rayLength), withGhost);
        engine::physics::setGravity(*scene, {0, 30, 0});
        return p;
    };

    const Play first = play(true);
    ASSERT_GE(first.hits.size(), 1u);
    EXPECT_EQ(first.hits.front(), "hit Ground");
    freshScene();
    const Play second = play(false);

    EXPECT_EQ(second.hits, first.hits) << "the ball's landing is a new contact again";
    ASSERT_EQ(second.path.size(), first.path.size());
    for (std::size_t i = 0; i < first.path.size(); ++i) {
        ASSERT_EQ(second.path[i].x, first.path[i].x) << "step " << i / 2;
        ASSERT_EQ(second.path[i].y, first.path[i].y) << "step " << i / 2;
        ASSERT_EQ(second.path[i].z, first.path[i].z) << "step " << i / 2;
    }
}

} // namespace
