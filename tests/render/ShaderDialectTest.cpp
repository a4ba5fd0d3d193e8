// The renderer's shaders are written once for the desktop's GLSL 3.30 and the browser's
// GLSL ES 3.00. The desktop driver here also compiles ES 3.00, so both are checked on it.

#include "engine/render/GlPrograms.h"
#include "render/OffscreenGl.h"

#include <gtest/gtest.h>

namespace {

using engine::gl::ShaderDialect;

TEST(ShaderDialects, EveryProgramCompilesAndLinksInBoth) {
    testing_support::offscreenRenderer(); // makes the context current
    for (const ShaderDialect dialect : {ShaderDialect::Glsl330, ShaderDialect::GlslEs300}) {
        SCOPED_TRACE(engine::gl::shaderPrefix(dialect));
        std::string error;
        engine::gl::LitProgram lit;
        engine::gl::DepthProgram depth;
        engine::gl::ColorProgram color;
        EXPECT_TRUE(engine::gl::buildLitProgram(lit, error, dialect)) << error;
        EXPECT_TRUE(engine::gl::buildDepthProgram(depth, error, dialect)) << error;
        EXPECT_TRUE(engine::gl::buildColorProgram(color, error, dialect)) << error;
        // Every uniform the drawers set is there (a misspelt one would be -1 and silently ignored).
        for (const GLint location : {lit.viewProjection, lit.lightDir, lit.eye, lit.shadows, lit.shadowMap,
                                     lit.shadowTexel, lit.lightViewProjection, lit.normalOffset,
                                     depth.lightViewProjection, color.transform, color.textured, color.texture})
            EXPECT_GE(location, 0);
        for (const GLuint id : {lit.id, depth.id, color.id})
            if (id) engine::gl::api.DeleteProgram(id);
    }
}

} // namespace
