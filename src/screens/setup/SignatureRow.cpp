/*
 * Reads the account from the store anew on every getter call and keeps only its id, so the row
 * can't show a stale copy. One store signal, accountsChanged, is passed on as both of the row's
 * signals, which has bound views read again. Edits run the other way: toggleEditing fills the
 * draft from the stored signature, setDraft writes each change through while the editor is open,
 * and the closing toggle writes once more.
 */
#include "screens/setup/SignatureRow.h"

#include "app/AppModel.h"
#include "screens/setup/StoredAccount.h"
#include "store/MailStore.h"

#include <QImage>

namespace solvane {

SignatureRow::SignatureRow(MailStore *store, AppModel *model, const QUuid &accountID, QObject *parent)
    : QObject(parent), store(store), model(model), id(accountID)
{
    if (store) {
        connect(store, &MailStore::accountsChanged, this, &SignatureRow::accountChanged);
        // The buttons depend on the stored signatures too.
        connect(store, &MailStore::accountsChanged, this, &SignatureRow::stateChanged);
    }
}

std::optional<Account> SignatureRow::account() const
{
    return storedAccount(store, id);
}

QString SignatureRow::providerID() const
{
    const auto found = account();
    return found ? rawValue(found->provider) : QString();
}

QString SignatureRow::name() const
{
    const auto found = account();
    // A found account implies a live store, because storedAccount finds none without one; hence no
    // null check here.
    return found ? store->displayName(*found) : QString();
}

QString SignatureRow::summary() const
{
    const auto found = account();
    return summary(found ? found->signature : std::nullopt);
}

QString SignatureRow::summary(const std::optional<QString> &signature)
{
    if (!signature)
        return QStringLiteral("No signature");
    // Empty lines drop out, so "Jane\n\nAcme" becomes "Jane · Acme"; a stored but empty text gives
    // an empty summary, not "No signature".
    return signature->split(QLatin1Char('\n'), Qt::SkipEmptyParts).join(QStringLiteral(" · "));
}

double SignatureRow::summaryOpacity() const
{
    const auto found = account();
    return found && found->signature ? 0.55 : 0.38;
}

QString SignatureRow::editTitle() const
{
    if (editingField)
        return QStringLiteral("Done");
    const auto found = account();
    return found && found->signature ? QStringLiteral("Edit") : QStringLiteral("Add");
}

void SignatureRow::setDraft(const QString &text)
{
    // A view writing back the text the editor opened with stops here, so opening alone stores
    // nothing and bindings don't loop.
    if (text == draftField)
        return;
    draftField = text;
    if (editingField)
        save(text);
    Q_EMIT stateChanged();
}

QString SignatureRow::placeholder()
{
    return QStringLiteral("Your name\nWhat you do, where");
}

void SignatureRow::setHovering(bool value)
{
    if (hoveringField == value)
        return;
    hoveringField = value;
    Q_EMIT stateChanged();
}

bool SignatureRow::hasHandSignature() const
{
    const auto found = account();
    return found && found->handSignature;
}

bool SignatureRow::showsHandwritten() const
{
    return !hasHandSignature() && !editingField;
}

bool SignatureRow::handDecodes() const
{
    const auto found = account();
    return found && found->handSignature && !QImage::fromData(found->handSignature->png, "PNG").isNull();
}

QUrl SignatureRow::handImage() const
{
    // Passing this check also proves that the account and its hand signature exist, which the
    // unchecked dereferences below rely on.
    if (!handDecodes())
        return {};
    return QUrl(QStringLiteral("data:image/png;base64,")
                + QString::fromLatin1(account()->handSignature->png.toBase64()));
}

QSizeF SignatureRow::handSize() const
{
    const auto found = account();
    if (!found || !found->handSignature)
        return {};
    // A stored 200 by 80 gives 120 by 48.
    return {found->handSignature->width * 0.6, found->handSignature->height * 0.6};
}

QString SignatureRow::undecodableText()
{
    return QStringLiteral("This signature can't be shown");
}

void SignatureRow::toggleEditing()
{
    if (editingField) {
        save(draftField);
    } else {
        const auto found = account();
        draftField = found && found->signature ? *found->signature : QString();
    }
    editingField = !editingField;
    Q_EMIT stateChanged();
}

void SignatureRow::save(const QString &text)
{
    if (store)
        store->setSignature(text, id);
}

void SignatureRow::changeHandSignature()
{
    if (model)
        model->setHandSignatureAccount(id);
}

void SignatureRow::removeHandSignature()
{
    // No signal is raised here; the row refreshes when the store reports accountsChanged.
    if (store)
        store->setHandSignature(std::nullopt, id);
}

} // namespace solvane
