/*
 * Builds the text of a load fault and throws it. A new fault takes a copy of the shared chain of
 * templates being loaded, and that chain is folded into the message once the fault reaches the
 * outermost file.
 */
#include "engine/scene/detail/LoadFault.h"

#include <sstream>

namespace engine::loader {

std::vector<std::string>& loadingChain() {
    static std::vector<std::string> chain;
    return chain;
}

std::string chainText(const std::vector<std::string>& chain) {
    constexpr std::size_t kEnds = 4;
    std::string out;
    for (std::size_t i = 0; i < chain.size(); ++i) {
        if (chain.size() > 2 * kEnds + 1 && i == kEnds) {
            out += " > ... (" + std::to_string(chain.size() - 2 * kEnds) + " more)";
            // The loop's own ++i then lands on the first of the last four names: 10 names print 0
            // to 3, "(2 more)", then 6 to 9. Up to 9 names are printed whole.
            i = chain.size() - kEnds - 1;
            continue;
        }
        out += (i == 0 ? "" : " > ") + chain[i];
    }
    return out;
}

std::string withChain(const LoadError& e) {
    return e.chain.empty() ? e.message : e.message + " (inside " + chainText(e.chain) + ")";
}

void Where::fail(const std::string& field, const std::string& what) const {
    std::ostringstream m;
    m << file << ": object '" << object << "'";
    if (!component.empty()) m << ", component '" << component << "'";
    if (!field.empty()) m << ", field '" << field << "'";
    m << ": " << what;
    throw LoadError{m.str(), loadingChain()};
}

void Where::failInside(const std::string& field, const LoadError& inner) const {
    if (!loadingChain().empty()) throw inner;
    try {
        fail(field, withChain(inner));
    } catch (LoadError& e) {
        e.chain.clear();
        throw;
    }
}

} // namespace engine::loader
