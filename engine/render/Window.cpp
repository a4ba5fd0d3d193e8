/*
 * Opens an SDL window with a GL context and merges SDL's finger and mouse events into one pointer
 * for Input. open() brings up SDL's video, sets the GL attributes, then makes the window and its
 * context, undoing the earlier steps when a later one fails. Handles remembers between polls
 * whether a finger or the mouse holds the pointer, so neither can take over a press the other
 * began. Event positions are in window points, while the drawable size is in pixels.
 */
#include "engine/render/Window.h"

#include "engine/core/Input.h"
#include "engine/core/Runtime.h"
#include "engine/render/ScreenFit.h"

#include <SDL.h>

#include <algorithm>

namespace engine {

struct Window::Handles {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    // The finger that is the primary pointer, while one is down.
    bool fingerDown = false;
    // Means something only while fingerDown is true; 0 does not stand for "no finger".
    SDL_FingerID finger = 0;
    // Set only by a left press that was passed on, so the release of an ignored press sends no
    // pointerUp.
    bool mouseDown = false;
};

namespace {

void* loadProc(const char* name) { return SDL_GL_GetProcAddress(name); }

// The reference screen at 90 % of the desktop's height (or width, if that is tighter).
void fitToDesktop(int& width, int& height) {
    SDL_Rect usable{0, 0, 1080, 1920};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) SDL_GetDisplayBounds(0, &usable);
    const common::Vec2 ref = Runtime::kScreenSize;
    // The smaller ratio keeps both sides inside the desktop. For a reference of 1000 x 2000 on a
    // usable 1920 x 1000, the ratios are 1.92 and 0.5, so the scale is 0.45 and the window 450 x
    // 900.
    const float scale = 0.9f * std::min(usable.w / ref.x, usable.h / ref.y);
    width = std::max(90, static_cast<int>(ref.x * scale));
    height = std::max(160, static_cast<int>(ref.y * scale));
}

} // namespace

std::unique_ptr<Window> Window::open(int width, int height, std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("no display: ") + SDL_GetError();
        return nullptr;
    }
    // With no display SDL falls back to its offscreen driver, whose window nobody sees and
    // which never closes: a run would go on unseen for ever. Only take it when asked for.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    // The driver's name is compared without regard to case, so asking for "Dummy" accepts "dummy".
    if (driver && (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0) &&
        !(asked && SDL_strcasecmp(asked, driver) == 0)) {
        error = "no display could be opened";
        // Pairs with the SDL_InitSubSystem above, as each failing return after it must.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    // Touches are read as touches; SDL's mouse copies of them would press twice.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
#ifdef __EMSCRIPTEN__
    // WebGL2. The page sizes the canvas; the window follows its CSS size at the device's
    // pixel ratio.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    const char* contextName = "WebGL2";
#else
    // Attributes count only for windows and contexts made after them, so they come before
    // SDL_CreateWindow.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    const char* contextName = "OpenGL 3.3 core";
#endif
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // One missing side replaces both: 800 x 0 gives the desktop fit, not a width of 800.
    if (width <= 0 || height <= 0) fitToDesktop(width, height);

    // Handles holds raw SDL pointers and frees nothing itself, so the failure path below destroys
    // the window by hand.
    auto h = std::make_unique<Handles>();
    h->window = SDL_CreateWindow("ragtap", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                 SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!h->window) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    h->context = SDL_GL_CreateContext(h->window);
    if (!h->context) {
        error = std::string("no ") + contextName + " context for the window: " + SDL_GetError();
        SDL_DestroyWindow(h->window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    // Acts on the current context, which SDL_GL_CreateContext has just made this one.
    SDL_GL_SetSwapInterval(1);
    // The constructor is private, out of std::make_unique's reach.
    return std::unique_ptr<Window>(new Window(std::move(h)));
}

Window::Window(std::unique_ptr<Handles> h) : handles_(std::move(h)) {}

// The context goes before the window it was made for.
Window::~Window() {
    SDL_GL_DeleteContext(handles_->context);
    SDL_DestroyWindow(handles_->window);
    // SDL's video stays up until the process ends: shutting it down unloads the GL driver
    // and drops its desktop-bus connection while both still hold allocations.
}

int Window::drawableWidth() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(handles_->window, &w, &h);
    return w;
}

int Window::drawableHeight() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(handles_->window, &w, &h);
    return h;
}

// A window 400 points wide with 800 drawable pixels gives 2; a width of 0 gives 1 instead of a
// division by zero.
float Window::pixelsPerPoint() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(handles_->window, &w, &h);
    return w > 0 ? static_cast<float>(drawableWidth()) / static_cast<float>(w) : 1.0f;
}

void Window::swap() { SDL_GL_SwapWindow(handles_->window); }

FrameRenderer::ProcLoader Window::loader() { return loadProc; }

// Takes window points from the top left. `down` chooses between a press and a move; a release is
// sent by pollEvents itself.
void Window::pointerFromWindow(float fromLeft, float fromTop, bool down, Input& input) const {
    int w = 0, h = 0;
    SDL_GetWindowSize(handles_->window, &w, &h);
    const common::Vec2 p = ScreenFit::of(w, h).toReference(fromLeft, fromTop, h);
    if (down) input.pointerDown(p);
    else input.pointerMove(p);
}

bool Window::pollEvents(Input& input) {
    Handles& h = *handles_;
    int w = 0, ht = 0;
    // SDL gives finger positions as fractions of the window, so they are multiplied by this size:
    // 0.5 across 400 points is 200. Mouse positions are in points already.
    SDL_GetWindowSize(h.window, &w, &ht);
    SDL_Event e;
    bool open = true;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
        case SDL_QUIT:
            open = false;
            break;
        case SDL_FINGERDOWN:
            // Further fingers, and any finger while the mouse is held, are ignored.
            if (!h.fingerDown && !h.mouseDown) {
                h.fingerDown = true;
                h.finger = e.tfinger.fingerId;
                pointerFromWindow(e.tfinger.x * w, e.tfinger.y * ht, true, input);
            }
            break;
        case SDL_FINGERMOTION:
            if (h.fingerDown && e.tfinger.fingerId == h.finger) pointerFromWindow(e.tfinger.x * w, e.tfinger.y * ht, false, input);
            break;
        case SDL_FINGERUP:
            if (h.fingerDown && e.tfinger.fingerId == h.finger) {
                // Moves to the lifting point first, so the release happens there. A finger still
                // resting on the screen does not inherit the pointer; the next one to touch down
                // does.
                pointerFromWindow(e.tfinger.x * w, e.tfinger.y * ht, false, input);
                h.fingerDown = false;
                input.pointerUp();
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT && !h.fingerDown) {
                h.mouseDown = true;
                pointerFromWindow(static_cast<float>(e.button.x), static_cast<float>(e.button.y), true, input);
            }
            break;
        case SDL_MOUSEMOTION:
            // Needs no button held, so Input also follows a hovering mouse.
            if (e.motion.which != SDL_TOUCH_MOUSEID && !h.fingerDown)
                pointerFromWindow(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y), false, input);
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT && h.mouseDown) {
                h.mouseDown = false;
                input.pointerUp();
            }
            break;
        default:
            break;
        }
    }
    return open;
}

} // namespace engine
