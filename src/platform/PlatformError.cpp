/*
 * Builds transport error values and supplies the English sentence for each network code it knows.
 */
#include "platform/PlatformError.h"

namespace solvane {

// The parameter has been moved from by the time utf8 is built, hence this->text; text must stay
// declared before utf8. Keeping the bytes as a member gives what() a pointer that lives as long as
// the error.
PlatformError::PlatformError(Domain domain, int code, QString text)
    : domain(domain), code(code), text(std::move(text)), utf8(this->text.toUtf8())
{
}

PlatformError PlatformError::network(int code)
{
    return PlatformError(Domain::network, code, textForCode(code));
}

QString PlatformError::textForCode(int code)
{
    switch (code) {
    case notConnectedToInternet: return QStringLiteral("The computer appears to be offline.");
    case networkConnectionLost: return QStringLiteral("The network connection was lost.");
    case dnsLookupFailed: return QStringLiteral("The server's name could not be looked up.");
    case cannotConnectToHost: return QStringLiteral("Could not connect to the server.");
    case cannotFindHost: return QStringLiteral("A server with that name could not be found.");
    case timedOut: return QStringLiteral("The server did not answer in time.");
    case secureConnectionFailed: return QStringLiteral("A secure connection to the server could not be made.");
    case serverCertificateHasBadDate: return QStringLiteral("The server's certificate has expired.");
    case serverCertificateUntrusted: return QStringLiteral("The server's certificate is not trusted.");
    case serverCertificateHasUnknownRoot: return QStringLiteral("The server's certificate has an unknown root.");
    case serverCertificateNotYetValid: return QStringLiteral("The server's certificate is not yet valid.");
    }
    // A code not listed gets a null string; network() still returns an error carrying that code,
    // with an empty description and an empty what().
    return {};
}

} // namespace solvane
