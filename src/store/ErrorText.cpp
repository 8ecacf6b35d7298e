/*
 * Turns a stored exception into display text by rethrowing it and letting its type choose the
 * source.
 */
#include "store/ErrorText.h"

#include "mail/MailError.h"
#include "platform/PlatformError.h"
#include "store/KeychainFailure.h"

namespace solvane {

QString errorText(const std::exception_ptr &error)
{
    // Handlers are tried in order: std::exception is a base of KeychainFailure through QException,
    // so it must come later.
    try {
        std::rethrow_exception(error);
    } catch (const MailError &e) {
        return e.errorDescription();
    } catch (const PlatformError &e) {
        return e.description();
    } catch (const KeychainFailure &e) {
        return e.error.description;
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("Unknown error.");
    }
}

} // namespace solvane
