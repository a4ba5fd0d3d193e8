#pragma once

#include <fstream>
#include <string>
#include <vector>

namespace engine {
class Runtime;
}

namespace app {

// After every physics step, one JSON line:
//   {"step":N,"objects":{"A":{"pos":[x,y,z],"rot":[x,y,z,w],"active":true},...}}
// for the watched node names (the first node of that name, searched afresh each step,
// inactive ones included; absent nodes are left out). A watch "A.Component" adds that
// component's fields to A's entry under the component's name. A watch "A*" adds the entry
// "A*": {"count": N}, the number of nodes named A (inactive ones included), as the copies
// of a resource are: 0 included.
class Trace {
public:
    Trace(const std::string& file, std::vector<std::string> watch, std::string& error);
    void write(engine::Runtime& runtime, long long step);
    // False once a line could not be written (a full disk, a closed pipe).
    bool ok() { return static_cast<bool>(out_.flush()); }
    // One message for each watched name that no traced step found (a node, or a component
    // on its node), in the order they were watched: most likely a typing slip.
    std::vector<std::string> unmatched() const;

private:
    struct Watched {
        std::string type;
        bool seen = false;
    };
    struct Watch {
        std::string node;
        std::vector<Watched> components;
        bool seen = false;
        bool counted = false; // "A*": only how many there are
    };
    bool traced_ = false;
    std::ofstream out_;
    std::vector<Watch> watch_;
};

} // namespace app
