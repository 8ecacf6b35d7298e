#pragma once

#include <QDBusConnection>

namespace solvane::SessionBus {

// Whether the session bus can only be reached by the bus library's autolaunch: no address in
// the environment and no bus socket in the runtime folder.
bool onlyByAutolaunch();

// The session bus; a connection that is not connected where only an autolaunch could reach
// one. An autolaunch spawns a helper process on every attempt, which fails the same way each
// time where there is no bus (a headless run) and otherwise starts a bus of its own beside the
// desktop's; with no bus the program simply runs without one.
QDBusConnection connection();

} // namespace solvane::SessionBus
