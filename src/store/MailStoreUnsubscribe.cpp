/*
 * Lists the user's subscriptions and ends one by the first way that works: a one-click web
 * request, then a mail, then a page in the browser. A refused request moves on to the next way,
 * while a mail that fails to send leaves only the page. unsubscribingField holds the states of the
 * moment and the preferences hold the lasting dates; unsubscribeState reads both.
 */
#include "store/MailStore.h"

#include "platform/Browser.h"
#include "platform/HTTPPost.h"
#include "store/ErrorText.h"

#include <QPointer>

#include <algorithm>

namespace solvane {
namespace {

const QString noMethodText = QStringLiteral("This sender doesn't say how to unsubscribe.");
const QString noAnswerText = QStringLiteral("The sender's list didn't answer. Try again later.");
// Ours: the list's page is where the user would finish, so failing to show it must not read
// as "finish on the page".
const QString noBrowserText = QStringLiteral("The unsubscribe page couldn't be opened in your browser.");

OutgoingMessage unsubscribeMail(const Account &account, const UnsubscribeMethod::Mailto &target)
{
    OutgoingMessage mail;
    mail.from = MailAddress{account.senderName.isEmpty() ? std::nullopt
                                                         : std::optional<QString>(account.senderName),
                            account.email};
    mail.to = {MailAddress{std::nullopt, target.address}};
    mail.subject = target.subject;
    mail.body = target.body;
    return mail;
}

} // namespace

QList<Subscription> MailStore::subscriptions(const MailScope &scope) const
{
    QList<Subscription> ranked = Subscription::group(messages(MailboxKind::inbox, scope));
    const Preferences::UnsubscribeDates &left = preferencesField->unsubscribed();
    // Moves senders already left to the end and keeps the ranking within both halves: A (left), B,
    // C (left), D becomes B, D, A, C.
    std::stable_partition(ranked.begin(), ranked.end(),
                          [&](const Subscription &s) { return !left.contains(s.email); });
    return ranked;
}

std::optional<UnsubscribeState> MailStore::unsubscribeState(const QString &key) const
{
    // Looked up before the saved dates, so an entry here hides the "done" of an earlier
    // unsubscribe.
    const auto it = unsubscribingField.constFind(key);
    if (it != unsubscribingField.cend())
        return *it;
    if (preferencesField->unsubscribed().contains(key))
        return UnsubscribeState::done();
    return std::nullopt;
}

void MailStore::markUnsubscribed(const QString &key)
{
    Unsubscribing states = unsubscribingField;
    // With the entry gone, unsubscribeState falls through to the saved date and answers done.
    states.remove(key);
    unsubscribingField = states;
    Q_EMIT unsubscribingChanged(); // an in-place removal notifies, changed or not
    Preferences::UnsubscribeDates dates = preferencesField->unsubscribed();
    dates.insert(key, QDateTime::currentDateTimeUtc());
    preferencesField->setUnsubscribed(dates); // written at once, the whole map
}

QCoro::Task<bool> MailStore::postOneClickUnsubscribe(QUrl url)
{
    QCoro::Task<std::optional<int>> request =
        HTTPPost::send(url, QByteArrayLiteral("application/x-www-form-urlencoded"),
                       QByteArrayLiteral("List-Unsubscribe=One-Click"), oneClickTimeout);
    const std::optional<int> status = co_await request;
    // No status at all counts as a refusal, like anything outside 2xx: 204 gives true, 302 false.
    co_return status && *status >= 200 && *status <= 299;
}

QCoro::Task<void> MailStore::unsubscribe(Subscription subscription)
{
    const QString key = subscription.email;
    if (!subscription.method) {
        setUnsubscribeState(key, UnsubscribeState::failed(noMethodText));
        co_return;
    }
    const UnsubscribeMethod method = *subscription.method;
    // The store may be destroyed during an await, which turns self null; check it before touching
    // any member again.
    QPointer<MailStore> self(this);
    setUnsubscribeState(key, UnsubscribeState::working());

    // An opened page is no success yet, since the user still has to finish there, so no date is
    // saved.
    const auto openPage = [key](MailStore &store, const QUrl &page) {
        store.setUnsubscribeState(key, openInBrowser(page) ? UnsubscribeState::finishOnPage()
                                                           : UnsubscribeState::failed(noBrowserText));
    };

    if (method.oneClickURL) {
        QCoro::Task<bool> request = postOneClickUnsubscribe(*method.oneClickURL);
        const bool accepted = co_await request;
        if (!self)
            co_return;
        if (accepted) {
            markUnsubscribed(key);
            co_return;
        }
    }

    if (method.mailto) {
        // The mail has to come from the account that got the newest message, the address the list
        // knows. If that account is gone, the web page is tried instead.
        const auto account = std::find_if(accountsField.cbegin(), accountsField.cend(),
                                          [&](const Account &a) { return a.id == subscription.newest.accountID; });
        if (account != accountsField.cend()) {
            // A copy, because accountsField may change during the await and leave the iterator
            // invalid.
            const Account from = *account;
            std::exception_ptr failure;
            try {
                QCoro::Task<void> sending =
                    send(unsubscribeMail(from, *method.mailto), from, std::nullopt, false);
                co_await sending;
            } catch (...) {
                failure = std::current_exception();
            }
            if (!self)
                co_return;
            if (!failure)
                markUnsubscribed(key);
            else if (method.webURL)
                openPage(*self, *method.webURL);
            else
                setUnsubscribeState(key, UnsubscribeState::failed(errorText(failure)));
            co_return;
        }
    }

    // The store still exists here: the only await that can lead to this point is the one-click
    // request, and self was checked after it.
    if (method.webURL)
        openPage(*this, *method.webURL);
    else
        setUnsubscribeState(key, UnsubscribeState::failed(noAnswerText));
}

} // namespace solvane
