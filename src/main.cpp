#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream(stderr) << "Solvane " SOLVANE_VERSION ": the windowed application is not built yet.\n";
    return 1;
}
