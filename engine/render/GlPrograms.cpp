#include "engine/render/GlPrograms.h"

#include <vector>

namespace engine::gl {

const char* shaderPreamble() {
#ifdef __EMSCRIPTEN__
    // WebGL2 has no default float precision in fragment shaders, nor any for shadow samplers.
    return "#version 300 es\n"
           "precision highp float;\n"
           "precision highp int;\n"
           "precision highp sampler2DShadow;\n";
#else
    return "#version 330 core\n";
#endif
}

namespace {

const char* kLitVertex = R"(layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
uniform mat4 uViewProjection;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
out vec3 vNormal;
out vec3 vWorld;
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = uNormalMatrix * aNormal;
    gl_Position = uViewProjection * world;
}
)";

// Faces are lit from whichever side the eye sees, so open and drawn shapes look solid.
const char* kLitFragment = R"(in vec3 vNormal;
in vec3 vWorld;
uniform vec4 uColor;
uniform int uUnlit;
uniform vec3 uLightDir;
uniform vec3 uEye;
out vec4 fragColor;
void main() {
    if (uUnlit == 1 || dot(vNormal, vNormal) < 1e-10) {
        fragColor = uColor;
        return;
    }
    vec3 n = normalize(vNormal);
    if (dot(n, uEye - vWorld) < 0.0) n = -n;
    float diffuse = max(dot(n, uLightDir), 0.0);
    fragColor = vec4(uColor.rgb * (0.45 + 0.55 * diffuse), uColor.a);
}
)";

const char* kColorVertex = R"(layout(location = 0) in vec3 aPosition;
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

const char* kColorFragment = R"(in vec4 vColor;
in vec2 vUv;
uniform int uTextured;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
    float coverage = uTextured == 1 ? texture(uTexture, vUv).r : 1.0;
    fragColor = vec4(vColor.rgb, vColor.a * coverage);
}
)";

GLuint compile(GLenum kind, const char* source, std::string& error) {
    const GLuint shader = api.CreateShader(kind);
    const char* parts[] = {shaderPreamble(), source};
    api.ShaderSource(shader, 2, parts, nullptr);
    api.CompileShader(shader);
    GLint ok = 0;
    api.GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        api.GetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
        std::vector<char> log(static_cast<std::size_t>(length > 1 ? length : 1));
        api.GetShaderInfoLog(shader, static_cast<GLsizei>(log.size()), nullptr, log.data());
        error = std::string("shader does not compile: ") + log.data();
        api.DeleteShader(shader);
        return 0;
    }
    return shader;
}

GLuint link(const char* vertex, const char* fragment, std::string& error) {
    const GLuint vs = compile(GL_VERTEX_SHADER, vertex, error);
    if (!vs) return 0;
    const GLuint fs = compile(GL_FRAGMENT_SHADER, fragment, error);
    if (!fs) {
        api.DeleteShader(vs);
        return 0;
    }
    const GLuint program = api.CreateProgram();
    api.AttachShader(program, vs);
    api.AttachShader(program, fs);
    api.LinkProgram(program);
    api.DeleteShader(vs);
    api.DeleteShader(fs);
    GLint ok = 0;
    api.GetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        std::vector<char> log(1024);
        api.GetProgramInfoLog(program, static_cast<GLsizei>(log.size()), nullptr, log.data());
        error = std::string("shader program does not link: ") + log.data();
        api.DeleteProgram(program);
        return 0;
    }
    return program;
}

} // namespace

bool buildLitProgram(LitProgram& out, std::string& error) {
    out.id = link(kLitVertex, kLitFragment, error);
    if (!out.id) return false;
    out.viewProjection = api.GetUniformLocation(out.id, "uViewProjection");
    out.model = api.GetUniformLocation(out.id, "uModel");
    out.normalMatrix = api.GetUniformLocation(out.id, "uNormalMatrix");
    out.color = api.GetUniformLocation(out.id, "uColor");
    out.unlit = api.GetUniformLocation(out.id, "uUnlit");
    out.lightDir = api.GetUniformLocation(out.id, "uLightDir");
    out.eye = api.GetUniformLocation(out.id, "uEye");
    return true;
}

bool buildColorProgram(ColorProgram& out, std::string& error) {
    out.id = link(kColorVertex, kColorFragment, error);
    if (!out.id) return false;
    out.transform = api.GetUniformLocation(out.id, "uTransform");
    out.textured = api.GetUniformLocation(out.id, "uTextured");
    out.texture = api.GetUniformLocation(out.id, "uTexture");
    return true;
}

} // namespace engine::gl
