/*
 * Builds an indexed triangle mesh in two arrays: vertices are appended first, then triangles name
 * them by position, and a triangle with a bad index is dropped whole.
 */
#include "engine/ui/VertexList.h"

#include "engine/core/Log.h"

namespace engine {

void VertexList::addVertex(common::Vec3 position, common::ColorBytes color, common::Vec2 uv0) {
    GraphicVertex v;
    v.position = position;
    v.color = color;
    v.uv0 = uv0;
    vertices_.push_back(v);
}

void VertexList::addTriangle(int a, int b, int c) {
    const int n = vertexCount();
    if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) {
        logWarning("UI triangle (" + std::to_string(a) + ", " + std::to_string(b) + ", " + std::to_string(c) +
                   ") names a vertex that does not exist; " + std::to_string(n) + " vertices");
        return;
    }
    indices_.insert(indices_.end(), {static_cast<std::uint32_t>(a), static_cast<std::uint32_t>(b),
                                     static_cast<std::uint32_t>(c)});
}

void VertexList::addQuad(const GraphicVertex (&corners)[4]) {
    // Taken before the corners are appended, so it is the index of the first: with 8 vertices
    // present, the triangles are 8, 9, 10 and 10, 11, 8.
    const int first = vertexCount();
    for (const GraphicVertex& v : corners) vertices_.push_back(v);
    addTriangle(first, first + 1, first + 2);
    addTriangle(first + 2, first + 3, first);
}

} // namespace engine
