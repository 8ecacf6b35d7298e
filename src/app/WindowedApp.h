#pragma once

namespace solvane {

// The windowed program, from the application object to the end of its event loop: a second
// launch hands its URLs to the first and returns 0 at once.
int runWindowedApp(int argc, char *argv[]);

} // namespace solvane
