/*
 * Builds the renderer's three shader programs: lit instanced surfaces, depth as the light sees it,
 * and vertex colours with optional coverage. The GLSL bodies are held as strings without a version
 * line; compile() puts the dialect's prefix in front of them, link() joins a vertex and a fragment
 * stage, and the build functions then look up the uniform locations. A failure travels up as a 0
 * id, with the message left in `error`. The entry points in `api` must be loaded and a context
 * current before any program is built.
 */
#include "engine/render/GlPrograms.h"

#include <vector>

namespace engine::gl {

namespace {

// What every instanced vertex shader starts with: the copy's world transform, its four
// columns at locations 4-7.
const char* kInstanceTransform = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 4) in vec4 aModel0;
layout(location = 5) in vec4 aModel1;
layout(location = 6) in vec4 aModel2;
layout(location = 7) in vec4 aModel3;
mat4 instanceModel() { return mat4(aModel0, aModel1, aModel2, aModel3); }
)";

// Per copy drawn, after its world transform: the matrix that carries its normals (8-10)
// and its colour (11); location 12 holds 1 in x for an unlit surface.
const char* kLitVertex = R"(
layout(location = 1) in vec3 aNormal;
layout(location = 8) in vec4 aNormal0;
layout(location = 9) in vec4 aNormal1;
layout(location = 10) in vec4 aNormal2;
layout(location = 11) in vec4 aColor;
layout(location = 12) in vec4 aFlags;
uniform mat4 uViewProjection;
uniform mat4 uLightViewProjection;
uniform vec3 uLightDir;
uniform float uNormalOffset;
out vec3 vNormal;
out vec3 vWorld;
out vec3 vShadow;
flat out vec4 vColor;
flat out float vUnlit;
void main() {
    vec4 world = instanceModel() * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = mat3(aNormal0.xyz, aNormal1.xyz, aNormal2.xyz) * aNormal;
    vColor = aColor;
    vUnlit = aFlags.x;
    // The shadow map is read a little off the surface, on the side the light comes from,
    // so that no surface shadows itself where its own depth was stored.
    vec3 n = dot(vNormal, vNormal) > 1e-10 ? normalize(vNormal) : vec3(0.0);
    if (dot(n, uLightDir) < 0.0) n = -n;
    vShadow = (uLightViewProjection * vec4(vWorld + n * uNormalOffset, 1.0)).xyz * 0.5 + 0.5;
    gl_Position = uViewProjection * world;
}
)";

// Faces are lit from whichever side the eye sees, so open and drawn shapes look solid.
// A shadow takes away the direct light and leaves the ambient part.
const char* kLitFragment = R"(
in vec3 vNormal;
in vec3 vWorld;
in vec3 vShadow;
flat in vec4 vColor;
flat in float vUnlit;
uniform vec3 uLightDir;
uniform vec3 uEye;
uniform int uShadows;
uniform highp sampler2DShadow uShadowMap;
uniform vec2 uShadowTexel;
uniform int uOneShadowTap;
out vec4 fragColor;

// 1 where the light reaches, 0 in full shadow. Each tap compares four texels, so one tap
// softens the edge over a texel, four taps over about two. Outside the map nothing is
// shadowed.
float lightReaching() {
    if (uShadows == 0 || any(lessThan(vShadow, vec3(0.0))) || any(greaterThan(vShadow, vec3(1.0)))) return 1.0;
    if (uOneShadowTap == 1) return texture(uShadowMap, vShadow);
    vec2 d = uShadowTexel * 0.5;
    float sum = texture(uShadowMap, vec3(vShadow.xy + vec2(-d.x, -d.y), vShadow.z));
    sum += texture(uShadowMap, vec3(vShadow.xy + vec2(d.x, -d.y), vShadow.z));
    sum += texture(uShadowMap, vec3(vShadow.xy + vec2(-d.x, d.y), vShadow.z));
    sum += texture(uShadowMap, vec3(vShadow.xy + vec2(d.x, d.y), vShadow.z));
    return sum * 0.25;
}

void main() {
    if (vUnlit > 0.5 || dot(vNormal, vNormal) < 1e-10) {
        fragColor = vColor;
        return;
    }
    vec3 n = normalize(vNormal);
    if (dot(n, uEye - vWorld) < 0.0) n = -n;
    float diffuse = max(dot(n, uLightDir), 0.0);
    if (diffuse > 0.0) diffuse *= lightReaching();
    fragColor = vec4(vColor.rgb * (0.45 + 0.55 * diffuse), vColor.a);
}
)";

// The lit vertex shader applies the matrix of the same name and then `* 0.5 + 0.5`, which repeats
// what the default depth range does to this output: a z of 0.2 is stored as 0.6 and compared as
// 0.6. It never divides by w, so the matrix must leave w at 1, and both programs need the same
// matrix for the depths to agree.
const char* kDepthVertex = R"(
layout(location = 0) in vec3 aPosition;
uniform mat4 uLightViewProjection;
void main() {
    gl_Position = uLightViewProjection * vec4(aPosition, 1.0);
}
)";

// Only the depth is written.
const char* kDepthFragment = R"(
void main() {
}
)";

// Location 1 is a colour here but a normal in the lit program, so a vertex array laid out for one
// does not suit the other.
const char* kColorVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec2 aUv;
uniform mat4 uTransform;
out vec4 vColor;
out vec2 vUv;
void main() {
    vColor = aColor;
    vUv = aUv;
    gl_Position = uTransform * vec4(aPosition, 1.0);
}
)";

const char* kColorFragment = R"(
in vec4 vColor;
in vec2 vUv;
uniform int uTextured;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
    float coverage = uTextured == 1 ? texture(uTexture, vUv).r : 1.0;
    fragColor = vec4(vColor.rgb, vColor.a * coverage);
}
)";

// `head` goes between the dialect's prefix and `source` ("" for none).
GLuint compile(GLenum kind, const char* head, const char* source, ShaderDialect dialect, std::string& error) {
    // From here on the shader is owned by this function until it is returned; a caller that gets 0
    // has nothing to delete.
    const GLuint shader = api.CreateShader(kind);
    // The order matters: GLSL accepts the version line only ahead of all other code, and the ES
    // precisions must come before the declarations that rely on them.
    const char* parts[] = {shaderPrefix(dialect), head, source};
    // Null lengths tell GL that each part ends at its zero byte. GL copies the text, so the array
    // may go out of scope.
    api.ShaderSource(shader, 3, parts, nullptr);
    api.CompileShader(shader);
    GLint ok = 0;
    api.GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        api.GetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
        // The reported length counts the terminator and is 0 when there is no log. At least one
        // zeroed byte is kept, so the text appended below is always terminated.
        std::vector<char> log(static_cast<std::size_t>(length > 1 ? length : 1));
        api.GetShaderInfoLog(shader, static_cast<GLsizei>(log.size()), nullptr, log.data());
        error = std::string("shader does not compile: ") + log.data();
        api.DeleteShader(shader);
        return 0;
    }
    return shader;
}

// Returns a program the caller owns, or 0 with `error` set by whichever stage or step failed
// first. Only the vertex stage takes a head; the fragment stage passes an empty one.
GLuint link(const char* vertexHead, const char* vertex, const char* fragment, ShaderDialect dialect,
            std::string& error) {
    const GLuint vs = compile(GL_VERTEX_SHADER, vertexHead, vertex, dialect, error);
    if (!vs) return 0;
    const GLuint fs = compile(GL_FRAGMENT_SHADER, "", fragment, dialect, error);
    if (!fs) {
        // The vertex shader already exists at this point and would leak if only the fragment stage
        // failed.
        api.DeleteShader(vs);
        return 0;
    }
    const GLuint program = api.CreateProgram();
    api.AttachShader(program, vs);
    api.AttachShader(program, fs);
    api.LinkProgram(program);
    // Deleting an attached shader only marks it; GL frees it along with the program. So the
    // program id is all that has to be kept, whether linking worked or not.
    api.DeleteShader(vs);
    api.DeleteShader(fs);
    GLint ok = 0;
    api.GetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        // The buffer starts zeroed, so the text is terminated even if the driver writes nothing. A
        // message longer than 1023 characters is cut.
        std::vector<char> log(1024);
        api.GetProgramInfoLog(program, static_cast<GLsizei>(log.size()), nullptr, log.data());
        error = std::string("shader program does not link: ") + log.data();
        api.DeleteProgram(program);
        return 0;
    }
    return program;
}

} // namespace

// Settled at build time: WebGL 2 takes GLSL ES 3.00, while a desktop 3.3 core context takes GLSL
// 3.30.
ShaderDialect contextDialect() {
#ifdef __EMSCRIPTEN__
    return ShaderDialect::GlslEs300;
#else
    return ShaderDialect::Glsl330;
#endif
}

// Returns string literals, so the pointer stays valid and needs no freeing.
const char* shaderPrefix(ShaderDialect dialect) {
    switch (dialect) {
    case ShaderDialect::Glsl330: return "#version 330 core\n";
    case ShaderDialect::GlslEs300:
        // ES fragment shaders have no default float precision, and no shader has one for
        // shadow samplers.
        return "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision highp sampler2DShadow;\n";
    }
    // Both dialects return above. One added without a case would end up here and compile without a
    // version line.
    return "";
}

// On failure `out.id` is 0 and the locations keep the values they had, so check the result before
// using them.
bool buildLitProgram(LitProgram& out, std::string& error, ShaderDialect dialect) {
    out.id = link(kInstanceTransform, kLitVertex, kLitFragment, dialect, error);
    if (!out.id) return false;
    // The names must match the GLSL text exactly. A misspelt or optimised-out uniform yields -1,
    // which GL silently ignores when it is set.
    out.viewProjection = api.GetUniformLocation(out.id, "uViewProjection");
    out.lightDir = api.GetUniformLocation(out.id, "uLightDir");
    out.eye = api.GetUniformLocation(out.id, "uEye");
    out.shadows = api.GetUniformLocation(out.id, "uShadows");
    // Samplers start on texture unit 0, so the drawing code has to set this one to kShadowUnit.
    out.shadowMap = api.GetUniformLocation(out.id, "uShadowMap");
    out.shadowTexel = api.GetUniformLocation(out.id, "uShadowTexel");
    out.oneShadowTap = api.GetUniformLocation(out.id, "uOneShadowTap");
    out.lightViewProjection = api.GetUniformLocation(out.id, "uLightViewProjection");
    out.normalOffset = api.GetUniformLocation(out.id, "uNormalOffset");
    return true;
}

bool buildDepthProgram(DepthProgram& out, std::string& error, ShaderDialect dialect) {
    out.id = link("", kDepthVertex, kDepthFragment, dialect, error);
    if (!out.id) return false;
    out.lightViewProjection = api.GetUniformLocation(out.id, "uLightViewProjection");
    return true;
}

bool buildColorProgram(ColorProgram& out, std::string& error, ShaderDialect dialect) {
    out.id = link("", kColorVertex, kColorFragment, dialect, error);
    if (!out.id) return false;
    out.transform = api.GetUniformLocation(out.id, "uTransform");
    out.textured = api.GetUniformLocation(out.id, "uTextured");
    out.texture = api.GetUniformLocation(out.id, "uTexture");
    return true;
}

} // namespace engine::gl
