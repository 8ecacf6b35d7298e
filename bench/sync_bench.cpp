// The first sync as an assistant waits for it: a fresh `solvane --mcp` with an empty cache is
// asked for list_messages, which signs in, fetches the newest 150 inbox headers and prefetches
// the bodies of the newest 40 before it answers. Alternating with it, in the same run, a
// minimal client of this program's own sends the same commands over the same TLS (LOGIN,
// CAPABILITY, LIST, SELECT, the header FETCH, the body fetches in groups of 8) and does
// nothing else: the floor. Both go through a loopback relay that notes when the first bytes
// of each connection leave (the TLS ClientHello) and when the server's last bytes arrive.
// Reports the median of each over the rounds; the target is Solvane within 1.2x the floor.
//
// Usage: sync_bench [rounds] [solvane]   (at least 9 rounds, default 11; the program built
// beside the bench unless another is named, for comparing builds)
// Needs the test peers of tests/peers (ca, dovecot, keyring) running under $SOLVANE_PEERS,
// as `ctest` starts them; the inbox of a Dovecot user no test has claimed gets 3,000 generated
// messages, every 25th of them 700 kB (never prefetched) and every 7th 120 kB.
#include "BenchRelay.h"
#include "Peers.h"

#include "mail/IMAPClient.h"
#include "model/Account.h"
#include "model/Keychain.h"
#include "model/MailCache.h"
#include "platform/TLSTrust.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSslSocket>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

using namespace solvane;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int messageCount = 3000;
constexpr int timeout = 30000;

double ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

QByteArray generated(int i, const QDateTime &date)
{
    QByteArray body = QStringLiteral("Message %1 of the bench mailbox.\r\n").arg(i).toUtf8();
    const int padding = i % 25 == 0 ? 700000 : i % 7 == 0 ? 120000 : 1500;
    const QByteArray line(76, 'a' + i % 26);
    while (body.size() < padding)
        body += line + "\r\n";
    return QStringLiteral("From: Sender %1 <sender%1@bench.test>\r\nTo: me@bench.test\r\n"
                          "Subject: Bench message %2\r\nDate: %3\r\nMessage-ID: <%2@bench.test>\r\n"
                          "MIME-Version: 1.0\r\nContent-Type: text/plain; charset=utf-8\r\n\r\n")
               .arg(i % 17).arg(i).arg(date.toString(Qt::RFC2822Date)).toUtf8()
        + body;
}

// Straight into the Maildir (doveadm save runs once per message), owned like the mail folder,
// then indexed once so no timed round pays for it.
bool seedInbox(const testing::Dovecot &dovecot, const QString &user)
{
    const QString mail = testing::peersDir() + QStringLiteral("/dovecot/mail");
    const QString maildir = mail + QLatin1Char('/') + user + QStringLiteral("/Maildir");
    for (const char *sub : {"cur", "new", "tmp"})
        QDir().mkpath(maildir + QLatin1Char('/') + QLatin1String(sub));
    const QDateTime start = QDateTime::currentDateTimeUtc().addSecs(-messageCount * 60);
    for (int i = 1; i <= messageCount; ++i) {
        const QDateTime date = start.addSecs(i * 60);
        const QString path = maildir + QStringLiteral("/cur/%1.bench%2.host:2,%3")
                                           .arg(date.toSecsSinceEpoch()).arg(i).arg(i % 3 ? "S" : "");
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(generated(i, date)) < 0)
            return false;
        f.close();
        const utimbuf times{time_t(date.toSecsSinceEpoch()), time_t(date.toSecsSinceEpoch())};
        ::utime(QFile::encodeName(path).constData(), &times);
    }
    struct stat owner {};
    ::stat(QFile::encodeName(mail).constData(), &owner);
    QProcess::execute(QStringLiteral("chown"), {QStringLiteral("-R"),
                                               QStringLiteral("%1:%2").arg(owner.st_uid).arg(owner.st_gid),
                                               mail + QLatin1Char('/') + user});
    int status = -1;
    dovecot.doveadm({QStringLiteral("force-resync"), QStringLiteral("-u"), user, QStringLiteral("INBOX")}, {}, &status);
    return status == 0 && dovecot.status(user, QStringLiteral("INBOX"), QStringLiteral("messages")) == messageCount;
}

// One IMAP exchange of the minimal client: the command, then everything up to its tagged
// answer (literals read whole).
QByteArray exchange(QSslSocket &socket, const QByteArray &tag, const QByteArray &command)
{
    socket.write(tag + ' ' + command + "\r\n");
    QByteArray answer;
    QByteArray buffer;
    static const QRegularExpression literal(QStringLiteral("\\{(\\d+)\\}$"));
    for (;;) {
        while (!buffer.contains("\r\n"))
            if (!socket.waitForReadyRead(timeout))
                qFatal("the server stopped answering %s", command.constData());
            else
                buffer += socket.readAll();
        const qsizetype end = buffer.indexOf("\r\n");
        const QByteArray line = buffer.left(end);
        buffer.remove(0, end + 2);
        answer += line + "\r\n";
        const QRegularExpressionMatch m = literal.match(QString::fromLatin1(line));
        if (m.hasMatch()) {
            const qsizetype n = m.captured(1).toLongLong();
            while (buffer.size() < n && socket.waitForReadyRead(timeout))
                buffer += socket.readAll();
            answer += buffer.left(n);
            buffer.remove(0, n);
            continue;
        }
        if (line.startsWith(tag + ' '))
            return answer;
    }
}

void minimalRound(quint16 port, const testing::Dovecot::User &user)
{
    QSslSocket socket;
    socket.setSslConfiguration(tlsConfiguration());
    socket.connectToHostEncrypted(QStringLiteral("127.0.0.1"), port);
    if (!socket.waitForEncrypted(timeout))
        qFatal("minimal client: %s", qPrintable(socket.errorString()));
    while (!socket.canReadLine() && socket.waitForReadyRead(timeout)) {
    }
    socket.readLine();
    exchange(socket, "T1", "LOGIN \"" + user.name.toUtf8() + "\" \"" + user.password.toUtf8() + '"');
    exchange(socket, "T2", "CAPABILITY");
    exchange(socket, "T3", "LIST \"\" \"*\"");
    const QByteArray selected = exchange(socket, "T4", "SELECT INBOX");
    static const QRegularExpression exists(QStringLiteral("\\* (\\d+) EXISTS"));
    const qint64 last = exists.match(QString::fromLatin1(selected)).captured(1).toLongLong();
    const QByteArray headers = exchange(socket, "T5", QStringLiteral("FETCH %1:%2").arg(last - 149).arg(last).toLatin1()
                                                          + IMAPClient::headerItems);
    // The same choice the prefetch makes here: dates rise with the UIDs, so the newest 40 are
    // the highest UIDs, less those of 600,000 bytes or more.
    static const QRegularExpression fetch(QStringLiteral("\\* \\d+ FETCH \\(UID (\\d+) .*RFC822\\.SIZE (\\d+)"));
    QList<quint32> uids;
    QList<qint64> sizes;
    for (auto it = fetch.globalMatch(QString::fromLatin1(headers)); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        uids.append(m.captured(1).toUInt());
        sizes.append(m.captured(2).toLongLong());
    }
    QList<quint32> wanted;
    for (qsizetype i = uids.size() - 1; i >= 0 && i >= uids.size() - 40; --i)
        if (sizes[i] < 600000)
            wanted.prepend(uids[i]);
    for (qsizetype g = 0; g < wanted.size(); g += 8) {
        QStringList set;
        for (quint32 uid : wanted.mid(g, 8))
            set.append(QString::number(uid));
        exchange(socket, "T" + QByteArray::number(6 + g / 8),
                 "UID FETCH " + set.join(QLatin1Char(',')).toLatin1() + " (UID BODY.PEEK[])");
    }
}

QJsonObject readReply(QProcess &process)
{
    while (!process.canReadLine())
        if (!process.waitForReadyRead(timeout))
            qFatal("solvane did not answer: %s", process.readAllStandardError().constData());
    return QJsonDocument::fromJson(process.readLine()).object();
}

void send(QProcess &process, const QByteArray &json)
{
    process.write(json + '\n');
}

// A fresh process and an empty cache; the call is sent `pause` ms after the handshake was
// answered (0: at once, before the start-up work can have ended).
double solvaneRound(const QString &executable, const QProcessEnvironment &base, const QByteArray &accounts,
                    unsigned long pause)
{
    QTemporaryDir home;
    QProcessEnvironment env = base;
    for (const char *name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
        env.insert(QLatin1String(name), home.filePath(QLatin1String(name)));
    QDir().mkpath(home.filePath(QStringLiteral("XDG_DATA_HOME/Solvane")));
    QFile file(home.filePath(QStringLiteral("XDG_DATA_HOME/Solvane/accounts.json")));
    file.open(QIODevice::WriteOnly);
    file.write(accounts);
    file.close();

    QProcess process;
    process.setProcessEnvironment(env);
    process.start(executable, {QStringLiteral("--mcp")});
    send(process, R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{"protocolVersion":"2025-06-18","capabilities":{},"clientInfo":{"name":"sync_bench","version":"1"}}})");
    readReply(process);
    send(process, R"({"jsonrpc":"2.0","method":"notifications/initialized"})");
    if (pause > 0)
        QThread::msleep(pause);
    const Clock::time_point start = Clock::now();
    relayMarks().reset(start);
    send(process, R"({"jsonrpc":"2.0","id":2,"method":"tools/call","params":{"name":"list_messages","arguments":{}}})");
    const QJsonObject reply = readReply(process);
    const double elapsed = ms(Clock::now() - start);

    if (reply.value(QLatin1String("result")).toObject().value(QLatin1String("isError")).toBool(true))
        qFatal("list_messages failed: %s", QJsonDocument(reply).toJson().constData());
    relayMarks().end(Clock::now());
    process.closeWriteChannel();
    process.waitForFinished(timeout);
    return elapsed;
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    const qsizetype n = values.size();
    if (n == 0)
        return 0;
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The turns of one side over its rounds: per round, the client's and the server's times.
struct Turns {
    QList<QList<double>> client, server;
    void note()
    {
        client.append(relayMarks().clientTimes());
        server.append(relayMarks().serverTimes());
    }
    // The median of entry i over the rounds that have it.
    static double at(const QList<QList<double>> &rounds, qsizetype i)
    {
        QList<double> values;
        for (const QList<double> &round : rounds)
            if (i < round.size())
                values.append(round[i]);
        return median(values);
    }
    qsizetype count() const
    {
        qsizetype n = 0;
        for (const QList<double> &round : server)
            n = std::max(n, round.size());
        return n;
    }
};

// What each turn of the conversation is, when it has the expected shape: the TLS 1.3
// handshake's two client flights, the seven commands, then the body groups.
QString turnName(qsizetype i)
{
    static const char *const names[] = {"ClientHello", "TLS Finished", "LOGIN", "CAPABILITY",
                                        "LIST", "SELECT", "FETCH headers"};
    if (i < qsizetype(std::size(names)))
        return QString::fromLatin1(names[i]);
    return QStringLiteral("bodies, group %1").arg(i - qsizetype(std::size(names)) + 1);
}

// Per turn: the client's time before it (from the server's last bytes, or from the start for
// the first) and the server's time after it, medians; the last line is the client's time from
// the server's last bytes to the end (the reply, for solvane).
void printTurns(const Turns &minimal, const QList<std::pair<const char *, const Turns *>> &others)
{
    std::printf("\nper turn, medians in ms: client time before the turn / server time after it\n");
    std::printf("  %-18s %18s", "turn", "minimal");
    for (const auto &other : others)
        std::printf(" %24s", other.first);
    std::printf("\n");
    const qsizetype turns = minimal.count();
    for (qsizetype i = 0; i <= turns; ++i) {
        const QString name = i < turns ? turnName(i) : QStringLiteral("to the end");
        std::printf("  %-18s %8.1f / %7.1f", qPrintable(name), Turns::at(minimal.client, i),
                    i < turns ? Turns::at(minimal.server, i) : 0.0);
        for (const auto &other : others)
            std::printf(" %14.1f / %7.1f", Turns::at(other.second->client, i),
                        i < turns ? Turns::at(other.second->server, i) : 0.0);
        std::printf("\n");
    }
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int rounds = std::max(9, argc > 1 ? std::atoi(argv[1]) : 11);
    const QString executable = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral(SOLVANE_EXECUTABLE);
    const testing::Dovecot dovecot;
    QFile keyringEnv(testing::peersDir() + QStringLiteral("/keyring/unlocked/env"));
    if (!dovecot.valid() || !keyringEnv.open(QIODevice::ReadOnly))
        qFatal("the test peers are not running under SOLVANE_PEERS");
    const QByteArray bus = keyringEnv.readAll().trimmed().split('=').mid(1).join('=');
    qputenv("DBUS_SESSION_BUS_ADDRESS", bus);
    qputenv("SOLVANE_EXTRA_CA_CERTS", testing::caCertificate().toUtf8());
    const testing::Dovecot::User user = dovecot.freshUser();
    if (user.name.isEmpty() || !seedInbox(dovecot, user.name))
        qFatal("could not seed a Dovecot user");

    BenchRelay relay(quint16(dovecot.port));
    Account account;
    account.id = QUuid::createUuid();
    account.email = user.name + QStringLiteral("@bench.test");
    account.username = user.name;
    account.senderName = user.name;
    account.provider = Provider::ID::other;
    account.imap = ServerSettings{QStringLiteral("127.0.0.1"), relay.port(), ConnectionSecurity::tls};
    account.smtp = ServerSettings{QStringLiteral("127.0.0.1"), 1, ConnectionSecurity::tls};
    if (Keychain::savePassword(user.password, account.id))
        qFatal("the test keyring refused the password");
    const QByteArray accounts = QJsonDocument(QJsonArray{account.toJson()}).toJson(QJsonDocument::Compact);

    QProcessEnvironment env;
    env.insert(QStringLiteral("PATH"), qEnvironmentVariable("PATH"));
    env.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QString::fromUtf8(bus));
    env.insert(QStringLiteral("SOLVANE_EXTRA_CA_CERTS"), testing::caCertificate());

    // One untimed round of each: Dovecot's caches and this process's TLS library warm up.
    solvaneRound(executable, env, accounts, 0);
    minimalRound(relay.port(), user);
    struct Side {
        const char *name;
        unsigned long pause;
        QList<double> total, connection, hello, tail;
        Turns turns;
    };
    // At once: a client whose first call follows the handshake within a millisecond. After
    // 300 ms: one that lists the tools first and waits for its user, as assistants do.
    Side sides[] = {{"call at once", 0, {}, {}, {}, {}, {}}, {"call 300 ms after start", 300, {}, {}, {}, {}, {}}};
    QList<double> minimal, minimalHello;
    Turns minimalTurns;
    for (int r = 0; r < rounds; ++r) {
        for (Side &side : sides) {
            side.total.append(solvaneRound(executable, env, accounts, side.pause));
            side.connection.append(relayMarks().toFirstConnection());
            side.hello.append(relayMarks().toFirstClientBytes());
            side.tail.append(relayMarks().afterLastServerBytes());
            side.turns.note();
            const Clock::time_point start = Clock::now();
            relayMarks().reset(start);
            minimalRound(relay.port(), user);
            const Clock::time_point end = Clock::now();
            relayMarks().end(end);
            minimal.append(ms(end - start));
            minimalHello.append(relayMarks().toFirstClientBytes());
            minimalTurns.note();
        }
    }
    std::printf("first sync of a 150-message window of %d messages, %d rounds each, medians:\n", messageCount, rounds);
    std::printf("  minimal client               %7.1f ms  (start to ClientHello %.1f ms)\n", median(minimal),
                median(minimalHello));
    for (const Side &side : sides)
        std::printf("  solvane, %-23s %7.1f ms  %.2fx  (call to TCP connect %.1f ms, to ClientHello %.1f ms; "
                    "last server bytes to reply %.1f ms)\n",
                    side.name, median(side.total), median(side.total) / median(minimal), median(side.connection),
                    median(side.hello), median(side.tail));
    std::printf("  target: within 1.2x of the minimal client\n");
    printTurns(minimalTurns, {{"solvane, at once", &sides[0].turns}, {"solvane, after 300 ms", &sides[1].turns}});
    return 0;
}
