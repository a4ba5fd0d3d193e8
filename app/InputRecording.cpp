#include "app/InputRecording.h"

#include "engine/core/Files.h"

namespace app {

bool InputRecording::open(const std::string& path, std::string& error) {
    path_ = path;
    if (const std::string why = engine::checkReplaceable(path); !why.empty()) {
        error = "cannot write the recording " + path + " (" + why + ")";
        return false;
    }
    return true;
}

void InputRecording::add(long long frame, const engine::InputEvent& event) {
    engine::InputEvent stamped = event;
    stamped.frame = frame;
    lines_ += engine::InputScript::line(stamped);
    lines_ += '\n';
}

bool InputRecording::save(const std::string& header, std::string& error) {
    if (const std::string why = engine::replaceFile(path_, "#" + header + "\n" + lines_); !why.empty()) {
        error = "cannot write the recording " + path_ + " (" + why + ")";
        return false;
    }
    return true;
}

} // namespace app
