/*
 * Creates an OpenGL 3.3 core context through EGL with no window. create() opens a display, picks a
 * configuration, makes the context and makes it current, trying no surface first and a pbuffer
 * second. Each failing step sets `error` and returns null, and the destructor undoes whatever had
 * been made by then. Any GL objects should be deleted before this object goes, as they need its
 * context.
 */
#include "engine/render/HeadlessGl.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

namespace engine {

// Defined here so that the header does not pull in the EGL headers. The defaults mean "not made",
// which the destructor relies on.
struct HeadlessGl::Handles {
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLContext context = EGL_NO_CONTEXT;
    EGLSurface surface = EGL_NO_SURFACE;
};

namespace {

// A display that is returned has already been initialised; one that fails to initialise counts as
// missing.
EGLDisplay openDisplay() {
    // Surfaceless needs no X server or GPU device; the default display is the fallback.
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (getPlatformDisplay) {
        EGLDisplay d = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        if (d != EGL_NO_DISPLAY && eglInitialize(d, nullptr, nullptr)) return d;
    }
    EGLDisplay d = eglGetDisplay(EGL_DEFAULT_DISPLAY);
    if (d != EGL_NO_DISPLAY && eglInitialize(d, nullptr, nullptr)) return d;
    return EGL_NO_DISPLAY;
}

// The surface type is a mask of required bits, so passing 0 accepts a configuration that supports
// no surface at all.
bool chooseConfig(EGLDisplay d, EGLint surfaceType, EGLConfig& out) {
    const EGLint attributes[] = {EGL_SURFACE_TYPE, surfaceType, EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_RED_SIZE, 8,
                                 EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_NONE};
    EGLint count = 0;
    return eglChooseConfig(d, attributes, &out, 1, &count) && count > 0;
}

void* loadProc(const char* name) { return reinterpret_cast<void*>(eglGetProcAddress(name)); }

} // namespace

std::unique_ptr<HeadlessGl> HeadlessGl::create(std::string& error) {
    auto h = std::make_unique<Handles>();
    h->display = openDisplay();
    if (h->display == EGL_NO_DISPLAY) {
        error = "no EGL display for offscreen OpenGL";
        return nullptr;
    }
    // Wrapped this early so that every later return cleans up through the destructor. The
    // constructor is private, which rules out make_unique.
    std::unique_ptr<HeadlessGl> gl(new HeadlessGl(std::move(h)));
    Handles& hs = *gl->handles_;
    // eglCreateContext makes a context for the API bound on this thread, and EGL's default is
    // OpenGL ES, so this has to come first.
    if (!eglBindAPI(EGL_OPENGL_API)) {
        error = "EGL here offers no desktop OpenGL";
        return nullptr;
    }
    EGLConfig config = nullptr;
    // A pbuffer-capable configuration is preferred because the fallback below can only create its
    // surface from one.
    const bool pbuffer = chooseConfig(hs.display, EGL_PBUFFER_BIT, config);
    if (!pbuffer && !chooseConfig(hs.display, 0, config)) {
        error = "no EGL configuration for OpenGL";
        return nullptr;
    }
    const EGLint contextAttributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 3,
                                        EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                                        EGL_NONE};
    hs.context = eglCreateContext(hs.display, config, EGL_NO_CONTEXT, contextAttributes);
    if (hs.context == EGL_NO_CONTEXT) {
        error = "no OpenGL 3.3 core context from EGL";
        return nullptr;
    }
    if (!eglMakeCurrent(hs.display, EGL_NO_SURFACE, EGL_NO_SURFACE, hs.context)) {
        // Without surfaceless contexts a tiny pbuffer stands in; frames go to our own framebuffer anyway.
        const EGLint size[] = {EGL_WIDTH, 16, EGL_HEIGHT, 16, EGL_NONE};
        if (pbuffer) hs.surface = eglCreatePbufferSurface(hs.display, config, size);
        if (hs.surface == EGL_NO_SURFACE || !eglMakeCurrent(hs.display, hs.surface, hs.surface, hs.context)) {
            error = "cannot make the offscreen OpenGL context current";
            return nullptr;
        }
    }
    return gl;
}

HeadlessGl::HeadlessGl(std::unique_ptr<Handles> h) : handles_(std::move(h)) {}

HeadlessGl::~HeadlessGl() {
    Handles& h = *handles_;
    // EGL puts off destroying a context while it is current, so it is let go first. This acts on
    // the calling thread only, so destroy the object on the thread that created it.
    eglMakeCurrent(h.display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (h.surface != EGL_NO_SURFACE) eglDestroySurface(h.display, h.surface);
    if (h.context != EGL_NO_CONTEXT) eglDestroyContext(h.display, h.context);
    // The display stays initialised: it is one per process, shared with any other context,
    // and terminating it unloads a driver that still holds allocations.
}

FrameRenderer::ProcLoader HeadlessGl::loader() { return loadProc; }

} // namespace engine
