#pragma once

#include "mail/ConnectionSecurity.h"

#include <QByteArray>
#include <QFuture>
#include <QString>
#include <QStringList>

namespace solvane {

class StreamConnection;

// SMTP submission of one finished message: one connection per message, opened, secured,
// authenticated (PLAIN or LOGIN), used for one transaction and closed, whatever happens.
// Everything blocks the calling thread; sendMailAsync runs it on the global thread pool.
// Failures throw MailError (texts as the user sees them) or a kept PlatformError.
class SMTPClient
{
public:
    struct Reply {
        int code = 0;
        QStringList lines;  // each line without its code and separator
        // The code, one space, and the lines joined by single spaces.
        QString text() const;
    };

    // Bounds on one reply from the server: a peer that never ends its reply is refused.
    static constexpr int maxReplyLines = 1000;
    static constexpr qsizetype maxReplyLength = 1 << 20;

    static void sendMail(const QByteArray &message, const QString &from,
                         const QStringList &recipients, const QString &host, quint16 port,
                         ConnectionSecurity security, const QString &username,
                         const QString &password);
    static QFuture<void> sendMailAsync(QByteArray message, QString from, QStringList recipients,
                                       QString host, quint16 port, ConnectionSecurity security,
                                       QString username, QString password);

    // The exchange over a connection already opened (and, with tls, already secured). The
    // connection is cancelled at the end, on success and on every failure.
    static void sendMail(StreamConnection &connection, const QByteArray &message,
                         const QString &from, const QStringList &recipients,
                         ConnectionSecurity security, const QString &username,
                         const QString &password);

    static Reply readReply(StreamConnection &connection);
    static QStringList sendEHLO(StreamConnection &connection);
    // Line ends made CR LF, leading dots doubled, a final CR LF ensured; without the "." line.
    static QByteArray prepareDataBody(const QByteArray &message);

    SMTPClient() = delete;
};

} // namespace solvane
