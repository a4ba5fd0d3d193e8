#pragma once

#include "engine/mesh/Mesh.h"
#include "engine/render/GlApi.h"

#include <memory>
#include <unordered_map>

namespace engine::gl {

// GPU copies of runtime meshes: positions and normals interleaved, plus indices. A mesh
// is uploaded again when its version changes; copies of meshes that were freed or not
// drawn in a frame are released at the frame's end.
class GpuMeshCache {
public:
    GpuMeshCache() = default;
    GpuMeshCache(const GpuMeshCache&) = delete;
    GpuMeshCache& operator=(const GpuMeshCache&) = delete;
    ~GpuMeshCache();

    // Binds the mesh's vertex array (uploading it first when needed) and returns its index
    // count; 0 for a mesh without triangles (nothing bound).
    GLsizei bind(const std::shared_ptr<Mesh>& mesh);
    void endFrame();

private:
    struct Entry {
        GLuint vao = 0, vbo = 0, ebo = 0;
        GLsizei indexCount = 0;
        std::uint64_t version = 0;
        // The key is an address; this tells a mesh from a later one at the same address.
        std::weak_ptr<Mesh> owner;
        bool used = false;
    };
    static void upload(Entry& e, const Mesh& mesh);
    static void release(Entry& e);

    std::unordered_map<const Mesh*, Entry> entries_;
};

} // namespace engine::gl
