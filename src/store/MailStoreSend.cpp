#include "store/MailStore.h"

#include "mail/MailError.h"
#include "mail/MessageWriter.h"
#include "mail/SMTPClient.h"
#include "model/Keychain.h"
#include "store/ErrorText.h"
#include "store/KeychainFailure.h"
#include "store/SentFooter.h"

#include <QCoroFuture>
#include <QPointer>

namespace solvane {
namespace {

QString sendPassword(const QUuid &accountID)
{
    Keychain::Read read = Keychain::readPassword(accountID);
    if (read.error)
        throw KeychainFailure(*read.error); // a locked keyring is not a deleted password
    if (!read.password)
        throw MailError::missingPassword();
    return *read.password;
}

} // namespace

QString MailStore::appendFooter(const QString &body, bool enabled)
{
    return SentFooter::append(body, enabled);
}

QCoro::Task<void> MailStore::send(OutgoingMessage message, Account from,
                                  std::optional<MessageSummary> replyingTo, bool addFooter)
{
    const QString password = sendPassword(from.id);
    message.body = appendFooter(message.body, addFooter && preferencesField->addSignature());
    const QByteArray bytes = buildMessageData(message, QDateTime::currentDateTime()).data;

    // iCloud's submission server wants the address; every other provider the user name.
    const QString login = from.provider == Provider::ID::icloud ? from.email : from.username;
    QStringList recipients;
    for (const QList<MailAddress> *list : {&message.to, &message.cc, &message.bcc})
        for (const MailAddress &address : *list)
            recipients << address.email;

    QPointer<MailStore> self(this);
    QFuture<void> submission =
        SMTPClient::sendMailAsync(bytes, from.email, recipients, from.smtp.host,
                                  quint16(from.smtp.port), from.smtp.security, login, password);
    co_await submission;

    // Accepted: the message is out, and the caller must hear exactly that. Nothing below may
    // turn into a failure of the send.
    if (!self)
        co_return;
    try {
        const std::shared_ptr<AccountSession> session = sessionsField.value(from.id);
        if (replyingTo)
            markAnswered(*replyingTo);
        saveToSent(bytes, from, session); // started, not awaited
    } catch (...) {
    }
}

QCoro::Task<void> MailStore::saveToSent(QByteArray message, Account account,
                                        std::shared_ptr<AccountSession> session)
{
    QPointer<MailStore> self(this);
    std::exception_ptr failure;
    // A provider that files sent mail itself would end up with two copies.
    if (session && !account.savesSentMail) {
        try {
            QFuture<void> appending = session->appendToSent(message);
            co_await appending;
        } catch (...) {
            failure = std::current_exception();
        }
    }
    if (!self)
        co_return;
    const QList<MailboxKind> kinds{MailboxKind::sent};
    QCoro::Task<void> syncing = sync(account.id, kinds);
    co_await syncing;
    // After the sync, whose success would clear it: the user must learn that Sent lacks the
    // message, even though the message itself went out.
    if (failure && self)
        self->setProblem(account.id,
                         QStringLiteral("The message was sent, but its copy could not be saved "
                                        "in Sent: ")
                             + errorText(failure));
}

} // namespace solvane
