/*
 * Plays a list of steps to one client from a worker thread, while the test thread drives the
 * client being tested. begin() starts the thread and blocks until the port is known, run() accepts
 * one connection and walks the steps, and finish() waits for the thread and reports whether a
 * failure was recorded. The socket and the unmatched bytes stay local to run(); the failure text,
 * the received bytes and the handshake flag are read from the test thread and so are guarded by
 * the mutex. Call begin() before port(), and finish() before relying on the other results.
 */
#include "ScriptedServer.h"

#include <QDeadlineTimer>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>
#include <QFile>
#include <memory>

namespace solvane::testing {

namespace {

// Keeps the accepted descriptor so the socket (plain or TLS) is made on the script's thread.
class DescriptorServer : public QTcpServer
{
public:
    qintptr descriptor = -1;

protected:
    void incomingConnection(qintptr handle) override
    {
        // The base class would build a QTcpSocket here; storing the descriptor lets run() give it
        // to a QSslSocket.
        if (descriptor < 0)
            descriptor = handle;
    }
};

constexpr int stepTimeoutMs = 10000;

} // namespace

// CR LF comes out as \r\n in visible letters and byte 1 as \x01, while bytes from 128 up are shown
// as Latin-1 characters. The limit of 2000 counts escaped output characters, not input bytes.
QString printable(const QByteArray &bytes)
{
    QString out;
    for (char c : bytes) {
        // Where char is signed, a byte such as 0xE9 is negative and would pass the u < 32 test as
        // a control byte.
        const auto u = static_cast<unsigned char>(c);
        if (c == '\r') out += QStringLiteral("\\r");
        else if (c == '\n') out += QStringLiteral("\\n");
        else if (u < 32 || u == 127) out += QStringLiteral("\\x%1").arg(u, 2, 16, QLatin1Char('0'));
        else out += QLatin1Char(c);
    }
    return out.size() > 2000 ? out.left(2000) + QStringLiteral("…") : out;
}

// The prefix needs its space: "C: NOOP" becomes an expectation of the 6 bytes NOOP CR LF. Empty
// lines are skipped, and a line with neither prefix aborts the test program.
QList<ScriptedServer::Step> ScriptedServer::conversation(const QByteArray &text)
{
    QList<Step> steps;
    for (const QByteArray &line : text.split('\n')) {
        if (line.startsWith("S: "))
            steps.append(send(line.mid(3) + "\r\n"));
        else if (line.startsWith("C: "))
            steps.append(expect(line.mid(3) + "\r\n"));
        else if (!line.isEmpty())
            qFatal("bad conversation line: %s", line.constData());
    }
    return steps;
}

ScriptedServer::ScriptedServer(QList<Step> script, std::optional<TLS> tls)
    : script(std::move(script)), tls(std::move(tls))
{
}

ScriptedServer::~ScriptedServer()
{
    // Destroying a QThread that still runs is fatal, so a test that returns early without finish()
    // waits here. If the thread was never started, wait() returns at once.
    wait(stepTimeoutMs * 2);
}

void ScriptedServer::begin()
{
    start();
    // Released by run() after it has stored listeningPort, which is why port() can read that field
    // without the mutex.
    ready.acquire();
}

bool ScriptedServer::finish(int ms)
{
    if (!wait(ms)) {
        // An earlier failure is kept, since fail() ignores later reasons.
        fail(QStringLiteral("the script did not end in time"));
        return false;
    }
    return failure().isEmpty();
}

QString ScriptedServer::failure() const
{
    QMutexLocker lock(&mutex);
    return failureText;
}

QByteArray ScriptedServer::received() const
{
    QMutexLocker lock(&mutex);
    return receivedBytes;
}

bool ScriptedServer::handshakeDone() const
{
    QMutexLocker lock(&mutex);
    return encrypted;
}

void ScriptedServer::fail(const QString &why)
{
    QMutexLocker lock(&mutex);
    // The first reason wins: a mismatch is not hidden by a time-out that follows from it.
    if (failureText.isEmpty())
        failureText = why;
}

void ScriptedServer::run()
{
    DescriptorServer server;
    // Port 0 lets the system pick a free port, so tests running side by side do not collide.
    server.listen(QHostAddress::LocalHost, 0);
    listeningPort = server.serverPort();
    ready.release();

    if (!server.waitForNewConnection(stepTimeoutMs) || server.descriptor < 0) {
        fail(QStringLiteral("no client connected"));
        return;
    }
    // Created inside run() so that it belongs to this thread. Until startServerEncryption() is
    // called it acts as a plain TCP socket, which serves both modes.
    auto socket = std::make_unique<QSslSocket>();
    socket->setSocketDescriptor(server.descriptor);
    // Runs either before the first step (implicit TLS) or at a startTLS step. It dereferences tls,
    // so both callers check that first.
    auto handshake = [&] {
        QFile certFile(tls->certificate), keyFile(tls->key);
        certFile.open(QIODevice::ReadOnly);
        keyFile.open(QIODevice::ReadOnly);
        socket->setLocalCertificate(QSslCertificate(&certFile, QSsl::Pem));
        socket->setPrivateKey(QSslKey(&keyFile, QSsl::Rsa, QSsl::Pem));
        // The client is not asked for a certificate; only the client checks its peer.
        socket->setPeerVerifyMode(QSslSocket::VerifyNone);
        socket->startServerEncryption();
        if (!socket->waitForEncrypted(stepTimeoutMs)) {
            fail(QStringLiteral("TLS handshake failed: ") + socket->errorString());
            return false;
        }
        QMutexLocker lock(&mutex);
        encrypted = true;
        return true;
    };
    if (tls && tls->implicit && !handshake())
        return;

    QByteArray pending;  // received and not yet matched by an expectation
    // Returns false when nothing arrived within ms or the connection ended. Buffered bytes are
    // checked first because waitForReadyRead() waits for new data and could block although there
    // is something to read. Expectations consume pending, whereas receivedBytes keeps the whole
    // stream for received().
    auto readMore = [&](int ms) {
        if (socket->bytesAvailable() == 0 && !socket->waitForReadyRead(ms))
            return false;
        const QByteArray chunk = socket->readAll();
        pending += chunk;
        QMutexLocker lock(&mutex);
        receivedBytes += chunk;
        return true;
    };

    for (const Step &step : std::as_const(script)) {
        switch (step.kind) {
        case Step::send:
            socket->write(step.bytes);
            // write() only queues the bytes, and no event loop runs on this thread to push them
            // out.
            while (socket->bytesToWrite() > 0 && socket->waitForBytesWritten(stepTimeoutMs)) {
            }
            break;
        case Step::expect: {
            // One deadline covers the whole step, so a client that sends in small pieces does not
            // get a new 10 seconds for each.
            QDeadlineTimer deadline(stepTimeoutMs);
            while (pending.size() < step.bytes.size() && !deadline.hasExpired()) {
                if (!readMore(int(deadline.remainingTime())))
                    break;
            }
            // Too few bytes fail here as well. Surplus bytes stay for the next step: if "EHLO
            // x\r\nQUIT\r\n" arrives for an expected "EHLO x\r\n", 8 bytes are removed and 6
            // remain.
            if (!pending.startsWith(step.bytes)) {
                fail(QStringLiteral("expected \"%1\", got \"%2\"")
                         .arg(printable(step.bytes), printable(pending.left(step.bytes.size() + 200))));
                // Dropping the connection wakes a client that is blocked waiting for a reply.
                socket->abort();
                return;
            }
            pending.remove(0, step.bytes.size());
            break;
        }
        case Step::pause:
            socket->flush();
            QThread::msleep(step.ms);
            break;
        case Step::close:
            socket->disconnectFromHost();
            // The disconnect may already be complete, and waitForDisconnected() is not meant for
            // an unconnected socket.
            if (socket->state() != QAbstractSocket::UnconnectedState)
                socket->waitForDisconnected(stepTimeoutMs);
            // Steps after a close are not run, nor is the check for unexpected bytes.
            return;
        case Step::startTLS:
            // Plain bytes left in pending would otherwise count towards an expectation meant for
            // encrypted data.
            if (!pending.isEmpty()) {
                fail(QStringLiteral("bytes before the TLS handshake: \"%1\"").arg(printable(pending)));
                return;
            }
            if (!tls || tls->implicit) {
                fail(QStringLiteral("startTLS() needs a TLS configuration with implicit false"));
                return;
            }
            if (!handshake())
                return;
            break;
        case Step::hold: {
            // Reading in slices of 100 ms lets the loop notice the client closing; the 30 second
            // limit ends it otherwise. What arrives meanwhile shows in received() but is no
            // failure.
            QDeadlineTimer deadline(stepTimeoutMs * 3);
            while (socket->state() == QAbstractSocket::ConnectedState && !deadline.hasExpired())
                readMore(100);
            return;
        }
        }
    }
    // Give the client a moment to send anything it should not: bytes after the script are a
    // failure too (a command that should not have been sent).
    readMore(50);
    // Also catches surplus bytes left over from the last expectation.
    if (!pending.isEmpty())
        fail(QStringLiteral("unexpected bytes after the script: \"%1\"").arg(printable(pending)));
    socket->disconnectFromHost();
    if (socket->state() != QAbstractSocket::UnconnectedState)
        socket->waitForDisconnected(1000);
}

} // namespace solvane::testing
