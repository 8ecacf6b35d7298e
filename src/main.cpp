#include "mcp/MailStoreAccess.h"
#include "mcp/ServerMode.h"
#include "mcp/StoreTools.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char *argv[])
{
    if (solvane::ServerMode::requested(argc, argv))
        solvane::ServerMode::run(argc, argv, [] {
            // The server's own preferences and store, read from the same files as the windowed
            // program's: never demo mail, no refresh loop (the tools refresh on demand) and no
            // launcher badge.
            return std::make_unique<solvane::StoreTools>(std::make_unique<solvane::MailStoreAccess>());
        });

    QCoreApplication app(argc, argv);
    QTextStream(stderr) << "Solvane " SOLVANE_VERSION ": the windowed application is not built yet. "
                           "Start it with --mcp to run the mail server for assistants.\n";
    return 1;
}
