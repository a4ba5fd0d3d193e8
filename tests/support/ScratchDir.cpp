/*
 * Makes a uniquely named folder when constructed and deletes it with its contents when destroyed.
 * The running test's name goes into the folder's name, and mkdtemp supplies the unique ending.
 */
#include "support/ScratchDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace testing_support {

namespace {
// The test's name, for a reader of the temp folder: parameterised names carry '/'.
std::string label() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = info ? std::string(info->test_suite_name()) + "." + info->name() : "suite";
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '_' && c != '-') c = '_';
    // Keeps the folder name well within the usual 255-byte limit.
    return name.substr(0, 100);
}
} // namespace

ScratchDir::ScratchDir() {
    const std::string pattern = (std::filesystem::path(::testing::TempDir()) / ("ragtap_" + label() + "_XXXXXX")).string();
    std::vector<char> name(pattern.begin(), pattern.end());
    // mkdtemp overwrites the X's in place, so it needs a writable, null-terminated buffer.
    name.push_back('\0');
    if (!::mkdtemp(name.data()))
        throw std::runtime_error("cannot make a scratch folder " + pattern + ": " + std::strerror(errno));
    path_ = name.data();
}

ScratchDir::~ScratchDir() {
    std::error_code ec;
    // The error_code overload reports a failed removal without throwing from the destructor.
    std::filesystem::remove_all(path_, ec);
}

} // namespace testing_support
