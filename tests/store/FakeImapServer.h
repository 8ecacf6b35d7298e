#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QSet>
#include <QString>
#include <QStringList>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <thread>

class QSslSocket;
class QTcpServer;

namespace solvane::test {

// A small IMAP server on 127.0.0.1 speaking TLS with the test CA's certificate, for the session
// tests that need to see every command byte for byte or to break a connection at an exact
// point. Mail lives in memory; each connection is served on its own thread.
class FakeImapServer
{
public:
    struct Message {
        quint32 uid = 0;
        QByteArray raw;  // the whole message; the header part is what precedes the blank line
        bool deleted = false;
    };
    struct Mailbox {
        QString attributes;  // as sent in LIST, e.g. "\\HasNoChildren \\Junk"
        quint32 uidValidity = 1;
        quint32 uidNext = 1;
        QList<Message> messages;
    };
    // What to do with one command line before answering it.
    enum class Action { answer, drop, hold, refuse };

    FakeImapServer();
    ~FakeImapServer();

    quint16 port() const { return listenPort; }

    // Test set-up; call before the client connects (or hold the lock of a paused command).
    void addUser(const QString &user, const QString &password);
    void setCapabilities(const QString &capabilities);  // after IMAP4rev1
    void addMailbox(const QString &name, const QString &attributes = {}, quint32 uidValidity = 1);
    quint32 addMessage(const QString &mailbox, const QByteArray &raw);
    void fillMailbox(const QString &mailbox, int count);  // count simple messages
    QList<quint32> uids(const QString &mailbox) const;
    void setUidValidity(const QString &mailbox, quint32 uidValidity);

    // Called for every command line (tag included) with the 1-based connection number.
    void setHook(std::function<Action(const QString &line, int connection)> hook);
    // Lets every held command go on.
    void release();
    // Breaks every open connection, as a server restart or an idle time-out does.
    void dropAll();

    // Every command line received, as "<connection>: <line>"; literals are not included.
    QStringList log() const;
    QStringList commands(const QString &containing) const;  // log lines that contain a text
    int connections() const { return connectionCount; }
    QList<QByteArray> appended(const QString &mailbox) const;
    void clearLog();

private:
    void acceptLoop();
    void serve(qintptr descriptor, int number);
    QByteArray answer(QSslSocket &socket, const QString &tag, const QString &command,
                      QString *selected, bool *logout);

    mutable QMutex mutex;
    QMap<QString, QString> users;
    QString capabilities = QStringLiteral("MOVE UIDPLUS");
    QMap<QString, Mailbox> mailboxes;
    QStringList lines;
    std::function<Action(const QString &, int)> hook;
    QList<QSslSocket *> open;

    std::mutex holdMutex;
    std::condition_variable holdWake;
    int generation = 0;

    std::atomic<bool> stopping = false;
    std::atomic<int> connectionCount = 0;
    std::atomic<int> live = 0;
    quint16 listenPort = 0;
    std::unique_ptr<QTcpServer> server;
    std::thread acceptor;
    std::mutex threadsMutex;
    std::list<std::thread> threads;
};

} // namespace solvane::test
