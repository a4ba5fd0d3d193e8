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
// component's fields to A's entry under the component's name.
class Trace {
public:
    Trace(const std::string& file, std::vector<std::string> watch, std::string& error);
    void write(engine::Runtime& runtime, long long step);
    // False once a line could not be written (a full disk, a closed pipe).
    bool ok() { return static_cast<bool>(out_.flush()); }

private:
    struct Watch {
        std::string node;
        std::vector<std::string> components;
    };
    std::ofstream out_;
    std::vector<Watch> watch_;
};

} // namespace app
