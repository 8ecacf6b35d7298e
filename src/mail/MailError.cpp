/*
 * Builds the mail engine's errors with their user-facing text, and sorts transport failures into
 * those kept as they are and those reported as a closed connection. The named factories pass a
 * kind and its text to the constructor, which stores the finished description for what().
 * mapTransportError works on exception pointers and leaves the choice by code to
 * isKeptTransportCode.
 */
#include "mail/MailError.h"

#include "platform/PlatformError.h"

namespace solvane {

namespace {

QString trimSpacesAndTabs(const QString &s)
{
    qsizetype begin = 0, end = s.size();
    while (begin < end && (s[begin] == u' ' || s[begin] == u'\t'))
        ++begin;
    while (end > begin && (s[end - 1] == u' ' || s[end - 1] == u'\t'))
        --end;
    return s.mid(begin, end - begin);
}

} // namespace

// errorDescription reads kind and detail, so both must be set before utf8; the declaration order
// in the class ensures this. utf8 is not rebuilt if kind or detail change later.
MailError::MailError(Kind kind, QString detail)
    : kind(kind), detail(std::move(detail)), utf8(errorDescription().toUtf8())
{
}

MailError MailError::authentication(const QString &serverDetail) { return {Kind::authentication, serverDetail}; }
MailError MailError::server(const QString &serverText) { return {Kind::server, serverText}; }
MailError MailError::unexpected(const QString &line) { return {Kind::unexpected, line}; }
MailError MailError::missingFolder(const QString &roleName) { return {Kind::missingFolder, roleName}; }
MailError MailError::closed() { return {Kind::closed, {}}; }
MailError MailError::missingPassword() { return {Kind::missingPassword, {}}; }

QString MailError::errorDescription() const
{
    switch (kind) {
    case Kind::authentication:
        // Trimming removes the sentence's trailing space when the server gave no detail.
        return trimSpacesAndTabs(QStringLiteral("The server didn't accept the email or password. ") + detail);
    case Kind::server:
        return detail;
    case Kind::unexpected:
        return QStringLiteral("Unexpected answer from the server: ") + detail;
    case Kind::missingFolder:
        return QStringLiteral("This account has no ") + detail + QStringLiteral(" folder.");
    case Kind::closed:
        return QStringLiteral("The connection to the mail server was closed.");
    case Kind::missingPassword:
        return QStringLiteral("The password for this account isn't in the keychain any more.");
    }
    return {};
}

bool isKeptTransportCode(int code)
{
    switch (code) {
    case PlatformError::notConnectedToInternet:
    case PlatformError::dnsLookupFailed:
    case PlatformError::cannotConnectToHost:
    case PlatformError::cannotFindHost:
    case PlatformError::timedOut:
    case PlatformError::secureConnectionFailed:
    case PlatformError::serverCertificateHasBadDate:
    case PlatformError::serverCertificateUntrusted:
    case PlatformError::serverCertificateNotYetValid:
        return true;
    }
    return false;
}

std::exception_ptr mapTransportError(const std::exception_ptr &error)
{
    try {
        // Rethrowing is how the type behind the pointer is found, so the pointer must not be null.
        // A MailError lands in the last handler and passes through unchanged.
        std::rethrow_exception(error);
    } catch (const PlatformError &e) {
        if (e.domain == PlatformError::Domain::other || isKeptTransportCode(e.code))
            return error;
        return std::make_exception_ptr(MailError::closed());
    } catch (...) {
        return error;
    }
}

} // namespace solvane
