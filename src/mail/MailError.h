#pragma once

#include <QException>
#include <QString>
#include <exception>

namespace solvane {

// The mail engine's one error type. Thrown by the protocol clients (and by the session and the
// store above them); derives from QException so it crosses a QFuture intact.
class MailError : public QException
{
public:
    enum class Kind { authentication, server, unexpected, missingFolder, closed, missingPassword };

    static MailError authentication(const QString &serverDetail);
    static MailError server(const QString &serverText);
    static MailError unexpected(const QString &line);
    static MailError missingFolder(const QString &roleName);
    static MailError closed();
    static MailError missingPassword();

    Kind kind;
    QString detail;  // the text the case carries; empty for closed and missingPassword

    // The user-facing text, shown wherever the error's description is displayed.
    QString errorDescription() const;

    const char *what() const noexcept override { return utf8.constData(); }
    void raise() const override { throw *this; }
    MailError *clone() const override { return new MailError(*this); }
    bool operator==(const MailError &other) const { return kind == other.kind && detail == other.detail; }

private:
    MailError(Kind kind, QString detail);
    QByteArray utf8;
};

// Turns an error the transport reported into the error to throw: a network-domain or POSIX
// PlatformError whose code the screens explain (offline, host look-up, cannot connect, unknown
// host, time-out, the four TLS conditions) is kept; any other code of those domains becomes
// MailError::closed. Errors of other kinds are returned unchanged.
std::exception_ptr mapTransportError(const std::exception_ptr &error);

// Whether a network-domain code is one of the kept ones.
bool isKeptTransportCode(int code);

} // namespace solvane
