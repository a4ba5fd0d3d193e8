#include "engine/audio/Vibration.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace engine {

void vibrate(int milliseconds) {
    if (milliseconds <= 0) return;
#ifdef __EMSCRIPTEN__
    // Desktop browsers and some phones have no vibration at all: asked only where it exists.
    EM_ASM({ if (navigator.vibrate) navigator.vibrate($0); }, milliseconds);
#endif
}

} // namespace engine
