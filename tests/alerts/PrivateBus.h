#pragma once

#include <QtGlobal>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace solvane::test {

// Re-runs the program inside dbus-run-session, so the bus and everything on it are the test's
// own; returns only inside that session.
inline void onPrivateBus(int argc, char **argv)
{
    if (qEnvironmentVariableIsSet("SOLVANE_PRIVATE_BUS"))
        return;
    qputenv("SOLVANE_PRIVATE_BUS", "1");
    std::vector<char *> args{const_cast<char *>("dbus-run-session"), const_cast<char *>("--")};
    for (int i = 0; i < argc; ++i)
        args.push_back(argv[i]);
    args.push_back(nullptr);
    execvp("dbus-run-session", args.data());
    perror("dbus-run-session");
    std::exit(1);
}

} // namespace solvane::test
