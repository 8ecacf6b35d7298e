#include "mcp/ServerMode.h"

#include "model/MailCache.h"
#include "store/StartupWork.h"

#include <QCoreApplication>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace solvane {

namespace {

void writeToStandardError(const QByteArray &bytes)
{
    const char *data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(STDERR_FILENO, data, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        data += n;
        left -= n;
    }
}

// Qt's own warnings go to standard error only, bounded, and never the debug chatter that
// could carry message contents; standard output is the protocol's.
void messageHandler(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtDebugMsg || type == QtInfoMsg)
        return;
    constexpr qsizetype maxMessage = 1000;
    QByteArray line = "solvane: " + message.left(maxMessage).toUtf8();
    line.replace('\n', ' ');
    line.append('\n');
    writeToStandardError(line);
    if (type == QtFatalMsg)
        std::abort();
}

} // namespace

bool ServerMode::requested(int argc, const char *const argv[])
{
    for (int i = 0; i < argc; ++i)
        if (argv[i] && std::strcmp(argv[i], "--mcp") == 0)
            return true;
    return false;
}

MCPServer *ServerMode::startMCPServer(int protocolDescriptor, std::unique_ptr<MCPServer::Tools> tools)
{
    // One server for the life of the process; the reader thread holds it until the end.
    auto *server = new MCPServer(protocolDescriptor, std::move(tools));
    MCPServer::setInstance(server);
    server->startReader(STDIN_FILENO);
    return server;
}

void ServerMode::run(int argc, char *argv[], const ToolsFactory &makeTools)
{
    // Keep the real standard output for the protocol and point descriptor 1 at standard error
    // before anything can print, so no library's stray output can corrupt the stream.
    const int protocol = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
    if (protocol < 0 || ::dup2(STDERR_FILENO, STDOUT_FILENO) < 0) {
        writeToStandardError("solvane: cannot set up the protocol output\n");
        ::_exit(1);
    }
    // A client that goes away must show up as a failed write, not kill the process.
    std::signal(SIGPIPE, SIG_IGN);
    qInstallMessageHandler(messageHandler);

    QCoreApplication app(argc, argv);
    StartupWork::start();
    MCPServer *server = startMCPServer(protocol, makeTools());
    QObject::connect(server, &MCPServer::finished, &app, &QCoreApplication::exit);
    const int status = app.exec();
    // Cache files still on their way to disk are written before the process ends.
    MailCache::waitForWrites();

    // The reader thread may still sit in a blocking read of standard input, so the process
    // ends here without running destructors that thread could race with.
    std::fflush(nullptr);
    ::_exit(status);
}

} // namespace solvane
