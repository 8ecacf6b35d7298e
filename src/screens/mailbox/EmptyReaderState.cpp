/*
 * Joins the app model and its mail store to the empty-reader rules and offers the results to QML.
 * Page, snapshot, account and removal changes all end in the one `changed` signal, after which the
 * view reads the properties again. Nothing is cached here, so each reading asks the store.
 */
#include "screens/mailbox/EmptyReaderState.h"

#include "app/AppModel.h"
#include "app/SiblingHandOff.h"
#include "screens/mailbox/EmptyReader.h"
#include "store/MailStore.h"

#include <QStandardPaths>
#include <QVariantMap>

namespace solvane {

void EmptyReaderState::setAppModel(AppModel *appModel)
{
    if (appModel == model)
        return;
    if (model) {
        // The connections come from two senders, so both are cut, and before `model` is replaced,
        // since the old store is reached through it.
        model->disconnect(this);
        model->store()->disconnect(this);
    }
    model = appModel;
    if (model) {
        connect(model, &AppModel::sectionChanged, this, &EmptyReaderState::changed);
        // Unread counts and folder listings both live in the snapshots.
        connect(model->store(), &MailStore::snapshotsChanged, this, &EmptyReaderState::changed);
        connect(model->store(), &MailStore::accountsChanged, this, &EmptyReaderState::changed);
        connect(model->store(), &MailStore::pendingRemovalsChanged, this, &EmptyReaderState::changed);
    }
    Q_EMIT changed();
}

bool EmptyReaderState::caughtUp() const
{
    // The guarded pointer also turns null when the model is destroyed.
    if (!model)
        return false;
    const MailStore *store = model->store();
    return EmptyReader::isCaughtUp(model->section(), store->inboxUnreadCount(MailScope::everything()),
                                   store->hasFolder(MailboxKind::inbox, MailScope::everything()));
}

bool EmptyReaderState::showsSiblingLink() const
{
    // The lookup on disk runs only when caught up.
    return caughtUp() && !siblingInstalled();
}

bool EmptyReaderState::siblingInstalled()
{
    return !QStandardPaths::locate(QStandardPaths::ApplicationsLocation, siblingAppDesktopID()).isEmpty();
}

QString EmptyReaderState::caughtUpText()
{
    return EmptyReader::caughtUpText();
}

QString EmptyReaderState::siblingLinkText()
{
    return EmptyReader::siblingAppLinkText();
}

QString EmptyReaderState::nothingOpenText()
{
    return EmptyReader::nothingOpenText();
}

QVariantList EmptyReaderState::keyHints()
{
    QVariantList out;
    // QML reads the hints by name, so each struct becomes a map with "key" and "label".
    for (const EmptyReader::KeyHint &hint : EmptyReader::keyHints())
        out.append(QVariantMap{{QStringLiteral("key"), hint.key}, {QStringLiteral("label"), hint.label}});
    return out;
}

} // namespace solvane
