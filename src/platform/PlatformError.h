#pragma once

#include <QException>
#include <QString>

namespace solvane {

// An error reported by the platform's network transport: a domain, a numeric code and a short
// English text. The network domain uses the URL-loading codes the screens tell apart
// (offline, unknown host, no answer, certificate trouble); see PlatformError::Code.
class PlatformError : public QException
{
public:
    enum class Domain { network, posix, other };

    // The network domain's codes. Only the kept ones survive mapTransportError; the others
    // become MailError::closed there.
    enum Code : int {
        notConnectedToInternet = -1009,
        networkConnectionLost = -1005,
        dnsLookupFailed = -1006,
        cannotConnectToHost = -1004,
        cannotFindHost = -1003,
        timedOut = -1001,
        secureConnectionFailed = -1200,
        serverCertificateHasBadDate = -1201,
        serverCertificateUntrusted = -1202,
        serverCertificateHasUnknownRoot = -1203,
        serverCertificateNotYetValid = -1204,
    };

    PlatformError(Domain domain, int code, QString text);

    // A network-domain error with our own text for the code.
    static PlatformError network(int code);
    // Our own text for a network-domain code; empty for codes we never report.
    static QString textForCode(int code);

    Domain domain;
    int code;
    QString text;

    QString description() const { return text; }
    const char *what() const noexcept override { return utf8.constData(); }
    void raise() const override { throw *this; }
    PlatformError *clone() const override { return new PlatformError(*this); }
    bool operator==(const PlatformError &other) const
    {
        return domain == other.domain && code == other.code;
    }

private:
    QByteArray utf8;
};

} // namespace solvane
