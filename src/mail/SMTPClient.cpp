/*
 * Submits a message as a strict SMTP dialogue: each command's reply is read before the next
 * command goes out, except for the closing QUIT. sendMail runs exchange, which goes from greeting
 * and EHLO through the optional TLS upgrade and login to the envelope and body. An unwanted reply
 * throws, so later steps do not run. The StreamConnection passed along holds the shared state:
 * unread bytes and whether it is cancelled.
 */
#include "mail/SMTPClient.h"

#include "mail/MailError.h"
#include "mail/OwnHostName.h"
#include "mail/StreamConnection.h"

#include <QtConcurrent/QtConcurrentRun>

namespace solvane {
namespace {

QByteArray crlf(const QByteArray &command)
{
    return command + "\r\n";
}

// An envelope address goes into a command line as is, so a CR or LF in it would let the text
// after it become a command of its own (RCPT smuggling): both are dropped.
QByteArray envelopeAddress(const QString &address)
{
    QByteArray bytes = address.toUtf8();
    bytes.removeIf([](char c) { return c == '\r' || c == '\n'; });
    return bytes;
}

// Reads one whole reply, however many lines it has. A code outside `codes` throws with the
// server's code and text, so callers can go on without testing the result.
SMTPClient::Reply expect(StreamConnection &connection, std::initializer_list<int> codes)
{
    SMTPClient::Reply reply = SMTPClient::readReply(connection);
    for (int code : codes)
        if (reply.code == code)
            return reply;
    throw MailError::server(reply.text());
}

SMTPClient::Reply command(StreamConnection &connection, const QByteArray &line,
                          std::initializer_list<int> codes)
{
    connection.send(crlf(line));
    return expect(connection, codes);
}

// The first capability line starting with AUTH decides. PLAIN wins wherever it stands, so "AUTH
// LOGIN PLAIN" uses PLAIN; a line without it leads to LOGIN. With no AUTH line at all, PLAIN is
// tried.
void authenticate(StreamConnection &connection, const QStringList &capabilities,
                  const QString &username, const QString &password)
{
    QString authLine = QStringLiteral("AUTH PLAIN LOGIN");
    for (const QString &line : capabilities) {
        // Matches "AUTH …" and the older "AUTH=…" form alike.
        if (line.toUpper().startsWith(QLatin1String("AUTH"))) {
            authLine = line.toUpper();
            break;
        }
    }
    try {
        if (authLine.contains(QLatin1String("PLAIN"))) {
            // The leading NUL leaves the authorization identity empty; the second separates user
            // name and password.
            const QByteArray credentials = '\0' + username.toUtf8() + '\0' + password.toUtf8();
            command(connection, "AUTH PLAIN " + credentials.toBase64(), {235});
        } else {
            command(connection, "AUTH LOGIN", {334});
            command(connection, username.toUtf8().toBase64(), {334});
            command(connection, password.toUtf8().toBase64(), {235});
        }
    } catch (const MailError &error) {
        // Only a refusal by reply code becomes a login error. A closed connection or malformed
        // reply keeps its own kind, so it is not reported as bad credentials.
        if (error.kind == MailError::Kind::server)
            throw MailError::authentication(error.detail);
        throw;
    }
}

void exchange(StreamConnection &connection, const QByteArray &message, const QString &from,
              const QStringList &recipients, ConnectionSecurity security,
              const QString &username, const QString &password)
{
    expect(connection, {220});
    QStringList capabilities = SMTPClient::sendEHLO(connection);
    if (security == ConnectionSecurity::startTLS) {
        command(connection, "STARTTLS", {220});
        // Anything that came after the 220 arrived in the clear; reading it after the upgrade
        // would treat injected plaintext as if the TLS peer had said it. Refuse the connection.
        const QByteArray early = connection.buffered();
        if (!early.isEmpty())
            throw MailError::unexpected(QString::fromUtf8(early.left(200)).trimmed());
        connection.startTLS();
        // The first capability list came in the clear and may differ under TLS, so it is replaced
        // before authenticate reads it.
        capabilities = SMTPClient::sendEHLO(connection);
    }
    authenticate(connection, capabilities, username, password);
    command(connection, "MAIL FROM:<" + envelopeAddress(from) + ">", {250});
    for (const QString &recipient : recipients) {
        // Not sent through command(), so that the error can name the recipient. One refusal ends
        // the transaction before DATA, and then no recipient gets the message.
        connection.send(crlf("RCPT TO:<" + envelopeAddress(recipient) + ">"));
        const SMTPClient::Reply reply = SMTPClient::readReply(connection);
        if (reply.code != 250 && reply.code != 251)
            throw MailError::server(QStringLiteral("The server refused ") + recipient
                                    + QStringLiteral(": ") + reply.lines.join(QLatin1Char(' ')));
    }
    command(connection, "DATA", {354});
    // No reply is read here: the server answers after the "." line. That line marks the end
    // because the prepared body ends in CR LF and its own leading dots are doubled.
    connection.send(SMTPClient::prepareDataBody(message));
    command(connection, ".", {250});
    // Submitted once "." is answered: the QUIT reply is not awaited and its failure ignored.
    try {
        connection.send(crlf("QUIT"));
    } catch (...) {
    }
}

} // namespace

QString SMTPClient::Reply::text() const
{
    return QString::number(code) + QLatin1Char(' ') + lines.join(QLatin1Char(' '));
}

// "250-SIZE" continues a reply; "250 HELP" or a bare "250" ends it. Text is gathered from every
// line, the code from the last.
SMTPClient::Reply SMTPClient::readReply(StreamConnection &connection)
{
    Reply reply;
    qsizetype length = 0;
    for (;;) {
        const QString line = connection.readLine();
        // isDigit() also accepts digits of other scripts, so the range test keeps the code ASCII.
        const bool digits = line.size() > 2 && line[0].isDigit() && line[1].isDigit()
                            && line[2].isDigit() && line[0].unicode() < 128
                            && line[1].unicode() < 128 && line[2].unicode() < 128;
        if (!digits)
            throw MailError::unexpected(line);
        reply.lines.append(line.mid(4));
        length += line.size();
        if (line.size() == 3 || line[3] == u' ') {
            reply.code = line.left(3).toInt();
            return reply;
        }
        // Reached only when the line just read does not end the reply: a final 1000th line is
        // accepted, a continuing one is refused.
        if (reply.lines.size() >= maxReplyLines || length > maxReplyLength) {
            connection.cancel();
            throw MailError::unexpected(
                QStringLiteral("a reply of more than %1 lines or %2 bytes")
                    .arg(maxReplyLines)
                    .arg(maxReplyLength));
        }
    }
}

QStringList SMTPClient::sendEHLO(StreamConnection &connection)
{
    return command(connection, QByteArray("EHLO ") + ownHostName, {250}).lines;
}

// For example, "a\n.b" becomes "a\r\n..b\r\n". An LF after a CR is not expanded again, and an
// empty message gives one CR LF.
QByteArray SMTPClient::prepareDataBody(const QByteArray &message)
{
    QByteArray out;
    out.reserve(message.size() + 64);
    char previous = 0;
    bool lineStart = true;
    for (char byte : message) {
        if (byte == '\n' && previous != '\r')
            out.append("\r\n");
        else if (byte == '.' && lineStart)
            out.append("..");
        else
            out.append(byte);
        lineStart = byte == '\n';
        previous = byte;
    }
    if (!out.endsWith("\r\n"))
        out.append("\r\n");
    return out;
}

void SMTPClient::sendMail(StreamConnection &connection, const QByteArray &message,
                          const QString &from, const QStringList &recipients,
                          ConnectionSecurity security, const QString &username,
                          const QString &password)
{
    try {
        exchange(connection, message, from, recipients, security, username, password);
    } catch (...) {
        connection.cancel();
        throw;
    }
    connection.cancel();
}

void SMTPClient::sendMail(const QByteArray &message, const QString &from,
                          const QStringList &recipients, const QString &host, quint16 port,
                          ConnectionSecurity security, const QString &username,
                          const QString &password)
{
    // Only `tls` secures the connection on opening; with `startTLS` it opens plain and exchange
    // upgrades it.
    const auto connection =
        StreamConnection::open(host, port, security == ConnectionSecurity::tls);
    sendMail(*connection, message, from, recipients, security, username, password);
}

QFuture<void> SMTPClient::sendMailAsync(QByteArray message, QString from, QStringList recipients,
                                        QString host, quint16 port, ConnectionSecurity security,
                                        QString username, QString password)
{
    // Captured by copy, since the job can outlive this call and its parameters.
    return QtConcurrent::run([=] {
        sendMail(message, from, recipients, host, port, security, username, password);
    });
}

} // namespace solvane
