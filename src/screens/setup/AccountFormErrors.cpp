// The one sentence a failed sign-in shows under the form.
#include "screens/setup/AccountForm.h"

#include "mail/MailError.h"
#include "platform/PlatformError.h"
#include "store/ErrorText.h"

namespace solvane {

QString AccountForm::errorMessage(const Provider &provider, const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const MailError &e) {
        // The server's own rejection text is left out: it rarely helps and may be anything.
        if (e.kind == MailError::Kind::authentication) {
            if (provider.appPasswordURL)
                return provider.name
                       + QStringLiteral(" didn't accept that password. It needs an app password, not your usual one.");
            return QStringLiteral("The server didn't accept that email and password. Check that mail apps (IMAP) are allowed in your mailbox's settings.");
        }
    } catch (const PlatformError &e) {
        // The transport reports only these of the look-up and connection codes; the DNS
        // look-up failure (-1006) never comes from it, so it has no row here. The certificate
        // codes keep their own sentences about the server's certificate.
        if (e.domain == PlatformError::Domain::network) {
            switch (e.code) {
            case PlatformError::notConnectedToInternet:
                return QStringLiteral("You're offline.");
            case PlatformError::cannotFindHost:
                return QStringLiteral("Couldn't find that server. Check the server settings.");
            case PlatformError::timedOut:
            case PlatformError::cannotConnectToHost:
                return QStringLiteral("The server didn't answer. Check the server and port.");
            }
        }
    } catch (...) {
    }
    return errorText(error);
}

} // namespace solvane
