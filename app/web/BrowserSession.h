#pragma once

namespace app {

class Session;

// The session the browser's frame loop plays; null before it starts and in the command-line
// build for node, which has no loop of the browser's.
Session* browserSession();

} // namespace app
