#include "mail/IMAPClient.h"

#include "mail/IMAPSyntax.h"
#include "mail/MailError.h"
#include "platform/PlatformError.h"

#include <QHash>

namespace solvane {

namespace {

QString upperText(const IMAPValue &v)
{
    return v.stringValue().value_or(QString()).toUpper();
}

// A command line made of text and arguments. An argument the quoted form cannot carry goes as
// a synchronising literal instead, so no text from a user or a server can end the command
// line early and smuggle in a command of its own.
struct Command {
    QList<QByteArray> pieces{QByteArray()};
    QList<QByteArray> literals;

    Command &text(const QString &s)
    {
        pieces.last() += s.toUtf8();
        return *this;
    }
    // eightBitAsLiteral: also send non-ASCII text as a literal (IMAP's quoted strings are 7-bit;
    // used for credentials, while mailbox names go back in the form the server listed them).
    Command &argument(const QString &s, bool eightBitAsLiteral)
    {
        bool literal = false;
        for (QChar c : s) {
            if (c == u'\r' || c == u'\n' || c == u'\0' || (eightBitAsLiteral && c.unicode() > 0x7f)) {
                literal = true;
                break;
            }
        }
        if (!literal)
            return text(imapQuoted(s));
        literals.append(s.toUtf8());
        pieces.append(QByteArray());
        return *this;
    }
};

} // namespace

IMAPClient::IMAPClient(std::unique_ptr<StreamConnection> connection) : stream(std::move(connection)) {}

std::unique_ptr<IMAPClient> IMAPClient::connect(const QString &host, int port, double timeout)
{
    if (port < 1 || port > 65535)  // a stored setting out of range must not wrap to another port
        throw PlatformError::network(PlatformError::cannotConnectToHost);
    return greet(StreamConnection::open(host, quint16(port), true, timeout));
}

std::unique_ptr<IMAPClient> IMAPClient::greet(std::unique_ptr<StreamConnection> connection)
{
    std::unique_ptr<IMAPClient> client(new IMAPClient(std::move(connection)));
    const QString greeting = client->stream->readLine();
    const bool preauth = greeting.startsWith(QLatin1String("* PREAUTH"));
    if (!greeting.startsWith(QLatin1String("* OK")) && !preauth) {
        client->stream->cancel();
        throw MailError::unexpected(greeting);
    }
    client->preauthenticated = preauth;
    const QLatin1String code("[CAPABILITY ");
    const qsizetype at = greeting.indexOf(code, 0, Qt::CaseInsensitive);
    if (at >= 0) {
        const qsizetype close = greeting.indexOf(u']', at + code.size());
        if (close >= 0) {
            QSet<QString> set;
            const QString list = greeting.mid(at + code.size(), close - at - code.size());
            for (const QString &piece : list.split(u' ', Qt::SkipEmptyParts))
                set.insert(piece.toUpper());
            client->capabilities = set;
        }
    }
    return client;
}

QByteArray IMAPClient::nextTag()
{
    return "T" + QByteArray::number(++tagNumber);
}

void IMAPClient::login(const QString &user, const QString &password)
{
    if (!preauthenticated) {
        Command c;
        c.text(QStringLiteral("LOGIN ")).argument(user, true).text(QStringLiteral(" ")).argument(password, true);
        try {
            runPieces(c.pieces, c.literals);
        } catch (const MailError &e) {
            if (e.kind == MailError::Kind::server)
                throw MailError::authentication(e.detail);
            throw;
        }
    }
    for (const IMAPResponse &r : run(QStringLiteral("CAPABILITY"))) {
        if (r.size() < 2 || upperText(r[1]) != QLatin1String("CAPABILITY"))
            continue;
        QSet<QString> set;
        for (size_t i = 2; i < r.size(); ++i) {
            if (const std::optional<QString> t = r[i].stringValue())
                set.insert(t->toUpper());
        }
        capabilities = set;
    }
}

std::vector<IMAPResponse> IMAPClient::run(const QString &command)
{
    const QByteArray tag = nextTag();
    stream->send(tag + ' ' + command.toUtf8() + "\r\n");
    return readResponses(tag, false).untagged;
}

std::vector<IMAPResponse> IMAPClient::runWithLiteral(const QString &prefix, const QByteArray &literal)
{
    return runPieces({prefix.toUtf8() + ' ', QByteArray()}, {literal});
}

std::vector<IMAPResponse> IMAPClient::runPieces(const QList<QByteArray> &pieces, const QList<QByteArray> &literals)
{
    const QByteArray tag = nextTag();
    std::vector<IMAPResponse> all;
    QByteArray out = tag + ' ' + pieces[0];
    for (qsizetype i = 0; i < literals.size(); ++i) {
        out += '{' + QByteArray::number(literals[i].size()) + "}\r\n";
        stream->send(out);
        Responses phase = readResponses(tag, true);
        std::move(phase.untagged.begin(), phase.untagged.end(), std::back_inserter(all));
        if (!phase.continued)
            return all;  // the server completed the command without asking for the literal
        out = literals[i] + pieces[i + 1];
    }
    stream->send(out + "\r\n");
    Responses last = readResponses(tag, false);
    std::move(last.untagged.begin(), last.untagged.end(), std::back_inserter(all));
    return all;
}

QByteArray IMAPClient::readResponse()
{
    QByteArray result = stream->readLineData();
    qsizetype lineStart = 0;
    for (;;) {
        const std::optional<qint64> count = literalLength(QByteArray::fromRawData(result.constData() + lineStart,
                                                                                 result.size() - lineStart));
        if (!count)
            return result;
        if (*count > limits.responseLength - result.size())
            tooMuch(QStringLiteral("a response longer than %1 bytes").arg(limits.responseLength));
        result += "\r\n";
        result += stream->readBytes(*count);
        lineStart = result.size();
        result += stream->readLineData();
        if (result.size() > limits.responseLength)
            tooMuch(QStringLiteral("a response longer than %1 bytes").arg(limits.responseLength));
    }
}

IMAPClient::Responses IMAPClient::readResponses(const QByteArray &tag, bool allowContinuation)
{
    Responses responses;
    const QByteArray prefix = tag + ' ';
    qint64 collected = 0;
    for (;;) {
        const QByteArray response = readResponse();
        collected += response.size();
        if (collected > limits.collectedLength)
            tooMuch(QStringLiteral("more than %1 bytes of responses to one command").arg(limits.collectedLength));
        if (response.startsWith('+')) {
            if (allowContinuation) {
                responses.continued = true;
                return responses;
            }
            continue;
        }
        if (response.startsWith(prefix)) {
            IMAPValue::Cursor cursor{response, prefix.size()};
            const std::optional<IMAPValue> status = IMAPValue::parse(cursor);
            const QString word = status ? upperText(*status) : QString();
            while (cursor.position < response.size() && response[cursor.position] == ' ')
                ++cursor.position;
            if (word == QLatin1String("OK"))
                return responses;
            throw MailError::server(taggedFailureText(QString::fromUtf8(response.mid(cursor.position))));
        }
        IMAPResponse tokens = IMAPValue::parseAll(response);
        if (tokens.size() >= 2 && tokens[0].stringValue() == QStringLiteral("*")
            && upperText(tokens[1]) == QLatin1String("BYE")) {
            stream->cancel();
            throw MailError::closed();
        }
        if (qint64(responses.untagged.size()) >= limits.collectedResponses)
            tooMuch(QStringLiteral("more than %1 responses to one command").arg(limits.collectedResponses));
        responses.untagged.push_back(std::move(tokens));
    }
}

void IMAPClient::tooMuch(const QString &what)
{
    stream->cancel();
    throw MailError::unexpected(what);
}

QList<IMAPMailbox> IMAPClient::listMailboxes()
{
    QList<IMAPMailbox> mailboxes;
    for (const IMAPResponse &r : run(QStringLiteral("LIST \"\" \"*\""))) {
        if (std::optional<IMAPMailbox> m = IMAPMailbox::fromListResponse(r))
            mailboxes.append(std::move(*m));
    }
    return mailboxes;
}

IMAPSelection IMAPClient::select(const QString &name)
{
    std::vector<IMAPResponse> responses;
    try {
        Command c;
        c.text(QStringLiteral("SELECT ")).argument(name, false);
        responses = runPieces(c.pieces, c.literals);
    } catch (...) {
        selected.reset();  // a failed SELECT leaves no mailbox selected on the server
        throw;
    }
    IMAPSelection counters;
    for (const IMAPResponse &r : responses) {
        if (r.size() > 2 && upperText(r[2]) == QLatin1String("EXISTS")) {
            bool ok = false;
            const qint64 n = r[1].stringValue().value_or(QString()).toLongLong(&ok);
            if (ok)
                counters.exists = n;
        } else if (r.size() >= 2 && upperText(r[1]) == QLatin1String("OK")) {
            QStringList texts;
            for (const IMAPValue &v : r) {
                if (v.kind == IMAPValue::Kind::atom || v.kind == IMAPValue::Kind::string)
                    texts.append(*v.stringValue());
            }
            const QString joined = texts.join(u' ');
            if (const std::optional<quint32> n = responseCodeNumber(QStringLiteral("UIDVALIDITY"), joined))
                counters.uidValidity = *n;
            if (const std::optional<quint32> n = responseCodeNumber(QStringLiteral("UIDNEXT"), joined))
                counters.uidNext = *n;
        }
    }
    selected = name;
    selection = counters;
    return counters;
}

QList<IMAPFetch> IMAPClient::fetchMerged(const QString &command, const std::optional<QSet<quint32>> &uids,
                                         bool wantHeader)
{
    // One message's items may arrive split over several FETCH responses, and servers send
    // unsolicited FETCH responses (flag changes by other clients) in the middle of ours: merge
    // the items per sequence number, then keep only what was asked for.
    std::vector<IMAPResponse> merged;
    QHash<qint64, size_t> bySequence;
    for (IMAPResponse &r : run(command)) {
        const std::optional<qint64> sequence = IMAPFetch::sequenceOf(r);
        if (!sequence)
            continue;
        const auto found = bySequence.constFind(*sequence);
        if (found == bySequence.cend()) {
            bySequence.insert(*sequence, merged.size());
            r.erase(r.begin() + 4, r.end());
            merged.push_back(std::move(r));
        } else {
            IMAPValue::List &items = merged[*found][3].items;
            IMAPValue::List &more = r[3].items;
            if (more.size() % 2 != 0)
                more.pop_back();  // a lone last item is no pair; it must not pair up with the next
            if (items.size() % 2 != 0)
                items.pop_back();
            std::move(more.begin(), more.end(), std::back_inserter(items));
        }
    }
    QList<IMAPFetch> fetches;
    for (const IMAPResponse &r : merged) {
        IMAPFetch f = *IMAPFetch::fromResponse(r);
        if (wantHeader && !f.header)
            continue;
        if (uids && !uids->contains(f.uid))
            continue;
        fetches.append(std::move(f));
    }
    return fetches;
}

QList<IMAPFetch> IMAPClient::fetchRecent(int count)
{
    const qint64 last = selection.exists;
    if (last < 1)
        return {};
    const qint64 first = qMax<qint64>(1, last - qMax(count, 1) + 1);
    QList<IMAPFetch> fetches = fetchMerged(
        QStringLiteral("FETCH %1:%2").arg(first).arg(last) + QLatin1String(headerItems), std::nullopt, true);
    fetches.removeIf([&](const IMAPFetch &f) { return f.sequence < first || f.sequence > last; });
    return fetches;
}

QList<IMAPFetch> IMAPClient::fetchHeaders(const QList<quint32> &uids)
{
    if (uids.isEmpty())
        return {};
    const QSet<quint32> wanted(uids.begin(), uids.end());
    return fetchMerged(QStringLiteral("UID FETCH ") + uidSetString(uids) + QLatin1String(headerItems), wanted, true);
}

QMap<quint32, QByteArray> IMAPClient::fetchBody(const QList<quint32> &uids)
{
    if (uids.isEmpty())
        return {};
    const QSet<quint32> wanted(uids.begin(), uids.end());
    QMap<quint32, QByteArray> bodies;
    for (const IMAPFetch &f :
         fetchMerged(QStringLiteral("UID FETCH ") + uidSetString(uids) + QStringLiteral(" (UID BODY.PEEK[])"), wanted,
                     false)) {
        if (f.uid != 0 && f.body)
            bodies.insert(f.uid, *f.body);
    }
    return bodies;
}

QList<quint32> IMAPClient::search(const QString &key, const QString &query)
{
    bool plain = true;
    for (QChar c : query) {
        if (c.unicode() > 0x7f || c == u'\r' || c == u'\n' || c == u'\0') {
            plain = false;
            break;
        }
    }
    if (plain)
        return parseSearchResponses(run(QStringLiteral("UID SEARCH ") + key + u' ' + imapQuoted(query)));
    return parseSearchResponses(runWithLiteral(QStringLiteral("UID SEARCH CHARSET UTF-8 ") + key, query.toUtf8()));
}

QList<quint32> IMAPClient::searchText(const QString &query)
{
    return search(QStringLiteral("TEXT"), query);
}

QList<quint32> IMAPClient::searchFrom(const QString &query)
{
    return search(QStringLiteral("FROM"), query);
}

void IMAPClient::store(const QList<quint32> &uids, const QStringList &flags, bool add)
{
    if (uids.isEmpty())
        return;
    run(QStringLiteral("UID STORE ") + uidSetString(uids) + (add ? QStringLiteral(" +FLAGS.SILENT (")
                                                                 : QStringLiteral(" -FLAGS.SILENT ("))
        + flags.join(u' ') + u')');
}

void IMAPClient::move(const QList<quint32> &uids, const QString &destination)
{
    if (uids.isEmpty())
        return;
    const QString set = uidSetString(uids);
    auto runWithMailbox = [&](const QString &verb) {
        Command c;
        c.text(verb + set + u' ').argument(destination, false);
        runPieces(c.pieces, c.literals);
    };
    if (capabilities.contains(QStringLiteral("MOVE"))) {
        runWithMailbox(QStringLiteral("UID MOVE "));
        return;
    }
    runWithMailbox(QStringLiteral("UID COPY "));
    store(uids, {QStringLiteral("\\Deleted")}, true);
    if (capabilities.contains(QStringLiteral("UIDPLUS"))) {
        run(QStringLiteral("UID EXPUNGE ") + set);
        return;
    }
    // A plain EXPUNGE removes every message marked \Deleted, also those another client only
    // marked and may still undelete. Expunge only when nothing but ours is marked; otherwise
    // our originals stay marked \Deleted (their copies are in place) for a later expunge.
    const QSet<quint32> ours(uids.begin(), uids.end());
    for (quint32 uid : parseSearchResponses(run(QStringLiteral("UID SEARCH DELETED")))) {
        if (!ours.contains(uid))
            return;
    }
    run(QStringLiteral("EXPUNGE"));
}

} // namespace solvane
