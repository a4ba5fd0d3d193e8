#pragma once

namespace engine {

// A short buzz of the phone in the player's hand, where the platform offers one (a phone's
// browser); elsewhere nothing. `milliseconds` <= 0 does nothing.
void vibrate(int milliseconds);

} // namespace engine
