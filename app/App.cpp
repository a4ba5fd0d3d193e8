/*
 * Starts a session and drives it to its exit status, handing a windowed one over whole and
 * stepping a headless one here.
 */
#include "app/App.h"

#include "app/Platform.h"
#include "app/Session.h"

namespace app {

int run(const std::vector<std::string>& args) {
    int status = 0;
    std::unique_ptr<Session> session = Session::start(args, status);
    if (!session) return status;
    if (session->windowed()) return playWindowed(std::move(session));
    while (!session->framesDone()) session->headlessFrame();
    return session->finish();
}

} // namespace app
