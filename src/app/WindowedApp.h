#pragma once

#include "app/NewMailAnnouncing.h"

namespace solvane {

// The windowed program, from the application object to the end of its event loop: a second
// launch hands its URLs to the first and returns 0 at once.
// `makeAnnouncer` builds the new-mail announcer (the alerts module, which sits above this one).
int runWindowedApp(int argc, char *argv[], NewMailAnnouncing::Factory makeAnnouncer = {});

} // namespace solvane
