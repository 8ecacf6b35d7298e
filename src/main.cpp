#include "mcp/MailStoreAccess.h"
#include "mcp/ServerMode.h"
#include "mcp/StoreTools.h"

#ifdef SOLVANE_WINDOWED
#include "app/WindowedApp.h"
#else
#include <QCoreApplication>
#include <QTextStream>
#endif

int main(int argc, char *argv[])
{
    if (solvane::ServerMode::requested(argc, argv))
        solvane::ServerMode::run(argc, argv, [] {
            // The server's own preferences and store, read from the same files as the windowed
            // program's: never demo mail, no refresh loop (the tools refresh on demand) and no
            // launcher badge.
            return std::make_unique<solvane::StoreTools>(std::make_unique<solvane::MailStoreAccess>());
        });

#ifdef SOLVANE_WINDOWED
    return solvane::runWindowedApp(argc, argv);
#else
    QCoreApplication app(argc, argv);
    QTextStream(stderr) << "Solvane " SOLVANE_VERSION ": this build has no windowed application. "
                           "Start it with --mcp to run the mail server for assistants.\n";
    return 1;
#endif
}
