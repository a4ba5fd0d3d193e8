#include "app/InputRecording.h"

namespace app {

bool InputRecording::open(const std::string& path, std::string& error) { return file_.open(path, "recording", error); }

void InputRecording::add(long long frame, const engine::InputEvent& event) {
    engine::InputEvent stamped = event;
    stamped.frame = frame;
    lines_ += engine::InputScript::line(stamped);
    lines_ += '\n';
}

bool InputRecording::save(const std::string& header, std::string& error) {
    return file_.replace("#" + header + "\n" + lines_, error);
}

} // namespace app
