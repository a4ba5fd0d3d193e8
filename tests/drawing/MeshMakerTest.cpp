/*
 * Feeds lists of points to a MeshMaker in a small scene loaded from JSON and checks the mesh, the
 * anchor nodes and the copies that result. A test takes its builder from the fixture or loads its
 * own scene, calls SetPositions, then reads the shape back from the MeshHolder on the builder's
 * node. The hand-written corners follow one rule: four vertices per point, at plus or minus upside
 * * size.y / 3 and plus or minus side * size.x / 10, where side is upside x direction. The nodes
 * nest as StartPoint, builder, EndPoint, so mounting or copying the start anchor carries the whole
 * shape.
 */
#include "drawing/MeshMaker.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/mesh/MeshHolder.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "render/TestScene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <utility>
#include <vector>

namespace {

using common::Vec3;
using penloom::MeshMaker;
using testing_support::frame;
using testing_support::loadScene;

void expectNear(Vec3 got, Vec3 want, const char* what) {
    EXPECT_NEAR(got.x, want.x, 1e-5f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-5f) << what;
    EXPECT_NEAR(got.z, want.z, 1e-5f) << what;
}

class MeshMakerTest : public ::testing::Test {
protected:
    // A builder at the world origin, as the captures place it.
    MeshMaker& builder(const char* fields = R"("upside": [0, 1, 0])") {
        // The fields are spliced in as raw JSON members, so they must be well-formed without a
        // trailing comma. Passing any replaces the default argument, and upside then falls back to
        // the component's own value unless it is given again. With drawOnStart false there is no
        // mesh until the test asks for one.
        loadScene(rt, std::string(R"({"nodes": [{"name": "Maker", "components": [{"type": "MeshMaker", "drawOnStart": false, )") +
                          fields + "}]}]}");
        frame(rt);
        return *rt.scene()->find("Maker")->getComponent<MeshMaker>();
    }
    // Null means that no shape has been built yet, so a test that expects one should assert this
    // before reading through it.
    static const engine::Mesh* meshOf(const MeshMaker& m) {
        const auto* filter = m.node().getComponent<engine::MeshHolder>();
        return filter ? filter->mesh.get() : nullptr;
    }
    int countNamed(const char* name) {
        int n = 0;
        // Starts from the roots because building a shape puts the builder under its start anchor
        // and the end anchor under the builder.
        for (engine::Node* root : rt.scene()->roots())
            root->walk(true, [&](const engine::Node& node) {
                n += node.name() == name;
                return true;
            });
        return n;
    }

    engine::Runtime rt;
};

// Each directed edge of a closed, consistently wound surface is used once, and its reverse once.
bool isClosed(const std::vector<std::uint32_t>& idx) {
    // Keyed by vertex index, not position, so this works only where faces share their vertices.
    // Triangles 3,0,2 and 1,2,0 meet along one edge, seen as 0 to 2 in the first and 2 to 0 in the
    // second; a flipped triangle would give the same direction twice.
    std::map<std::pair<std::uint32_t, std::uint32_t>, int> edges;
    // Adding 2 to t, instead of subtracting it from the unsigned size, keeps an empty list from
    // wrapping round to a huge limit.
    for (std::size_t t = 0; t + 2 < idx.size(); t += 3)
        for (int k = 0; k < 3; ++k) ++edges[{idx[t + k], idx[t + (k + 1) % 3]}];
    // The reverse is looked up with count, since the subscript operator would insert the missing
    // edge into the map being walked. An empty index list passes, so the callers check the
    // triangle count or the exact indices as well.
    for (const auto& [edge, count] : edges)
        if (count != 1 || edges.count({edge.second, edge.first}) == 0) return false;
    return true;
}

TEST_F(MeshMakerTest, TwoPointsMakeAClosedOutwardTubeWithItsAnchors) {
    MeshMaker& m = builder();
    m.SetPositions({{0, 0, 0}, {1, 0, 0}});
    const engine::Mesh* mesh = meshOf(m);
    ASSERT_NE(mesh, nullptr);

    const float third = 1.0f / 3.0f;
    // Here side is (0, 1, 0) x (1, 0, 0) = (0, 0, -1), which puts corners 0 and 1 at z = -0.1 and
    // corners 2 and 3 at +0.1. The second ring repeats the first at x = 1.
    const Vec3 want[8] = {{0, third, -0.1f}, {0, -third, -0.1f}, {0, -third, 0.1f}, {0, third, 0.1f},
                          {1, third, -0.1f}, {1, -third, -0.1f}, {1, -third, 0.1f}, {1, third, 0.1f}};
    ASSERT_EQ(mesh->vertices().size(), 8u);
    for (int i = 0; i < 8; ++i) expectNear(mesh->vertices()[i], want[i], "vertex");
    const std::vector<common::Vec2> uvs = {{0, 1}, {1, 1}, {1, 0}, {0, 0}, {0, 1}, {1, 1}, {1, 0}, {0, 0}};
    EXPECT_EQ(mesh->uvs(), uvs);
    // Two triangles for the start cap, two for the end cap, then eight for the four sides: 36
    // indices. The order is compared too, not just the set of faces.
    const std::vector<std::uint32_t> indices = {3, 0, 2, 1, 2, 0, 4, 6, 5, 6, 4, 7, 5, 1, 4, 0, 4, 1,
                                                3, 4, 0, 4, 3, 7, 3, 6, 7, 6, 3, 2, 6, 2, 5, 2, 1, 5};
    EXPECT_EQ(mesh->triangles(), indices);
    EXPECT_TRUE(isClosed(mesh->triangles()));
    EXPECT_EQ(mesh->normals().size(), 8u);
    expectNear(mesh->bounds().max, {1, third, 0.1f}, "bounds");

    // Every face's (b - a) x (c - a) points out of the tube: away from the x axis on the
    // sides, along -x and +x on the caps.
    const auto& v = mesh->vertices();
    const auto& idx = mesh->triangles();
    for (std::size_t t = 0; t < idx.size(); t += 3) {
        const Vec3 a = v[idx[t]], b = v[idx[t + 1]], c = v[idx[t + 2]];
        const Vec3 normal = Vec3::cross(b - a, c - a);
        // The tube runs along x, so only a cap has all three corners at the same x.
        const bool cap = a.x == b.x && b.x == c.x;
        const Vec3 centre = (a + b + c) / 3.0f;
        // For a side, the face centre without its x part is the direction away from the axis. The
        // dot product needs only its sign, so neither vector is normalised.
        const Vec3 outward = cap ? Vec3{a.x < 0.5f ? -1.0f : 1.0f, 0, 0} : Vec3{0, centre.y, centre.z};
        EXPECT_GT(Vec3::dot(normal, outward), 0.0f) << "triangle " << t / 3;
    }

    engine::Node* start = m.GetStartPoint();
    engine::Node* end = m.GetEndPoint();
    ASSERT_TRUE(start && end);
    EXPECT_EQ(start->name(), "StartPoint");
    EXPECT_EQ(end->name(), "EndPoint");
    expectNear(start->position(), {0, 0, 0}, "start");
    expectNear(end->position(), {1, 0, 0}, "end");
    expectNear(end->forward(), {1, 0, 0}, "end looks along the last segment");
    // The anchor is the parent, not the child: whoever moves the leg moves the start anchor.
    EXPECT_EQ(m.node().parent(), start);
    EXPECT_EQ(end->parent(), &m.node());
}

TEST_F(MeshMakerTest, TheDefaultUpsideShearsTheTubeButKeepsItClosed) {
    MeshMaker& m = builder(R"("size": [1, 1])");
    m.SetPositions({{0, 0, 0}, {1, 0, 0}, {2, 0, 1}});
    const engine::Mesh* mesh = meshOf(m);
    // side = (1, 1, 1) x (1, 0, 0) = (0, 1, -1), not normalised.
    expectNear(mesh->vertices()[0], Vec3{0, 0.1f, -0.1f} + Vec3{1, 1, 1} / 3.0f, "corner 0");
    EXPECT_EQ(mesh->vertices().size(), 12u);
    // The caps take 12 indices whatever the length and each segment adds 24, so three points give
    // 60.
    EXPECT_EQ(mesh->triangles().size(), 12u + 24u * 2u);
    EXPECT_TRUE(isClosed(mesh->triangles()));
}

// The builder works out normals and bounds as it goes, and keeps the triangles while the
// point count stays: the result must be what a fresh pass over the finished mesh gives.
TEST_F(MeshMakerTest, RebuiltNormalsBoundsAndTrianglesAreWhatAPassOverTheMeshGives) {
    MeshMaker& m = builder(R"("size": [1.3, 0.7])");
    auto wave = [](int count, float phase) {
        std::vector<Vec3> points;
        for (int i = 0; i < count; ++i) {
            const float t = static_cast<float>(i) * 0.3f;
            points.push_back({t, 0.2f * std::sin(t + phase), std::cos(2.0f * t + phase)});
        }
        points.push_back(points.back()); // a last segment of no length
        return points;
    };
    // Three runs of nine change the shape but not the count; five and twelve then make the kept
    // triangles shrink and grow. With the doubled last point, nine means ten points, 40 vertices
    // and 228 indices.
    for (const auto& [count, phase] : std::vector<std::pair<int, float>>{{9, 0.0f}, {9, 1.0f}, {9, 2.5f}, {5, 0.5f}, {12, 0.0f}}) {
        SCOPED_TRACE(testing::Message() << count << " points, phase " << phase);
        m.SetPositions(wave(count, phase));
        m.SetPositions(wave(count, phase)); // once more: the triangles are kept
        const engine::Mesh& built = *meshOf(m);
        const std::size_t points = static_cast<std::size_t>(count) + 1;
        ASSERT_EQ(built.vertices().size(), 4 * points);
        EXPECT_EQ(built.triangles().size(), 12 + 24 * (points - 1));
        EXPECT_TRUE(isClosed(built.triangles()));
        engine::Mesh fresh;
        fresh.setVertices(built.vertices());
        fresh.setTriangles(built.triangles());
        fresh.recalculateNormals();
        fresh.recalculateBounds();
        // Compared exactly, without a tolerance, so even summing the face normals in another order
        // may fail here.
        EXPECT_EQ(built.normals(), fresh.normals()) << "the same normals to the last bit";
        EXPECT_EQ(built.bounds().min, fresh.bounds().min);
        EXPECT_EQ(built.bounds().max, fresh.bounds().max);
        ASSERT_EQ(built.tangents().size(), built.vertices().size());
        EXPECT_NEAR(built.tangents()[0].length(), 1.0f, 1e-5f);
    }
}

TEST_F(MeshMakerTest, SizeAndOffsetShapeTheCrossSection) {
    // The length of upside counts as well as its direction: across is 2 * 2 / 10 = 0.4 and up is 2
    // * 0.5 / 3 = 1/3. The offset then moves the corner from z = 0 to 5.
    MeshMaker& m = builder(R"("upside": [0, 2, 0], "size": [2, 0.5], "offset": [0, 0, 5])");
    m.SetPositions({{0, 0, 0}, {0, 0, 1}});
    // dir +z, side = (0, 2, 0) x (0, 0, 1) = (2, 0, 0): 0.4 across, 1/3 up.
    expectNear(meshOf(m)->vertices()[0], {0.4f, 1.0f / 3.0f, 5}, "corner 0");
    expectNear(meshOf(m)->vertices()[2], {-0.4f, -1.0f / 3.0f, 5}, "corner 2");
}

TEST_F(MeshMakerTest, TooFewPointsPlaceTheAnchorsAndKeepTheMesh) {
    MeshMaker& m = builder();
    // Even an empty list creates the anchors and a mesh holder, which is why the mesh can be read
    // without a null check below.
    m.SetPositions({});
    expectNear(m.GetStartPoint()->position(), {0, 0, 0}, "start, no points");
    expectNear(m.GetEndPoint()->position(), {0, 0, 0}, "end, no points");
    EXPECT_TRUE(meshOf(m)->triangles().empty());

    m.SetPositions({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
    // A copy, not a reference, so that a rebuild could not change both sides of the comparison.
    const auto before = meshOf(m)->vertices();
    m.SetPositions({{4, 0, 0}});
    expectNear(m.GetStartPoint()->position(), {4, 0, 0}, "start follows the one point");
    expectNear(m.GetEndPoint()->position(), {2, 0, 0}, "end stays");
    EXPECT_EQ(meshOf(m)->vertices(), before);
    // The shape hangs from the anchor, which moved without moving it.
    expectNear(m.node().position(), {0, 0, 0}, "builder");
}

TEST_F(MeshMakerTest, SetPositionChangesOnlyAPointThatExists) {
    struct Case {
        std::int32_t index;
        bool changes;
    } cases[] = {{1, true}, {0, true}, {2, false}, {-1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        // Each case loads the scene afresh, so a rejected index is judged against untouched
        // points.
        MeshMaker& m = builder();
        m.SetPositions({{0, 0, 0}, {1, 0, 0}});
        const auto version = meshOf(m)->version();
        engine::LogCapture log;
        // With two points, index 2 is the first one past the end. A rejected index logs once and
        // leaves the points alone, yet the mesh version still goes up.
        m.SetPosition(c.index, {5, 5, 5});
        EXPECT_EQ(log.count("The index passed does not exist"), c.changes ? 0 : 1);
        const bool moved = m.positions[0] == Vec3{5, 5, 5} || m.positions[1] == Vec3{5, 5, 5};
        EXPECT_EQ(moved, c.changes);
        EXPECT_GT(meshOf(m)->version(), version) << "rebuilt either way";
    }
}

TEST_F(MeshMakerTest, AnchorsAreMadeOnRequestAndAgainWhenDestroyed) {
    MeshMaker& m = builder();
    EXPECT_EQ(meshOf(m), nullptr);
    // Asking for one anchor makes both, before any points are given.
    ASSERT_NE(m.GetStartPoint(), nullptr);
    EXPECT_EQ(countNamed("StartPoint"), 1);
    EXPECT_EQ(countNamed("EndPoint"), 1);

    m.SetPositions({{0, 0, 0}, {0, 0, 1}});
    rt.scene()->destroy(m.GetEndPoint());
    // No frame runs between the destroy and this call, so the builder has to notice the lost
    // anchor at once.
    m.SetPositions({{0, 0, 0}, {0, 0, 2}});
    engine::Node* end = m.GetEndPoint();
    ASSERT_NE(end, nullptr);
    expectNear(end->position(), {0, 0, 2}, "new end");
    frame(rt);
    EXPECT_EQ(countNamed("EndPoint"), 1);
}

// A built builder mounted on a pivot by its start anchor, and a copy of that anchor with
// everything under it mounted on a second pivot, as the drawn legs do.
TEST_F(MeshMakerTest, ACopyOfABuiltBuilderStaysUnderItsPivotAndShowsTheShape) {
    loadScene(rt, R"({"nodes": [{"name": "PivotL", "position": [-3, 2, 0]}, {"name": "PivotR", "position": [3, 2, 0]},
                                {"name": "Maker", "components": [{"type": "MeshMaker", "upside": [0, 1, 0]}]}]})");
    auto& m = *rt.scene()->find("Maker")->getComponent<MeshMaker>();
    // Built in the frame that made it, before its start hook.
    m.SetPositions({{0, 0, 0}, {0, 0, 1}, {1, 0, 2}});
    engine::Node* left = m.GetStartPoint();
    // The start anchor is the top of the shape, so copying it brings the builder and the end
    // anchor along.
    engine::Node* right = rt.scene()->instantiate(*left);
    const common::Quat mount = common::Quat::euler(90, 90, 0);
    for (auto [leg, pivot] : {std::pair{left, "PivotL"}, std::pair{right, "PivotR"}}) {
        leg->setParent(rt.scene()->find(pivot));
        leg->setLocalPosition({});
        leg->setLocalRotation(mount);
    }
    // Gives the start hooks time to run on both builders; they must neither move the mounted legs
    // nor add further anchors.
    for (int i = 0; i < 3; ++i) frame(rt);

    engine::Node* copyBuilder = right->findChild("Maker");
    ASSERT_NE(copyBuilder, nullptr);
    auto& copy = *copyBuilder->getComponent<MeshMaker>();
    for (engine::Node* leg : {left, right}) {
        EXPECT_EQ(leg->localPosition(), Vec3{});
        // A quaternion and its negative are the same rotation, hence the absolute value.
        EXPECT_NEAR(std::abs(common::Quat::dot(leg->localRotation(), mount)), 1.0f, 1e-5f);
    }
    // The copy's references must lead to its own anchors; if they still led to the original's,
    // drawing on one leg would move the other.
    EXPECT_EQ(copy.GetStartPoint(), right);
    EXPECT_EQ(copy.GetEndPoint(), copyBuilder->findChild("EndPoint"));
    EXPECT_EQ(countNamed("StartPoint"), 2);
    EXPECT_EQ(countNamed("EndPoint"), 2);
    ASSERT_NE(meshOf(copy), nullptr);
    EXPECT_NE(meshOf(copy), meshOf(m)) << "a mesh of its own";
    EXPECT_EQ(meshOf(copy)->vertices(), meshOf(m)->vertices());
    EXPECT_EQ(meshOf(copy)->triangles(), meshOf(m)->triangles());
    // The copied holder is reused; a second one beside it would fail here.
    EXPECT_EQ(copyBuilder->getComponents<engine::MeshHolder>().size(), 1u);
}

} // namespace
