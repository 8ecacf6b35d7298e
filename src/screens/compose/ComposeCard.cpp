/*
 * Turns what the user does in the compose card into changes of the model's draft, and sends that
 * draft. An edit copies the draft, changes the copy and gives it back through setCompose; the
 * getters read the draft anew, so the model's composeChanged signal is what refreshes them.
 * Sending checks the account and the recipients, builds the message with the compose rules, then
 * hands it to the model's undo send or runs a coroutine that can outlive the card. Without a model
 * the getters fall back to an empty draft, and editing and sending do nothing.
 */
#include "screens/compose/ComposeCard.h"

#include "store/ErrorText.h"

#include <QImage>
#include <QVariantMap>

namespace solvane {

namespace {

constexpr double previewScale = 0.7;
constexpr double resultSeconds = 2.4;

} // namespace

ComposeCard::ComposeCard(QObject *parent) : QObject(parent) {}

void ComposeCard::setModel(AppModel *model)
{
    if (modelField == model)
        return;
    // Connections to the old model would go on refreshing this card, and would fire twice if that
    // model were set again later.
    for (const QMetaObject::Connection &connection : connections)
        disconnect(connection);
    connections.clear();
    modelField = model;
    if (model) {
        // Both notify signals hang on the same sources because canSend is announced by
        // stateChanged yet depends on fromPrompt, which reads the draft and the accounts.
        connections << connect(model, &AppModel::composeChanged, this, &ComposeCard::draftChanged)
                    << connect(model, &AppModel::composeChanged, this, &ComposeCard::stateChanged)
                    << connect(model->store(), &MailStore::accountsChanged, this, &ComposeCard::draftChanged)
                    << connect(model->store(), &MailStore::accountsChanged, this, &ComposeCard::stateChanged)
                    << connect(model->preferences(), &Preferences::addSignatureChanged, this,
                               &ComposeCard::promoChanged);
    }
    // Whatever is read through the model may differ now. The error, the sending flag and the
    // focused field belong to the card and keep their values.
    Q_EMIT modelChanged();
    Q_EMIT draftChanged();
    Q_EMIT promoChanged();
    Q_EMIT stateChanged();
}

ComposeDraft ComposeCard::draft() const
{
    // A copy: changing it does not touch the model, which is what editDraft is for.
    return modelField ? modelField->composeDraft() : ComposeDraft();
}

void ComposeCard::editDraft(const std::function<void(ComposeDraft &)> &edit)
{
    // A late change from a text field must not bring back a draft that was already discarded.
    if (!modelField || !modelField->compose())
        return;
    ComposeDraft next = *modelField->compose();
    edit(next);
    modelField->setCompose(next);
}

QString ComposeCard::title() const
{
    return compose::title(draft().kind);
}

void ComposeCard::setTo(const QString &text)
{
    editDraft([&](ComposeDraft &d) { d.to = text; });
}

void ComposeCard::setCc(const QString &text)
{
    editDraft([&](ComposeDraft &d) { d.cc = text; });
}

void ComposeCard::setBcc(const QString &text)
{
    editDraft([&](ComposeDraft &d) { d.bcc = text; });
}

void ComposeCard::setSubject(const QString &text)
{
    editDraft([&](ComposeDraft &d) { d.subject = text; });
}

void ComposeCard::setBody(const QString &text)
{
    editDraft([&](ComposeDraft &d) { d.body = text; });
}

std::optional<Account> ComposeCard::account() const
{
    if (!modelField)
        return std::nullopt;
    return compose::cardAccount(modelField->store()->accounts(), draft());
}

QString ComposeCard::fromPrompt() const
{
    // A draft that names no account gives no prompt, since cardAccount falls back to the first
    // stored one.
    if (modelField && compose::accountMissing(modelField->store()->accounts(), draft()))
        return QStringLiteral("Choose who this is from");
    return {};
}

QVariantList ComposeCard::accountChoices() const
{
    QVariantList choices;
    if (!modelField)
        return choices;
    const MailStore *store = modelField->store();
    for (const Account &account : store->orderedAccounts()) {
        choices.append(QVariantMap{
            {QStringLiteral("id"), account.id.toString(QUuid::WithoutBraces)},
            {QStringLiteral("title"), store->displayName(account) + QStringLiteral(" · ") + account.email}});
    }
    return choices;
}

bool ComposeCard::chooserEnabled() const
{
    if (!modelField)
        return false;
    const qsizetype count = modelField->store()->accounts().size();
    // A draft whose account is gone must be able to pick one, even the only one left.
    return count >= 2 || (count == 1 && !fromPrompt().isEmpty());
}

bool ComposeCard::showsChooserIndicator() const
{
    return chooserEnabled();
}

bool ComposeCard::showsHandSignature() const
{
    // The PNG is decoded on each call, the same test outgoingMessage makes, so the card shows a
    // signature under the conditions on which the message carries one.
    const std::optional<Account> from = account();
    return draft().handSignature && from && from->handSignature
           && !QImage::fromData(from->handSignature->png, "PNG").isNull();
}

QString ComposeCard::handSignatureSource() const
{
    // This check also covers the unguarded access to the account and its signature below; the
    // width and height getters rely on it in the same way.
    if (!showsHandSignature())
        return {};
    // The picture travels inside the URL itself, so QML can show it without a file.
    return QStringLiteral("data:image/png;base64,")
           + QString::fromLatin1(account()->handSignature->png.toBase64());
}

double ComposeCard::handSignatureWidth() const
{
    // A stored width of 200 is shown as 140; without a signature to show it is 0.
    return showsHandSignature() ? previewScale * account()->handSignature->width : 0;
}

double ComposeCard::handSignatureHeight() const
{
    return showsHandSignature() ? previewScale * account()->handSignature->height : 0;
}

bool ComposeCard::showsPromo() const
{
    return modelField && modelField->preferences()->addSignature();
}

bool ComposeCard::canSend() const
{
    // Recipients are not looked at here: sendMessage checks them and puts any complaint in the
    // footer.
    return !sendingField && fromPrompt().isEmpty();
}

QString ComposeCard::sendTitle() const
{
    return sendingField ? QStringLiteral("Sending") : QStringLiteral("Send");
}

void ComposeCard::setFocusField(const QString &field)
{
    if (focusFieldName == field)
        return;
    focusFieldName = field;
    Q_EMIT focusFieldChanged();
}

void ComposeCard::setSending(bool value)
{
    if (sendingField == value)
        return;
    sendingField = value;
    // One signal is enough for the flag, canSend and sendTitle, which all follow from it.
    Q_EMIT stateChanged();
}

void ComposeCard::setError(const std::optional<QString> &value)
{
    if (errorField == value)
        return;
    errorField = value;
    Q_EMIT stateChanged();
}

void ComposeCard::appear()
{
    if (!modelField || !modelField->compose())
        return;
    // The copy stays valid even if a handler of the focus signal replaces the model's draft.
    const ComposeDraft shown = *modelField->compose();
    setFocusField(shown.to.isEmpty() ? QStringLiteral("to") : QStringLiteral("body"));
    // A draft without an error leaves the footer as it is.
    if (shown.sendError)
        setError(shown.sendError);
}

void ComposeCard::discard()
{
    if (modelField)
        modelField->setCompose(std::nullopt);
}

void ComposeCard::chooseAccount(const QString &accountID)
{
    if (modelField)
        modelField->switchComposeAccount(accountID);
}

void ComposeCard::showCopies()
{
    editDraft([](ComposeDraft &d) { d.showsCopies = true; });
}

void ComposeCard::removeHandSignature()
{
    editDraft([](ComposeDraft &d) { d.handSignature = false; });
}

void ComposeCard::removePromo()
{
    // This turns off a preference, not a field of the draft, so it holds for other drafts too. The
    // card follows through addSignatureChanged.
    if (modelField)
        modelField->preferences()->setAddSignature(false);
}

void ComposeCard::send()
{
    // A QCoro task starts at once and keeps running when its object is dropped, so letting it go
    // here does not stop the send.
    std::optional<QCoro::Task<void>> task = sendMessage();
    Q_UNUSED(task);
}

std::optional<QCoro::Task<void>> ComposeCard::sendMessage()
{
    // The sending flag keeps a second press from sending the message twice. An empty result means
    // that no direct send was started, whether the message was refused or went to undo send.
    if (!modelField || !modelField->compose() || sendingField)
        return std::nullopt;
    // Later edits must not slip into a message already on its way, so everything below works from
    // this copy.
    const ComposeDraft sent = *modelField->compose();
    const std::optional<Account> from = account();
    if (!from)
        return std::nullopt;
    const compose::RecipientCheck recipients = compose::checkRecipients(sent.to, sent.cc, sent.bcc);
    if (recipients.error) {
        setError(recipients.error);
        if (recipients.focusTo)
            setFocusField(QStringLiteral("to"));
        return std::nullopt;
    }
    const OutgoingMessage message = compose::outgoingMessage(sent, *from, recipients);
    // An error from an earlier try must not stay in the footer once the recipients are accepted.
    setError(std::nullopt);
    if (modelField->preferences()->undoSend()) {
        modelField->send(message, *from, sent);
        return std::nullopt;
    }
    // This has to come before the call: the coroutine runs at once and may even finish inside it,
    // and its own setSending(false) must be the last word.
    setSending(true);
    return sendNow(message, *from, sent);
}

// The parameters are taken by value because the caller's locals are gone once the coroutine has
// been suspended.
QCoro::Task<void> ComposeCard::sendNow(OutgoingMessage message, Account account, ComposeDraft sent)
{
    // The card and the model can each be destroyed during the await, so both are watched and
    // tested again afterwards.
    QPointer<ComposeCard> self(this);
    QPointer<AppModel> model(modelField);
    std::optional<QString> failure;
    try {
        co_await model->store()->send(message, account, sent.original, true);
    } catch (...) {
        // The failure is kept as text, since send() drops the task and an exception left in it
        // would go unseen.
        failure = solvane::errorText(std::current_exception());
    }
    // Success and failure both end the sending state, even when the model is gone.
    if (self)
        self->setSending(false);
    if (!model)
        co_return;
    // The user may have opened another draft meanwhile: only this message's own card reacts.
    const bool stillOpen = model->compose() && model->compose()->id == sent.id;
    if (!failure) {
        if (stillOpen)
            model->setCompose(std::nullopt);
        // The toast appears even if the card is gone or another draft is open; only closing the
        // draft depends on stillOpen.
        model->showToast(Toast::text(QStringLiteral("Sent")), resultSeconds);
        co_return;
    }
    // Both are needed: if the draft is still open but this card object is gone, there is no footer
    // to show the error in.
    if (self && stillOpen) {
        self->setError(failure);
        co_return;
    }
    // Its card is gone: the draft comes back with the failure rather than vanishing.
    model->returnFailedDraft(sent, *failure);
}

} // namespace solvane
