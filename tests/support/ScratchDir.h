#pragma once

#include <filesystem>
#include <string>

namespace testing_support {

// A folder of the running test's own, made afresh under the test temp folder with a name no
// other run can have (mkdtemp), so that two runs of the suite at once, or the test binary
// run by hand beside `make test`, never share a file. Removed, with what is in it, when the
// test lets go of it.
class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

} // namespace testing_support
