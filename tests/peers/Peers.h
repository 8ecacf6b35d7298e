#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace solvane::testing {

// Where the real test servers started by tests/peers/*.sh listen and how to reach their admin
// tools. Everything is read from $SOLVANE_PEERS, which CTest sets for every test.
QString peersDir();
// The test CA's certificate (for SOLVANE_EXTRA_CA_CERTS) and a server certificate/key pair by
// name: good, expired, notyet, wronghost, foreign.
QString caCertificate();
QString serverCertificate(const QString &name);
QString serverKey(const QString &name);

// The test Dovecot (fixture "dovecot").
//
// Tests run in parallel against the same instances, so each test takes a user of its own with
// freshUser(): the first of u01 … uNN that no test of this run has claimed yet (a claim is a
// file created exclusively under $SOLVANE_PEERS/dovecot/claims, so claims hold across test
// processes; the fixture's start clears them). A fresh user has an empty INBOX and the
// special-use Sent, Archive, Trash and Junk; a test that needs more makes it with doveadm
// (mailbox create, save). Both instances serve the same users and mail.
class Dovecot
{
public:
    struct User {
        QString name;
        QString password;
    };

    // Reads peer.env; valid() is false when the fixture has not run.
    Dovecot();
    bool valid() const { return port > 0; }

    quint16 port = 0;          // IMAPS with Dovecot's full capabilities
    quint16 fallbackPort = 0;  // IMAPS advertising neither MOVE nor UIDPLUS
    QString config;            // for doveadm -c

    // Throws nothing: a used-up pool gives a user with an empty name.
    User freshUser() const;
    // Users with passwords that need care on the wire.
    static User quotedUser() { return {QStringLiteral("quoted"), QStringLiteral("q\"uo\\te")}; }
    static User umlautUser() { return {QStringLiteral("umlaut"), QStringLiteral("pässwörd")}; }

    // Runs doveadm with the main config; returns its standard output. exitCode gets its status.
    QByteArray doveadm(const QStringList &arguments, const QByteArray &input = {}, int *exitCode = nullptr) const;
    // doveadm save of one raw message into a mailbox; true on success.
    bool save(const QString &user, const QString &mailbox, const QByteArray &message) const;
    // doveadm mailbox create; true on success.
    bool createMailbox(const QString &user, const QString &mailbox) const;
    // One field of `doveadm mailbox status` (messages, uidvalidity, uidnext, unseen …).
    qint64 status(const QString &user, const QString &mailbox, const QString &field) const;

private:
    int usersCount = 0;
};

} // namespace solvane::testing
