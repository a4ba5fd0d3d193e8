// What the page, and the browser test that drives it, can ask the running game: the same
// things a command-line run's trace tells, read at any moment between two frames.

#include "app/Session.h"
#include "app/web/BrowserSession.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <emscripten.h>

#include <cstdio>
#include <string>

namespace {

engine::Node* findNode(const char* name) {
    app::Session* session = app::browserSession();
    engine::Scene* scene = session ? session->runtime().scene() : nullptr;
    return scene ? scene->find(name) : nullptr;
}

// Returned strings stay good until the next call.
const char* answer(std::string text) {
    static std::string last;
    last = std::move(text);
    return last.c_str();
}

} // namespace

extern "C" {

// Frames run so far in the page.
EMSCRIPTEN_KEEPALIVE long long ragtap_frames() {
    app::Session* session = app::browserSession();
    return session ? session->framesRun() : 0;
}

// The running scene's name, "" before the first.
EMSCRIPTEN_KEEPALIVE const char* ragtap_scene() {
    app::Session* session = app::browserSession();
    return answer(session ? session->runtime().activeSceneName() : "");
}

// The text of the label on the first active node of this name; "" when there is none.
EMSCRIPTEN_KEEPALIVE const char* ragtap_text(const char* node) {
    engine::Node* n = findNode(node);
    auto* text = n ? n->getComponent<engine::Text>() : nullptr;
    return answer(text ? text->text() : "");
}

// "x y width height" of the user-interface element on the first active node of this
// name, in reference pixels from the bottom left; "" when there is none.
EMSCRIPTEN_KEEPALIVE const char* ragtap_rect(const char* node) {
    engine::Node* n = findNode(node);
    auto* rect = n ? n->getComponent<engine::RectTransform>() : nullptr;
    if (!rect) return answer("");
    const engine::Rect r = rect->worldRect();
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "%g %g %g %g", r.x, r.y, r.width, r.height);
    return answer(buffer);
}

} // extern "C"
