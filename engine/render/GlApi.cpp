/*
 * Fills the table of GL function pointers and reads the context's version through it, so loading
 * has to succeed before the version is asked for.
 */
#include "engine/render/GlApi.h"

namespace engine::gl {

Api api;

bool load(ProcLoader loader, std::string& error) {
#define RAGTAP_GL_LOAD(type, name)                                                  \
    api.name = reinterpret_cast<type>(loader("gl" #name));                          \
    if (!api.name) {                                                                \
        error = "the OpenGL function gl" #name " is missing";                       \
        return false;                                                               \
    }
    // Each entry becomes a lookup and a null check; Viewport, for one, is requested as
    // "glViewport". The first failure returns at once, leaving later entries untouched.
    RAGTAP_GL_FUNCTIONS(RAGTAP_GL_LOAD)
#undef RAGTAP_GL_LOAD
    return true;
}

int contextVersion() {
    GLint major = 0, minor = 0;
    api.GetIntegerv(GL_MAJOR_VERSION, &major);
    api.GetIntegerv(GL_MINOR_VERSION, &minor);
    // Contexts older than 3.0 know neither query and leave both at 0.
    return major * 10 + minor;
}

} // namespace engine::gl
