/*
 * Keeps one vertex array with its two buffers for each mesh drawn, keyed by the mesh's address.
 * bind() creates or refreshes the copy and marks it used; endFrame() drops what was not marked and
 * clears the marks for the next frame. The context must be current for these calls and for the
 * destructor, since all of them may reach GL.
 */
#include "engine/render/GpuMeshCache.h"

#include <vector>

namespace engine::gl {

GpuMeshCache::~GpuMeshCache() {
    for (auto& [mesh, e] : entries_) release(e);
}

GLsizei GpuMeshCache::bind(const std::shared_ptr<Mesh>& mesh) {
    if (!mesh || mesh->triangles().empty()) return 0;
    auto [it, fresh] = entries_.try_emplace(mesh.get());
    Entry& e = it->second;
    // If a mesh was freed and another allocated at its address, lock() gives null or a different
    // owner, and the old entry is not mistaken for the new mesh's.
    const bool sameMesh = !fresh && e.owner.lock() == mesh;
    if (!sameMesh || e.version != mesh->version()) {
        if (!sameMesh) {
            // Must come before the owner is set, because release() resets the whole entry.
            release(e);
            e.owner = mesh;
        }
        upload(e, *mesh);
    }
    e.used = true;
    api.BindVertexArray(e.vao);
    return e.indexCount;
}

void GpuMeshCache::upload(Entry& e, const Mesh& mesh) {
    if (!e.vao) {
        api.GenVertexArrays(1, &e.vao);
        api.GenBuffers(1, &e.vbo);
        api.GenBuffers(1, &e.ebo);
    }
    const auto& positions = mesh.vertices();
    const auto& normals = mesh.normals();
    const bool hasNormals = normals.size() == positions.size();
    std::vector<float> data;
    data.reserve(positions.size() * 6);
    for (std::size_t i = 0; i < positions.size(); ++i) {
        // A mesh without normals gets zero normals, which the shader draws unshaded.
        const common::Vec3 n = hasNormals ? normals[i] : common::Vec3{};
        data.insert(data.end(), {positions[i].x, positions[i].y, positions[i].z, n.x, n.y, n.z});
    }
    // The vertex array is bound first because it records the index buffer binding and the
    // attribute pointers made below.
    api.BindVertexArray(e.vao);
    api.BindBuffer(GL_ARRAY_BUFFER, e.vbo);
    api.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(), GL_STATIC_DRAW);
    api.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, e.ebo);
    api.BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.triangles().size() * sizeof(std::uint32_t)),
                   mesh.triangles().data(), GL_STATIC_DRAW);
    // Six floats a vertex make 24 bytes, with the normal starting at byte 12.
    constexpr GLsizei stride = 6 * sizeof(float);
    api.EnableVertexAttribArray(0);
    api.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    api.EnableVertexAttribArray(1);
    api.VertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(3 * sizeof(float)));
    e.indexCount = static_cast<GLsizei>(mesh.triangles().size());
    e.version = mesh.version();
}

void GpuMeshCache::release(Entry& e) {
    if (!e.vao) return;
    api.DeleteVertexArrays(1, &e.vao);
    api.DeleteBuffers(1, &e.vbo);
    api.DeleteBuffers(1, &e.ebo);
    e = {};
}

// Belongs after the frame's last bind(); called twice in a row, it would empty the cache.
void GpuMeshCache::endFrame() {
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (!it->second.used || it->second.owner.expired()) {
            release(it->second);
            it = entries_.erase(it);
        } else {
            it->second.used = false;
            ++it;
        }
    }
}

} // namespace engine::gl
