/*
 * Compares each output with the files the run reads and with the outputs before it, and returns
 * the first clash as a message.
 */
#include "app/Outputs.h"

#include <sys/stat.h>

namespace app {

namespace fs = std::filesystem;

namespace {

// The same file, whether or not it exists yet, however the two paths reach it.
bool samePath(const fs::path& a, const fs::path& b) {
    std::error_code ec;
    // Settles paths that exist, links included. It fails when a file is not there yet, and then
    // the normalized absolute paths are compared instead.
    if (fs::equivalent(a, b, ec)) return true;
    std::error_code ecA, ecB;
    const fs::path ca = fs::weakly_canonical(fs::absolute(a, ecA), ecA);
    const fs::path cb = fs::weakly_canonical(fs::absolute(b, ecB), ecB);
    return !ecA && !ecB && ca == cb;
}

bool isStream(const fs::path& p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 && (S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode));
}

} // namespace

std::string checkOutputs(const std::vector<OutputFile>& outputs, const std::vector<fs::path>& kept) {
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        const OutputFile& out = outputs[i];
        for (const fs::path& k : kept)
            if (!k.empty() && samePath(out.path, k))
                return std::string(out.option) + " " + out.path + ": would write over " + k.string() +
                       ", which this run reads";
        // Comes after the test against the kept files, so a device is excused only from clashing
        // with other outputs.
        if (isStream(out.path)) continue;
        // Looking only at earlier outputs compares each pair once and keeps an output from
        // clashing with itself.
        for (std::size_t j = 0; j < i; ++j)
            if (samePath(out.path, outputs[j].path))
                return std::string(out.option) + " " + out.path + ": is also the file of " + outputs[j].option;
    }
    return {};
}

} // namespace app
