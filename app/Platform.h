#pragma once

#include "engine/audio/Audio.h"
#include "engine/core/WrittenHook.h"

#include <filesystem>
#include <memory>
#include <string>

namespace app {

class Session;

// What differs between the desktop and the browser, for the rest of app/. Each side has
// its own definitions: DesktopPlatform.cpp, web/BrowserPlatform.cpp.

// Where the store and the analytics live unless --data-dir says: the user's data folder
// on the desktop; in the browser, the folder the page keeps in the browser's storage.
std::filesystem::path defaultDataDir();

// Told of every complete write of a persisted file: nothing on the desktop, where files
// last; in the browser, the page copies the file to lasting storage.
engine::WrittenHook persistedFileHook();

// No window could be opened (`why`). True when the run goes on headless, as on the
// desktop, after saying so; the browser shows `why` on the page instead and stops.
bool goOnWithoutWindow(const std::string& why);

// How a window is heard: at once on the desktop; in the browser from the player's first
// touch, as browsers refuse sound before it.
engine::Audio::DeviceUse windowSound();

// Plays a session that has a window until it ends and returns its exit status. The
// browser takes the session over instead, runs one frame per display frame, and this
// returns 0 at once.
int playWindowed(std::unique_ptr<Session> session);

} // namespace app
