/*
 * Checks how a Mesh takes in vertices and triangles, by copying setters or by exchanging buffers
 * with the caller, and what it derives from them: normals, bounds and tangents. The tests share
 * one unit square in the plane y = 0.
 */
#include "engine/mesh/Mesh.h"

#include <gtest/gtest.h>

using common::Vec3;

namespace {

std::vector<Vec3> square() { return {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}}; }

TEST(Mesh, TrianglesNamingMissingVerticesAreDroppedWholeByBothSetters) {
    // Read in threes with four vertices: 0 2 1 stays, 0 3 9 goes because there is no vertex 9, 0 3
    // 2 stays, and the lone 1 at the end makes no triangle.
    const std::vector<std::uint32_t> faulty = {0, 2, 1, 0, 3, 9, 0, 3, 2, 1};
    engine::Mesh set;
    set.setVertices(square());
    set.setTriangles(faulty);
    EXPECT_EQ(set.triangles(), (std::vector<std::uint32_t>{0, 2, 1, 0, 3, 2}));

    engine::Mesh exchanged;
    std::vector<Vec3> v = square();
    exchanged.exchangeVertices(v);
    std::vector<std::uint32_t> idx = faulty;
    exchanged.exchangeTriangles(idx);
    EXPECT_EQ(exchanged.triangles(), set.triangles());
}

TEST(Mesh, ExchangeHandsBackTheOldBuffersAndKeepsTheResult) {
    engine::Mesh m;
    std::vector<Vec3> v = square();
    std::vector<std::uint32_t> idx = {0, 2, 1, 0, 3, 2};
    m.exchangeVertices(v);
    m.exchangeTriangles(idx);
    m.recalculateNormals();
    m.recalculateBounds();
    EXPECT_TRUE(v.empty());
    EXPECT_TRUE(idx.empty());
    ASSERT_EQ(m.normals().size(), 4u);
    for (const Vec3& n : m.normals()) EXPECT_NEAR(n.y, 1.0f, 1e-6f); // (b-a) x (c-a) points up
    EXPECT_EQ(m.bounds().max, Vec3(1, 0, 1));

    // A rebuild gets the first buffer back, cleared but with its room kept.
    const Vec3* first = m.vertices().data();
    m.clear();
    std::vector<Vec3> again = square();
    m.exchangeVertices(again);
    // The same address proves that the buffer was handed back and not allocated anew.
    EXPECT_EQ(again.data(), first);
    EXPECT_TRUE(again.empty());
}

TEST(Mesh, TangentsFollowTheTextureDirectionWhenRead) {
    engine::Mesh m;
    m.setVertices(square());
    // u grows with x, so the tangents must point along +x.
    m.setUVs({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    m.setTriangles({0, 2, 1, 0, 3, 2});
    m.recalculateTangents();
    ASSERT_EQ(m.tangents().size(), 4u);
    for (const Vec3& t : m.tangents()) EXPECT_NEAR(t.x, 1.0f, 1e-6f);
}

} // namespace
