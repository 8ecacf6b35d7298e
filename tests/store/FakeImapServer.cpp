/*
 * Accepts TLS connections on one thread and runs serve() for each on a thread of its own, which
 * reads a line, logs it, asks the test's hook what to do and, if the line may go on, sends what
 * answer() returns. Mailboxes, users, the log and the hook are shared between the connections and
 * the test under one mutex. Pausing uses a second mutex with a generation count, and dropping uses
 * an atomic count that the reading loop polls. The connection threads run no event loop, so socket
 * reads and writes are driven by short blocking waits. A mailbox command works on the name the
 * last SELECT left, which is kept per connection.
 */
#include "FakeImapServer.h"

#include <QFile>
#include <QRegularExpression>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>

#include <future>

namespace solvane::test {

namespace {

// Hands over the bare descriptor instead of building a socket in the accepting thread, because a
// Qt socket belongs to the thread that creates it. The callback has to be set before listen(),
// since calling an empty std::function throws.
class DescriptorServer : public QTcpServer
{
public:
    std::function<void(qintptr)> onIncoming;

protected:
    void incomingConnection(qintptr descriptor) override { onIncoming(descriptor); }
};

QString peersDir()
{
    return qEnvironmentVariable("SOLVANE_PEERS");
}

// Keeps the blank line that ends the header: for "A: 1\r\n\r\nhi" the blank line is found at 4 and
// the first 8 bytes are returned. A message with no blank line counts as all header.
QByteArray headerPart(const QByteArray &raw)
{
    const qsizetype end = raw.indexOf("\r\n\r\n");
    return end < 0 ? raw : raw.left(end + 4);
}

// The length is in bytes, as IMAP literals need, so "hello" becomes {5}, a line break and the five
// bytes.
QByteArray literal(const QByteArray &bytes)
{
    return "{" + QByteArray::number(bytes.size()) + "}\r\n" + bytes;
}

// Reads single UIDs separated by commas, so "4,7" gives 4 and 7. A piece that is not a plain
// number becomes 0, which matches no message because UIDs start at 1.
QList<quint32> parseUidSet(const QString &set)
{
    QList<quint32> uids;
    for (const QString &piece : set.split(QLatin1Char(','), Qt::SkipEmptyParts))
        uids.append(piece.toUInt());
    return uids;
}

QString unquote(QString text)
{
    text = text.trimmed();
    // The size test leaves a lone quote mark as it is, since that one character both starts and
    // ends the text.
    if (text.startsWith(QLatin1Char('"')) && text.endsWith(QLatin1Char('"')) && text.size() >= 2) {
        text = text.mid(1, text.size() - 2);
        text.replace(QLatin1String("\\\""), QLatin1String("\""));
        text.replace(QLatin1String("\\\\"), QLatin1String("\\"));
    }
    return text;
}

// Gives the next line without its line ending, or false once the connection should end. The stop
// and drop checks come before the buffer check, so a line that has already arrived is not handed
// out after a drop.
bool readLine(QSslSocket &socket, QByteArray *line, const std::atomic<bool> &stopping,
              const std::atomic<int> &dropGeneration, int myGeneration)
{
    for (;;) {
        if (stopping || dropGeneration != myGeneration
            || socket.state() != QAbstractSocket::ConnectedState)
            return false;
        if (socket.canReadLine())
            break;
        // The short wait bounds how long a quiet connection takes to notice a stop or a drop,
        // about 20 ms.
        socket.waitForReadyRead(20);
    }
    *line = socket.readLine();
    while (line->endsWith('\n') || line->endsWith('\r'))
        line->chop(1);
    return true;
}

// Counts dropAll() calls across the process. A connection remembers the value it started with and
// ends when the count has moved on.
std::atomic<int> dropGeneration = 0;

} // namespace

FakeImapServer::FakeImapServer()
{
    std::promise<quint16> ready;
    auto portFuture = ready.get_future();
    // The listening object is created, polled and destroyed inside this thread, as Qt requires of
    // an object tied to its thread. Capturing the local promise by reference works because the
    // constructor waits below for its value.
    acceptor = std::thread([this, &ready] {
        auto *tcp = new DescriptorServer;
        server.reset(tcp);
        int number = 0;
        tcp->onIncoming = [this, &number](qintptr descriptor) {
            const int n = ++number;
            connectionCount = n;
            // Guards the list against the destructor, which walks it to join the threads.
            std::lock_guard lock(threadsMutex);
            threads.emplace_back([this, descriptor, n] { serve(descriptor, n); });
        };
        // Port 0 lets the system choose a free port, so several servers can run at once. The
        // number is known only after listen(), hence the promise.
        tcp->listen(QHostAddress::LocalHost, 0);
        ready.set_value(tcp->serverPort());
        while (!stopping)
            tcp->waitForNewConnection(20);
        server.reset();
    });
    listenPort = portFuture.get();
    addMailbox(QStringLiteral("INBOX"));
}

FakeImapServer::~FakeImapServer()
{
    // The order matters: the flag is set first so that a held command wakes and its loop then
    // ends, and the acceptor is joined before the list is walked so that no new thread can be
    // added to it.
    stopping = true;
    release();
    acceptor.join();
    std::lock_guard lock(threadsMutex);
    for (std::thread &t : threads)
        t.join();
}

void FakeImapServer::addUser(const QString &user, const QString &password)
{
    QMutexLocker lock(&mutex);
    users.insert(user, password);
}

void FakeImapServer::setCapabilities(const QString &caps)
{
    QMutexLocker lock(&mutex);
    capabilities = caps;
}

void FakeImapServer::addMailbox(const QString &name, const QString &attributes, quint32 uidValidity)
{
    QMutexLocker lock(&mutex);
    // An existing mailbox keeps its messages and its next UID; only the attributes and UIDVALIDITY
    // are replaced. The constructor has already made INBOX, so adding it again is harmless.
    Mailbox &box = mailboxes[name];
    box.attributes = attributes;
    box.uidValidity = uidValidity;
}

quint32 FakeImapServer::addMessage(const QString &mailbox, const QByteArray &raw)
{
    QMutexLocker lock(&mutex);
    Mailbox &box = mailboxes[mailbox];
    // UIDs count up per mailbox from 1 and are not reused after a move or an expunge. An unknown
    // mailbox name creates the mailbox.
    const quint32 uid = box.uidNext++;
    box.messages.append({uid, raw, false});
    return uid;
}

void FakeImapServer::fillMailbox(const QString &mailbox, int count)
{
    for (int i = 1; i <= count; ++i) {
        // One arg() call replaces every %1, so the sender, subject and body of a message share its
        // number. The lock is taken inside addMessage(), so it must not be held here.
        addMessage(mailbox, QStringLiteral("From: sender%1@example.org\r\nSubject: Message %1\r\n"
                                           "Date: Mon, 1 Jan 2024 10:00:00 +0000\r\n\r\nBody %1\r\n")
                                .arg(i)
                                .toUtf8());
    }
}

QList<quint32> FakeImapServer::uids(const QString &mailbox) const
{
    QMutexLocker lock(&mutex);
    QList<quint32> result;
    // value() works on a copy and gives an empty mailbox for an unknown name, without creating
    // one.
    for (const Message &m : mailboxes.value(mailbox).messages)
        result.append(m.uid);
    return result;
}

void FakeImapServer::setUidValidity(const QString &mailbox, quint32 uidValidity)
{
    QMutexLocker lock(&mutex);
    // Messages and their UIDs stay as they are, and a client learns the new value from its next
    // SELECT.
    mailboxes[mailbox].uidValidity = uidValidity;
}

void FakeImapServer::setHook(std::function<Action(const QString &, int)> h)
{
    QMutexLocker lock(&mutex);
    hook = std::move(h);
}

void FakeImapServer::release()
{
    std::lock_guard lock(holdMutex);
    // Waiters compare this count with the one they saw on starting to wait, so a release frees the
    // commands held now and not ones held later.
    ++generation;
    holdWake.notify_all();
}

void FakeImapServer::dropAll()
{
    // Connections see the new count on their next poll. The wait below gives up after about 5
    // seconds.
    ++dropGeneration;
    // Return only once every connection is really closed, so the next command meets a dead
    // connection and not one the server has not got round to closing yet.
    for (int i = 0; i < 1000 && live > 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

QStringList FakeImapServer::log() const
{
    QMutexLocker lock(&mutex);
    return lines;
}

QStringList FakeImapServer::commands(const QString &containing) const
{
    // A case-sensitive substring match over the whole log line, connection number included.
    return log().filter(containing);
}

void FakeImapServer::clearLog()
{
    QMutexLocker lock(&mutex);
    lines.clear();
}

QList<QByteArray> FakeImapServer::appended(const QString &mailbox) const
{
    QMutexLocker lock(&mutex);
    QList<QByteArray> result;
    // Gives the whole content of the mailbox in order, so messages planted with addMessage() or
    // moved in are included as well as those a client appended.
    for (const Message &m : mailboxes.value(mailbox).messages)
        result.append(m.raw);
    return result;
}

void FakeImapServer::serve(qintptr descriptor, int number)
{
    QSslSocket socket;
    if (!socket.setSocketDescriptor(descriptor))
        return;
    const QString ca = peersDir() + QStringLiteral("/ca/");
    socket.setLocalCertificate(ca + QStringLiteral("good.pem"));
    QFile keyFile(ca + QStringLiteral("good.key"));
    keyFile.open(QIODevice::ReadOnly);
    socket.setPrivateKey(QSslKey(&keyFile, QSsl::Rsa));
    // The server asks for no client certificate; checking the certificate is the client's part.
    socket.setPeerVerifyMode(QSslSocket::VerifyNone);
    socket.startServerEncryption();
    if (!socket.waitForEncrypted(10000))
        return;
    // Taken after the handshake, so only later drops end this connection. The live count also
    // starts here, which means dropAll() does not wait for handshakes in progress.
    const int myGeneration = dropGeneration;
    ++live;
    // Lowers the count on leaving the function, after the abort() at its end, so a count of zero
    // means the sockets are closed.
    struct Leave {
        std::atomic<int> &count;
        ~Leave() { --count; }
    } leave{live};
    {
        QMutexLocker lock(&mutex);
        socket.write("* OK [CAPABILITY IMAP4rev1 " + capabilities.toUtf8() + "] Fake ready\r\n");
    }
    socket.flush();
    QString selected;
    QByteArray line;
    while (readLine(socket, &line, stopping, dropGeneration, myGeneration)) {
        const QString text = QString::fromUtf8(line);
        std::function<Action(const QString &, int)> h;
        {
            QMutexLocker lock(&mutex);
            // Logged before the hook runs, so a test can already find a held, refused or dropped
            // command in the log.
            lines.append(QStringLiteral("%1: %2").arg(number).arg(text));
            h = hook;
        }
        // The hook is a copy called without the mutex, so it may itself add messages or read the
        // log; the mutex is not recursive and would otherwise deadlock.
        const Action action = h ? h(text, number) : Action::answer;
        if (action == Action::drop)
            break;
        if (action == Action::hold) {
            std::unique_lock lock(holdMutex);
            const int start = generation;
            // Checking the stop flag too covers a command that starts to wait after the
            // destructor's release().
            holdWake.wait(lock, [&] { return generation != start || stopping; });
        }
        const qsizetype space = text.indexOf(QLatin1Char(' '));
        const QString tag = text.left(space);
        // Refusing skips answer(), so the mailboxes stay unchanged and the connection goes on.
        if (action == Action::refuse) {
            socket.write(tag.toUtf8() + " NO Refused by the test\r\n");
            socket.flush();
            continue;
        }
        bool logout = false;
        const QByteArray reply = answer(socket, tag, text.mid(space + 1), &selected, &logout);
        socket.write(reply);
        socket.flush();
        // Without an event loop a large reply, such as a full message body, leaves only while
        // something waits on it. The loop also ends when a wait fails.
        while (socket.bytesToWrite() > 0 && socket.waitForBytesWritten(1000)) {
        }
        if (logout)
            break;
    }
    socket.disconnectFromHost();
    if (socket.state() != QAbstractSocket::UnconnectedState)
        socket.waitForDisconnected(200);
    // Forces the close if the client has not finished the disconnect within the 200 ms.
    socket.abort();
}

QByteArray FakeImapServer::answer(QSslSocket &socket, const QString &tag, const QString &command,
                                  QString *selected, bool *logout)
{
    static const QRegularExpression login(QStringLiteral(R"(^LOGIN ("(?:[^"\\]|\\.)*") ("(?:[^"\\]|\\.)*")$)"));
    static const QRegularExpression literalAt(QStringLiteral(R"(\{(\d+)\}$)"));
    const QByteArray t = tag.toUtf8();
    const QByteArray ok = t + " OK done\r\n";
    const QString upper = command.toUpper();
    // Held for the whole command except while APPEND reads its literal, so a test sees the mail
    // before or after a command and not halfway.
    QMutexLocker lock(&mutex);

    auto fetchItems = [&](const Message &m, int seq, bool body) {
        QByteArray out = "* " + QByteArray::number(seq) + " FETCH (UID " + QByteArray::number(m.uid)
                         + " FLAGS () RFC822.SIZE " + QByteArray::number(m.raw.size());
        if (body)
            out += " BODY[] " + literal(m.raw);
        else
            out += " BODY[HEADER.FIELDS (FROM SUBJECT DATE)] " + literal(headerPart(m.raw));
        return out + ")\r\n";
    };

    if (upper.startsWith(QLatin1String("LOGIN "))) {
        const auto match = login.match(command);
        // Matching uses the command as sent, not the upper-case copy, so names and passwords keep
        // their case. contains() comes first because value() would give an empty password for an
        // unknown user.
        if (match.hasMatch() && users.contains(unquote(match.captured(1)))
            && users.value(unquote(match.captured(1))) == unquote(match.captured(2)))
            return ok;
        return t + " NO [AUTHENTICATIONFAILED] Invalid credentials\r\n";
    }
    if (upper == QLatin1String("CAPABILITY"))
        return "* CAPABILITY IMAP4rev1 " + capabilities.toUtf8() + "\r\n" + ok;
    if (upper == QLatin1String("LOGOUT")) {
        *logout = true;
        return "* BYE Logging out\r\n" + ok;
    }
    if (upper.startsWith(QLatin1String("LIST "))) {
        QByteArray out;
        for (auto it = mailboxes.begin(); it != mailboxes.end(); ++it)
            out += "* LIST (" + it->attributes.toUtf8() + ") \"/\" \"" + it.key().toUtf8() + "\"\r\n";
        return out + ok;
    }
    if (upper.startsWith(QLatin1String("SELECT "))) {
        const QString name = unquote(command.mid(7));
        if (!mailboxes.contains(name)) {
            // A failed SELECT also leaves the earlier mailbox, so later mailbox commands get BAD
            // until another SELECT succeeds.
            selected->clear();
            return t + " NO Mailbox doesn't exist\r\n";
        }
        *selected = name;
        const Mailbox &box = mailboxes[name];
        return "* " + QByteArray::number(box.messages.size()) + " EXISTS\r\n* OK [UIDVALIDITY "
               + QByteArray::number(box.uidValidity) + "] ok\r\n* OK [UIDNEXT "
               + QByteArray::number(box.uidNext) + "] ok\r\n" + t + " OK [READ-WRITE] done\r\n";
    }
    if (upper.startsWith(QLatin1String("APPEND "))) {
        const auto match = literalAt.match(command);
        const qsizetype nameEnd = command.indexOf(QLatin1String(" ("));
        const QString name = unquote(command.mid(7, nameEnd - 7));
        socket.write("+ go ahead\r\n");
        socket.flush();
        const qint64 size = match.captured(1).toLongLong();
        QByteArray data;
        // Other connections and the test can go on while the client sends its data. The mailbox is
        // looked up only after the lock is taken again, so no reference is held across the gap.
        lock.unlock();
        // The two extra bytes are the line break that ends the command after the literal: for {10}
        // it reads 12 bytes and stores 10. Left unread, they would arrive as an empty command.
        while (data.size() < size + 2 && socket.state() == QAbstractSocket::ConnectedState) {
            if (!socket.bytesAvailable())
                socket.waitForReadyRead(50);
            data += socket.read(size + 2 - data.size());
        }
        lock.relock();
        Mailbox &box = mailboxes[name];
        box.messages.append({box.uidNext++, data.left(size), false});
        return ok;
    }
    // contains() is asked first because operator[] would create a mailbox for an unknown name.
    Mailbox *box = mailboxes.contains(*selected) ? &mailboxes[*selected] : nullptr;
    if (!box)
        return t + " BAD No mailbox selected\r\n";
    // Sequence numbers are positions counted from 1, so 0 can mean that no message has this UID,
    // and UID FETCH skips it.
    auto seqOf = [&](quint32 uid) {
        for (int i = 0; i < box->messages.size(); ++i)
            if (box->messages[i].uid == uid)
                return i + 1;
        return 0;
    };
    const QStringList words = command.split(QLatin1Char(' '));
    if (upper.startsWith(QLatin1String("FETCH "))) {
        const QStringList range = words.value(1).split(QLatin1Char(':'));
        QByteArray out;
        // The range is cut at the mailbox size: 1:50 over 3 messages gives 1, 2 and 3.
        for (int seq = range.value(0).toInt(); seq <= range.value(1).toInt() && seq <= box->messages.size(); ++seq)
            out += fetchItems(box->messages[seq - 1], seq, false);
        return out + ok;
    }
    if (upper.startsWith(QLatin1String("UID FETCH "))) {
        const bool body = upper.contains(QLatin1String("BODY.PEEK[]"));
        QByteArray out;
        for (quint32 uid : parseUidSet(words.value(2)))
            if (const int seq = seqOf(uid))
                out += fetchItems(box->messages[seq - 1], seq, body);
        return out + ok;
    }
    if (upper.startsWith(QLatin1String("UID SEARCH "))) {
        const bool from = upper.startsWith(QLatin1String("UID SEARCH FROM "));
        // "UID SEARCH FROM " has 16 characters, as does the same command with another four-letter
        // key such as TEXT.
        const QString query = unquote(command.mid(from ? 16 : 16)).toLower();
        QByteArray out = "* SEARCH";
        for (const Message &m : box->messages) {
            QString hay = QString::fromUtf8(from ? headerPart(m.raw) : m.raw).toLower();
            if (from) {
                // Narrows the text to the From line, so an address that occurs only in the subject
                // does not match.
                const qsizetype at = hay.indexOf(QLatin1String("from:"));
                hay = at < 0 ? QString() : hay.mid(at, hay.indexOf(QLatin1Char('\n'), at) - at);
            }
            if (hay.contains(query))
                out += " " + QByteArray::number(m.uid);
        }
        return out + "\r\n" + ok;
    }
    if (upper.startsWith(QLatin1String("UID STORE "))) {
        // Only adding the deleted flag silently has an effect; other flag changes are answered OK
        // and ignored.
        if (upper.contains(QLatin1String("+FLAGS.SILENT (\\DELETED)"))) {
            const QList<quint32> set = parseUidSet(words.value(2));
            for (Message &m : box->messages)
                m.deleted = m.deleted || set.contains(m.uid);
        }
        return ok;
    }
    if (upper.startsWith(QLatin1String("UID MOVE ")) || upper.startsWith(QLatin1String("UID COPY "))) {
        const bool moving = upper.startsWith(QLatin1String("UID MOVE "));
        // Takes everything from the fourth word on, so a quoted mailbox name with spaces stays
        // whole.
        const QString target = unquote(command.section(QLatin1Char(' '), 3));
        if (!mailboxes.contains(target))
            return t + " NO [TRYCREATE] No such mailbox\r\n";
        const QList<quint32> set = parseUidSet(words.value(2));
        QList<Message> kept;
        for (const Message &m : box->messages) {
            if (set.contains(m.uid)) {
                Mailbox &dest = mailboxes[target];
                // The message gets the target's next UID and loses its deleted mark: moving 2 and
                // 3 into an empty mailbox makes them 1 and 2 there.
                dest.messages.append({dest.uidNext++, m.raw, false});
                if (!moving)
                    kept.append(m);
            } else {
                kept.append(m);
            }
        }
        box = &mailboxes[*selected];
        box->messages = kept;
        return ok;
    }
    if (upper.startsWith(QLatin1String("UID EXPUNGE ")) || upper == QLatin1String("EXPUNGE")) {
        const bool all = upper == QLatin1String("EXPUNGE");
        const QList<quint32> set = parseUidSet(words.value(2));
        // Removal needs the deleted mark in both forms; UID EXPUNGE also needs the UID in its set,
        // so other marked messages stay.
        box->messages.removeIf([&](const Message &m) { return m.deleted && (all || set.contains(m.uid)); });
        return ok;
    }
    return t + " BAD Unknown command\r\n";
}

} // namespace solvane::test
