#pragma once

#include "engine/render/GlApi.h"

#include <string>

namespace engine::gl {

// Every shader is written in what GLSL 3.30 core and GLSL ES 3.00 have in common; the
// prefix of its dialect (the version line, and for ES the default precisions) is added
// when it is compiled, in this one place.
enum class ShaderDialect { Glsl330, GlslEs300 };
// The dialect of the contexts this build draws with.
ShaderDialect contextDialect();
const char* shaderPrefix(ShaderDialect dialect);

// Lit, single-colour surfaces, drawn as instances: position at attribute 0, normal at 1;
// per instance from kInstanceLocation on, kLitInstanceVec4s vec4s: the world transform's
// four columns, the normal matrix's three (xyz), the colour, and flags (x: 1 = unlit). The
// main light's shadow map is read from texture unit kShadowUnit.
struct LitProgram {
    GLuint id = 0;
    GLint viewProjection = -1, lightDir = -1, eye = -1;
    GLint shadows = -1, shadowMap = -1, shadowTexel = -1, oneShadowTap = -1, lightViewProjection = -1, normalOffset = -1;
};
inline constexpr GLuint kInstanceLocation = 4;
inline constexpr int kLitInstanceVec4s = 9;
inline constexpr int kShadowUnit = 1;

// Depth as the light sees it, for the shadow map: world position at attribute 0 (as the
// colour program has it).
struct DepthProgram {
    GLuint id = 0;
    GLint lightViewProjection = -1;
};

// Per-vertex colours, optionally times a coverage texture (glyphs): position at 0,
// colour (normalised bytes) at 1, texture coordinates at 2.
struct ColorProgram {
    GLuint id = 0;
    GLint transform = -1, textured = -1, texture = -1;
};

// Each compiles and links, or `error` holds the driver's message.
bool buildLitProgram(LitProgram& out, std::string& error, ShaderDialect dialect = contextDialect());
bool buildDepthProgram(DepthProgram& out, std::string& error, ShaderDialect dialect = contextDialect());
bool buildColorProgram(ColorProgram& out, std::string& error, ShaderDialect dialect = contextDialect());

} // namespace engine::gl
