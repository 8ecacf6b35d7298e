#pragma once

namespace solvane {

// What every process (windowed or --mcp) does once it starts, on pool threads so that neither
// the start nor the first sync waits for it: the keyring connection and the TLS library are
// made ready, and temporary files that killed writes left in the cache folder are removed.
// Called right after the application object exists (the server mode does so in
// ServerMode::run; the windowed program does the same at its launch).
class StartupWork {
public:
    static void start();
};

} // namespace solvane
