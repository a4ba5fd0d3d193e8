#pragma once

#include "engine/render/GlApi.h"

#include <string>

namespace engine::gl {

// Lit, single-colour surfaces: position at attribute 0, normal at 1.
struct LitProgram {
    GLuint id = 0;
    GLint viewProjection = -1, model = -1, normalMatrix = -1, color = -1, unlit = -1, lightDir = -1, eye = -1;
};

// Per-vertex colours, optionally times a coverage texture (glyphs): position at 0,
// colour (normalised bytes) at 1, texture coordinates at 2.
struct ColorProgram {
    GLuint id = 0;
    GLint transform = -1, textured = -1, texture = -1;
};

// The first lines of every shader: the GLSL version and, where the language wants them,
// default precisions. Shader sources start after it, so that one source serves GLSL 3.30
// core on the desktop and GLSL ES 3.00 in the browser.
const char* shaderPreamble();

// Both compile and link, or `error` holds the driver's message.
bool buildLitProgram(LitProgram& out, std::string& error);
bool buildColorProgram(ColorProgram& out, std::string& error);

} // namespace engine::gl
