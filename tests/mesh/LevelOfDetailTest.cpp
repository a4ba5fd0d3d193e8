/*
 * Checks how a coarser copy of a round unit primitive is chosen from its drawn radius and a
 * tolerance. Flat faces cut below the round surface they stand for, so the helpers measure that
 * depth on the unit shape and the first test scales it to the drawn size. The second test looks at
 * the copies themselves: normals, winding and closed edges. The last one makes sure that meshes
 * without a round original come back as the same object.
 */
#include "engine/mesh/Mesh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

using common::Vec3;

namespace {

// How deep below the true surface of a unit primitive a point inside it lies.
float depthInside(const std::string& kind, Vec3 p) {
    if (kind == "sphere") return 0.5f - p.length();
    // The nearest point of the axis is p.y clamped to the straight part: (0, 0.9, 0) is 0.4 from
    // (0, 0.5, 0), so 0.1 deep.
    if (kind == "capsule") return 0.5f - (p - Vec3{0, std::clamp(p.y, -0.5f, 0.5f), 0}).length();
    // The nearer of side wall and cap counts, so points on a flat cap are at depth 0 and only the
    // side can add error. Points outside give a negative depth.
    return std::min(0.5f - std::hypot(p.x, p.z), 1.0f - std::fabs(p.y)); // cylinder
}

// The deepest any face of `m` reaches below the round surface, found on a grid of points of
// every triangle.
float deepestFace(const std::string& kind, const engine::Mesh& m) {
    const auto& v = m.vertices();
    const auto& idx = m.triangles();
    float deepest = 0.0f;
    // i and j are twelfths of the weights of the second and third corner, which makes 91 points a
    // triangle, with its corners, edges and centre (i = j = 4) among them.
    constexpr int kSteps = 12;
    for (std::size_t t = 0; t + 2 < idx.size(); t += 3)
        for (int i = 0; i <= kSteps; ++i)
            for (int j = 0; i + j <= kSteps; ++j) {
                const float a = static_cast<float>(i) / kSteps, b = static_cast<float>(j) / kSteps;
                const Vec3 p = v[idx[t]] * (1 - a - b) + v[idx[t + 1]] * a + v[idx[t + 2]] * b;
                deepest = std::max(deepest, depthInside(kind, p));
            }
    return deepest;
}

TEST(LevelOfDetail, EachCopyKeepsItsOutlineWithinTheToleranceAtTheSizeItIsChosenFor) {
    for (const std::string kind : {"sphere", "capsule", "cylinder"}) {
        const auto full = engine::Mesh::primitive(kind);
        std::size_t previous = 0;
        bool coarser = false;
        // The radii must stay in ascending order, as each face count is compared with the one
        // before.
        for (const float radius : {0.5f, 1.0f, 2.0f, 3.0f, 4.0f, 6.0f, 9.0f, 14.0f, 25.0f, 60.0f, 500.0f}) {
            // With the tolerance of 0.5, a copy chosen at radius 6 may sink by 0.5 * 0.5 / 6,
            // about 0.042 units of the primitive.
            const auto& chosen = engine::Mesh::levelOfDetail(full, radius, 0.5f);
            ASSERT_TRUE(chosen);
            // A larger body never gets fewer faces.
            EXPECT_GE(chosen->triangleCount(), previous) << kind << " at " << radius;
            previous = chosen->triangleCount();
            // The full mesh is the finest there is, so its own error is not held to the tolerance.
            if (chosen == full) continue;
            coarser = true;
            EXPECT_LT(chosen->triangleCount(), full->triangleCount());
            // The unit primitives are 0.5 round: `radius` units of the drawing a unit of theirs.
            EXPECT_LE(deepestFace(kind, *chosen) * radius / 0.5f, 0.5f + 1e-3f) << kind << " at " << radius;
        }
        EXPECT_TRUE(coarser) << kind << ": small bodies are drawn with fewer faces";
        EXPECT_EQ(engine::Mesh::levelOfDetail(full, 500.0f, 0.5f), full) << kind;
        // A looser tolerance lets the same size go coarser.
        EXPECT_LT(engine::Mesh::levelOfDetail(full, 6.0f, 2.0f)->triangleCount(),
                  engine::Mesh::levelOfDetail(full, 6.0f, 0.5f)->triangleCount())
            << kind;
    }
}

TEST(LevelOfDetail, CopiesAreClosedWoundOutwardAndShadedByTheRoundShapesNormals) {
    for (const std::string kind : {"sphere", "capsule", "cylinder"}) {
        const auto full = engine::Mesh::primitive(kind);
        for (const float radius : {1.0f, 3.0f, 6.0f}) {
            const auto& m = *engine::Mesh::levelOfDetail(full, radius, 0.5f);
            const auto& v = m.vertices();
            const auto& n = m.normals();
            ASSERT_EQ(n.size(), v.size()) << m.name();
            for (std::size_t i = 0; i < v.size(); ++i) {
                EXPECT_NEAR(n[i].length(), 1.0f, 1e-5f) << m.name();
                // The shapes are convex and centred on the origin, so an outward normal has a
                // positive dot product with its vertex's position.
                EXPECT_GT(Vec3::dot(n[i], v[i]), 0.0f) << m.name() << " vertex " << i;
                EXPECT_NEAR(depthInside(kind, v[i]), 0.0f, 1e-5f) << m.name() << ": every vertex on the surface";
            }
            // Counter-clockwise seen from outside, and every edge (by position) shared by one
            // face each way: no cracks where the full ones have none.
            std::map<std::tuple<int, int, int, int, int, int>, int> edges;
            // Positions are rounded to 1e-4, so vertices that share a place but not an index, for
            // instance to carry different normals, give the same key.
            const auto key = [](Vec3 a, Vec3 b) {
                const auto q = [](float x) { return static_cast<int>(std::lround(x * 1e4f)); };
                return std::make_tuple(q(a.x), q(a.y), q(a.z), q(b.x), q(b.y), q(b.z));
            };
            const auto& idx = m.triangles();
            for (std::size_t t = 0; t + 2 < idx.size(); t += 3) {
                const Vec3 a = v[idx[t]], b = v[idx[t + 1]], c = v[idx[t + 2]];
                // a + b + c is three times the face's centre, and only the sign matters. A face
                // without area gives 0 and fails too.
                EXPECT_GT(Vec3::dot(Vec3::cross(b - a, c - a), a + b + c), 0.0f) << m.name() << " face " << t / 3;
                ++edges[key(a, b)];
                ++edges[key(b, c)];
                ++edges[key(c, a)];
            }
            // A face a, b, c enters the edge a to b, and its neighbour must enter b to a. A count
            // of 2 would mean two faces running the same way along one edge.
            for (const auto& [edge, count] : edges) {
                const auto& [ax, ay, az, bx, by, bz] = edge;
                EXPECT_EQ(count, 1) << m.name();
                EXPECT_EQ(edges.count({bx, by, bz, ax, ay, az}), 1u) << m.name() << ": an open edge";
            }
        }
    }
}

TEST(LevelOfDetail, OtherMeshesAreDrawnAsTheyAre) {
    // A tiny radius with a huge tolerance would allow the coarsest copy, yet the very same pointer
    // has to come back.
    for (const std::string kind : {"cube", "plane", "quad"}) {
        const auto mesh = engine::Mesh::primitive(kind);
        EXPECT_EQ(engine::Mesh::levelOfDetail(mesh, 0.1f, 10.0f), mesh) << kind;
    }
    const auto own = std::make_shared<engine::Mesh>("stroke");
    EXPECT_EQ(engine::Mesh::levelOfDetail(own, 0.1f, 10.0f), own);
}

} // namespace
