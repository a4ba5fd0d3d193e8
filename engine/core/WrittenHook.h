#pragma once

#include <filesystem>
#include <functional>

namespace engine {

// Told the path of a persisted file (the store, the analytics events) each time a write of
// it is complete, so that a platform whose files live in memory (the browser) can copy the
// file to lasting storage. Never told of a write that failed.
using WrittenHook = std::function<void(const std::filesystem::path&)>;

} // namespace engine
