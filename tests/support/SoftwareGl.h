#pragma once

#include <filesystem>
#include <string>

namespace testing_support {

// LSAN_OPTIONS for a run of the executable that draws with the software GL driver.
// Sanitizer builds: the driver's threads can leave a dynamic TLS block whose bounds are
// garbage, and scanning it crashes the leak checker at exit. Thread-local storage is left
// out of the scan (and the loader's state, seen only from there, suppressed); leaks are
// still looked for everywhere else.
inline std::string softwareGlLeakOptions() {
    return "use_tls=0:suppressions=" +
           (std::filesystem::path(__FILE__).parent_path() / "lsan-software-gl.supp").string();
}

} // namespace testing_support
