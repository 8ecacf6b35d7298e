#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace solvane::testing {

// The test SMTP server started by the 'smtp' fixture (tests/peers/smtp.py): its ports, the test
// password, and the messages it accepted for one login.
struct SMTPPeer {
    struct Received {
        QByteArray bytes;       // exactly as received, dot-stuffing undone
        QJsonObject envelope;   // port, helo, login, mechanism, tls, mail_from, rcpt_tos
    };

    quint16 starttls = 0;
    quint16 tls = 0;
    quint16 loginOnly = 0;
    QString password;
    QString mailFolder;

    // Nothing when the fixture has not run (the test was not started by ctest).
    static std::optional<SMTPPeer> load();
    // A login no other test uses: its messages land in a folder of their own.
    static QString uniqueLogin(const QString &prefix);
    // The messages accepted for the login, oldest first.
    QList<Received> received(const QString &login) const;
};

} // namespace solvane::testing
