/*
 * Stamps a copy of each event with its frame and keeps it as a script line.
 */
#include "app/InputRecording.h"

namespace app {

void InputRecording::add(long long frame, const engine::InputEvent& event) {
    engine::InputEvent stamped = event;
    stamped.frame = frame;
    out_.append(engine::InputScript::line(stamped) + '\n');
}

} // namespace app
