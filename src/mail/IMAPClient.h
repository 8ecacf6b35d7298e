#pragma once

#include "mail/IMAPFetch.h"
#include "mail/IMAPMailbox.h"
#include "mail/IMAPSelection.h"
#include "mail/IMAPValue.h"
#include "mail/StreamConnection.h"

#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

namespace solvane {

// One IMAP4rev1 connection to an account's incoming server, always over TLS from the first
// byte. Blocking: every operation runs on the calling thread, one at a time, and throws
// MailError or a kept PlatformError. Not safe for concurrent use.
class IMAPClient
{
public:
    // The untagged responses of one command, and whether collecting stopped at a continuation
    // request ("+ ...").
    struct Responses {
        std::vector<IMAPResponse> untagged;
        bool continued = false;
    };

    // Bounds on what one server may make us hold. Going over one is MailError::unexpected and
    // the connection is dropped. (Lines and literals have their own caps in StreamConnection.)
    struct Limits {
        // one logical response: its lines and literals together
        qint64 responseLength = StreamConnection::maxBlockLength + StreamConnection::maxLineLength;
        // all untagged responses of one command, in bytes and in number
        qint64 collectedLength = 2 * StreamConnection::maxBlockLength;
        qint64 collectedResponses = 1000000;
    };

    // Connects with TLS and reads the greeting.
    static std::unique_ptr<IMAPClient> connect(const QString &host, int port,
                                               double timeout = StreamConnection::defaultTimeout);
    // Reads the greeting over a connection made elsewhere.
    static std::unique_ptr<IMAPClient> greet(std::unique_ptr<StreamConnection> connection);

    // LOGIN (skipped after a PREAUTH greeting), then CAPABILITY.
    void login(const QString &user, const QString &password);
    std::vector<IMAPResponse> run(const QString &command);
    // The prefix, then a synchronising literal with the bytes.
    std::vector<IMAPResponse> runWithLiteral(const QString &prefix, const QByteArray &literal);

    QList<IMAPMailbox> listMailboxes();
    IMAPSelection select(const QString &name);
    QList<IMAPFetch> fetchRecent(int count);
    QList<IMAPFetch> fetchHeaders(const QList<quint32> &uids);
    QMap<quint32, QByteArray> fetchBody(const QList<quint32> &uids);
    QList<quint32> searchText(const QString &query);
    QList<quint32> searchFrom(const QString &query);
    void store(const QList<quint32> &uids, const QStringList &flags, bool add);
    void move(const QList<quint32> &uids, const QString &destination);

    // The response reader and loop, for the commands above.
    QByteArray readResponse();
    Responses readResponses(const QByteArray &tag, bool allowContinuation);

    StreamConnection &connection() { return *stream; }
    int tagNumber = 0;
    QSet<QString> capabilities;  // upper-cased
    std::optional<QString> selected;
    IMAPSelection selection;
    // The greeting was PREAUTH: the server has authenticated us already, so LOGIN is not sent.
    bool preauthenticated = false;
    Limits limits;

    // The item list of header fetches, with its leading space: the fifteen header fields the
    // list views need, with BODY.PEEK so fetching never sets \Seen.
    static constexpr char headerItems[] =
        " (UID FLAGS INTERNALDATE RFC822.SIZE BODY.PEEK[HEADER.FIELDS (DATE FROM TO CC REPLY-TO SUBJECT "
        "MESSAGE-ID IN-REPLY-TO REFERENCES CONTENT-TYPE LIST-UNSUBSCRIBE LIST-UNSUBSCRIBE-POST LIST-ID "
        "PRECEDENCE AUTO-SUBMITTED)])";

private:
    explicit IMAPClient(std::unique_ptr<StreamConnection> connection);
    QByteArray nextTag();
    // Sends a command made of text pieces with a synchronising literal between each two
    // pieces, waiting for the server's go-ahead before each literal.
    std::vector<IMAPResponse> runPieces(const QList<QByteArray> &pieces, const QList<QByteArray> &literals);
    QList<IMAPFetch> fetchMerged(const QString &command, const std::optional<QSet<quint32>> &uids,
                                 bool wantHeader);
    QList<quint32> search(const QString &key, const QString &query);
    [[noreturn]] void tooMuch(const QString &what);

    std::unique_ptr<StreamConnection> stream;
};

} // namespace solvane
