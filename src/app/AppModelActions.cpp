/*
 * Carries out the commands given on a message: filing it away, marking it, sorting its sender and
 * copying a code. The folder commands share one path: read the selected message from the store,
 * work out which message comes next, ask the store for the change, then move the selection and
 * show a toast. The successor has to be found first, because neighbor() looks the message up in
 * the listed messages and finds nothing once it has left them.
 */
#include "app/AppModel.h"

#include "model/SmartInbox.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace solvane {

namespace {

constexpr double resultSeconds = 2.4;

QString categoryLabel(MailCategory category)
{
    switch (category) {
    case MailCategory::important: return QStringLiteral("Important");
    case MailCategory::updates: return QStringLiteral("Updates");
    case MailCategory::promotions: return QStringLiteral("Promotions");
    case MailCategory::social: return QStringLiteral("Social");
    }
    return {};
}

// The system clipboard. A sign-in code is marked secret (the hint KDE's and other clipboard
// managers honour) so no history keeps it after it is pasted.
bool copyToClipboard(const QString &text, bool secret)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return false;
    // Has no parent and is not deleted here: setMimeData() hands ownership to the clipboard.
    auto *data = new QMimeData;
    data->setText(text);
    if (secret)
        data->setData(QStringLiteral("x-kde-passwordManagerHint"), QByteArrayLiteral("secret"));
    clipboard->setMimeData(data);
    // setMimeData() returns nothing, so reading the text back is how a write that did not take is
    // noticed.
    return clipboard->text() == text;
}

} // namespace

// Empty both when nothing is selected and when the store finds no message for the selected id, so
// callers need a single check.
std::optional<MessageSummary> AppModel::selectedMessage() const
{
    return selectedIDField ? storeField->message(*selectedIDField) : std::nullopt;
}

void AppModel::archive()
{
    const auto message = selectedMessage();
    if (!message)
        return;
    const auto successor = neighbor(*message);
    // On false the selection stays where it is and the toast gives the reason.
    if (storeField->archive(*message)) {
        select(successor);
        showToast(QStringLiteral("Archived"), resultSeconds);
    } else {
        showToast(QStringLiteral("This account has no archive folder"), resultSeconds);
    }
}

void AppModel::trash()
{
    const auto message = selectedMessage();
    if (!message)
        return;
    const auto successor = neighbor(*message);
    // Without a Trash folder the server refuses the move and the store records that refusal;
    // confirming it here first would report a failure as done.
    const auto snapshot = storeField->snapshots().constFind(message->accountID);
    // Counts as true while the account has no snapshot or its folders are not known yet; it is
    // false only when the folders are known and trash is not among them.
    const bool hasTrash = snapshot == storeField->snapshots().cend() || !snapshot->folders
                       || snapshot->folders->trash.has_value();
    storeField->move(*message, MailboxKind::trash, std::nullopt);
    select(successor);
    if (hasTrash)
        showToast(QStringLiteral("Moved to Trash"), resultSeconds);
}

void AppModel::markSpam()
{
    const auto message = selectedMessage();
    // Applies to inbox messages only; markNotSpam() is the counterpart for junk, so a message
    // never qualifies for both.
    if (!message || message->kind != MailboxKind::inbox)
        return;
    const auto successor = neighbor(*message);
    if (storeField->reportSpam(*message)) {
        select(successor);
        showToast(QStringLiteral("Moved to Spam"), resultSeconds);
    } else {
        showToast(QStringLiteral("This account has no spam folder"), resultSeconds);
    }
}

void AppModel::markNotSpam()
{
    const auto message = selectedMessage();
    if (!message || message->kind != MailboxKind::junk)
        return;
    const auto successor = neighbor(*message);
    storeField->move(*message, MailboxKind::inbox, MailboxKind::inbox);
    select(successor);
    showToast(QStringLiteral("Moved to Inbox"), resultSeconds);
}

void AppModel::toggleStar()
{
    if (const auto message = selectedMessage())
        storeField->setStarred(*message);
}

void AppModel::toggleRead()
{
    if (const auto message = selectedMessage())
        storeField->setRead(*message, !message->isSeen);
}

void AppModel::copyCode(const QString &code)
{
    // env.copy, when set, takes the place of the system clipboard. The code is passed as secret
    // either way.
    const bool copied = env.copy ? env.copy(code, true) : copyToClipboard(code, true);
    showToast(copied ? QStringLiteral("Copied ") + displayCode(code)
                     : QStringLiteral("Couldn't copy the code"),
              resultSeconds);
}

void AppModel::setSenderCategory(const MessageSummary &message, MailCategory category)
{
    storeField->setSenderRule(category, message, false);
    const QString sender = message.from ? message.from->shortName() : QStringLiteral("this sender");
    showToast(QStringLiteral("Mail from ") + sender + QStringLiteral(" goes to ")
                  + categoryLabel(category),
              resultSeconds);
    // With the smart inbox on, a message refiled under another tab would stay open beside a list
    // it no longer belongs to. Example: on the important tab, choosing promotions clears the
    // selection, while choosing important keeps it.
    if (selectedIDField == message.id() && sectionField == Page::inbox
        && preferencesField->smartInbox() && category != inboxTabField)
        setSelectedID(std::nullopt);
}

void AppModel::setSenderCategory(const QString &messageKey, const QString &category)
{
    // An unknown key or category name leaves everything unchanged.
    const auto message = storeField->message(messageKey);
    const auto pile = mailCategoryFromRaw(category);
    if (message && pile)
        setSenderCategory(*message, *pile);
}

QString AppModel::handOffToSiblingApp(const QString &messageKey)
{
    const auto message = storeField->message(messageKey);
    if (!message)
        return {};
    // The qualifier is needed: inside the class the plain name finds the member function, which
    // hides the free one.
    return rawValue(solvane::handOffToSiblingApp(*message, env.desktop));
}

} // namespace solvane
