// Input scripts as a player's --input file may hold them: any bytes. A script is either
// read whole or refused with its line; a script that was read plays without fault.

#include "engine/core/Input.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    auto script = engine::InputScript::parse(text, error);
    if (!script) {
        if (error.find("input script line ") != 0) __builtin_trap();
        return 0;
    }
    engine::Input input;
    for (const engine::InputEvent& e : script->events) {
        input.beginFrame();
        script->apply(e.frame, input);
        // A release frame is not held, unless the finger went down again in that frame.
        if (input.released() && input.held() && !input.pressed()) __builtin_trap();
    }
    return 0;
}
