#include "mcp/ServerMode.h"
#include "mcp/UnavailableTools.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char *argv[])
{
    if (solvane::ServerMode::requested(argc, argv))
        solvane::ServerMode::run(argc, argv, [] { return std::make_unique<solvane::UnavailableTools>(); });

    QCoreApplication app(argc, argv);
    QTextStream(stderr) << "Solvane " SOLVANE_VERSION ": the windowed application is not built yet. "
                           "Start it with --mcp to run the mail server for assistants.\n";
    return 1;
}
