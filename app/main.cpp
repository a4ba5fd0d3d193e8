/*
 * Passes the arguments, minus the program name, to app::run and returns its result.
 */
#include "app/App.h"

int main(int argc, char** argv) {
    return app::run(std::vector<std::string>(argv + 1, argv + argc));
}
