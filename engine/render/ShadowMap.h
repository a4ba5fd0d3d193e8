#pragma once

#include "engine/render/GlApi.h"
#include "engine/render/GlPrograms.h"
#include "engine/render/Matrix4.h"

#include <string>

namespace engine::gl {

// The depth of the scene as the main light sees it, in a square depth texture that the lit
// program compares against (filtered, four texels a lookup). Private to engine/render.
//
// Usage: begin() binds the map as the target, clears it and puts the depth program in use;
// draw the casters (instances with their world transforms); end() unbinds it. Then bind()
// puts it on its texture unit for the lit pass.
class ShadowMap {
public:
    ShadowMap() = default;
    ShadowMap(const ShadowMap&) = delete;
    ShadowMap& operator=(const ShadowMap&) = delete;
    ~ShadowMap();

    bool init(std::string& error);

    // Texels a side for a 3D view whose longer side is `viewSide` pixels: about one texel
    // a pixel across the view, a power of two in 512..2048.
    static int sideFor(int viewSide);

    // Makes the map `side` texels square (reallocating on a change), binds it as the
    // target and the depth program with `viewProjection`; false when the driver refuses.
    bool begin(int side, const Matrix4& viewProjection);
    void end();

    // Puts the map on texture unit kShadowUnit; unit 0 is left active.
    void bind() const;
    int side() const { return side_; }

private:
    void release();

    DepthProgram program_;
    GLuint texture_ = 0, framebuffer_ = 0;
    int side_ = 0;
};

} // namespace engine::gl
