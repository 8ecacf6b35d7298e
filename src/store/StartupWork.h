#pragma once

namespace solvane {

// What every process (windowed or --mcp) does once it starts, on pool threads so that neither
// the start nor the first sync waits for it: the keyring connection and the TLS library are
// made ready, and temporary files that killed writes left in the cache folder are removed.
// The server mode calls it right after the application object exists (ServerMode::run); the
// windowed program once its window shows the first frame, beside the refresh loop's start.
class StartupWork {
public:
    static void start();
};

} // namespace solvane
