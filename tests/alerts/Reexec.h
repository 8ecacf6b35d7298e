#pragma once

#include <QtGlobal>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <vector>

namespace solvane::test {

// Re-runs the program under `wrapper` (a program and its arguments) unless the environment
// variable `marker` says it already runs there; returns only inside the wrapper.
inline void reexecUnder(const char *marker, std::initializer_list<const char *> wrapper, int argc,
                        char **argv)
{
    if (qEnvironmentVariableIsSet(marker))
        return;
    qputenv(marker, "1");
    std::vector<char *> args;
    for (const char *word : wrapper)
        args.push_back(const_cast<char *>(word));
    for (int i = 0; i < argc; ++i)
        args.push_back(argv[i]);
    args.push_back(nullptr);
    execvp(args[0], args.data());
    perror(args[0]);
    std::exit(1);
}

// Inside dbus-run-session, so the bus and everything on it are the test's own.
inline void onPrivateBus(int argc, char **argv)
{
    reexecUnder("SOLVANE_PRIVATE_BUS", {"dbus-run-session", "--"}, argc, argv);
}

} // namespace solvane::test
