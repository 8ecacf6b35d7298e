// The pane's link to the application model: where its inputs come from and where its
// controls' commands go.
#include "screens/mailbox/MessageListState.h"

#include "app/AppModel.h"
#include "model/Preferences.h"
#include "model/SmartInbox.h"
#include "screens/mailbox/RowContextMenu.h"
#include "store/MailStore.h"

#include <QMetaEnum>

#include <algorithm>

namespace solvane {

void MessageListState::setModel(AppModel *model)
{
    // Setting the same model again would otherwise connect every signal a second time and
    // recompute twice per change.
    if (model == appModel)
        return;
    // The pointer turns null by itself when the model is destroyed, and Qt then drops that
    // object's connections. The two lists are senders of their own, so cutting the model's links
    // alone would leave theirs in place.
    if (appModel) {
        disconnect(appModel, nullptr, this, nullptr);
        disconnect(appModel->visibleList(), nullptr, this, nullptr);
        disconnect(appModel->serverResultList(), nullptr, this, nullptr);
    }
    appModel = model;
    if (appModel) {
        // The loop deduces one pointer type for the whole list, so a signal added here must have
        // the same signature as the others.
        for (auto signal : {&AppModel::sectionChanged, &AppModel::scopeChanged,
                            &AppModel::selectedIDChanged, &AppModel::inboxTabChanged,
                            &AppModel::queryChanged, &AppModel::isSearchingServerChanged})
            connect(appModel, signal, this, &MessageListState::pullFromModel);
        // The lists change whenever the store or a filter does; the model refills these two.
        for (MessageListModel *list : {appModel->visibleList(), appModel->serverResultList()}) {
            // These signals carry arguments that the slot doesn't take; Qt lets a slot accept
            // fewer. Whichever one fires, the inputs are read anew as a whole, so no row ranges
            // need tracking.
            connect(list, &QAbstractItemModel::modelReset, this, &MessageListState::pullFromModel);
            connect(list, &QAbstractItemModel::dataChanged, this,
                    &MessageListState::pullFromModel);
            connect(list, &QAbstractItemModel::rowsInserted, this,
                    &MessageListState::pullFromModel);
            connect(list, &QAbstractItemModel::rowsRemoved, this,
                    &MessageListState::pullFromModel);
        }
        connect(appModel, &AppModel::searchFocusRequestChanged, this,
                &MessageListState::searchFocusRequested);
        // The store goes in first because the recomputation that follows the pull reads counts and
        // accounts from it. The order means two recomputations, and the second one has both the
        // new store and the new inputs.
        setStore(appModel->store());
        pullFromModel();
    }
    Q_EMIT modelChanged();
}

void MessageListState::pullFromModel()
{
    if (!appModel)
        return;
    // A fresh set is filled and handed over in one piece, so one pull causes one recomputation and
    // no mix of old and new inputs is shown.
    Inputs next;
    next.page = appModel->section();
    next.scope = appModel->scope();
    next.tab = appModel->inboxTab();
    next.query = appModel->query();
    next.selectedID = appModel->selectedKey();
    next.visible = appModel->visibleMessages();
    next.serverOnly = appModel->serverOnlyResults();
    next.isSearchingServer = appModel->isSearchingServer();
    setInputs(std::move(next));
}

// The row is not marked here. The model's selectedIDChanged leads back through pullFromModel, and
// that passes the new key to the rows.
void MessageListState::selectRow(const QString &key)
{
    if (appModel)
        appModel->select(key);
}

void MessageListState::chooseTab(const QString &category)
{
    if (appModel)
        appModel->setInboxTabName(category);
}

void MessageListState::clearQuery()
{
    if (appModel)
        appModel->setQuery(QString());
}

void MessageListState::setQuery(const QString &text)
{
    if (appModel)
        appModel->setQuery(text);
}

void MessageListState::checkForMail()
{
    if (appModel)
        appModel->startRefresh();
}

void MessageListState::showSubscriptions()
{
    if (appModel)
        appModel->showPage(Page::subscriptions);
}

void MessageListState::runMenuCommand(int row, const QString &command, const QString &code,
                                      const QString &category)
{
    const MessageSummary *found = rowsModel->message(row);
    bool known = false;
    // Reverses the name lookup that menuMap does when it builds the menu. An unknown name clears
    // the flag, and the converted value is not used until that flag has been checked below.
    const auto which = RowMenuEntry::Command(QMetaEnum::fromType<RowMenuEntry::Command>()
                                                 .keyToValue(command.toLatin1().constData(),
                                                             &known));
    if (!found || !known || !store)
        return;
    // A copy: selecting can refill the rows under the pointer.
    const MessageSummary message = *found;
    const Preferences *preferences = store ? store->preferences() : nullptr;
    // Built by the same function as the menu on screen, but from the message as it is now. Without
    // preferences, default sender rules apply.
    const QList<RowMenuEntry> menu = RowContextMenu::entries(
        message, categorize(message, preferences ? preferences->senderRules() : SenderRules()));
    // Only what the menu offers for this message now: a menu left open while the message
    // moved to another folder cannot, say, archive it from Trash.
    const auto entry = std::find_if(menu.begin(), menu.end(), [&](const RowMenuEntry &e) {
        return e.command == which;
    });
    // Only top-level entries were searched, so a submenu item passes only when a top-level entry
    // carries its command. A divider can be found in the menu too, but does nothing.
    if (entry == menu.end() || which == RowMenuEntry::Command::divider)
        return;
    using Command = RowMenuEntry::Command;
    // These two act on the copied message through the store, so they neither move the selection
    // nor need the application model. For an unread message, toggleRead passes true.
    if (which == Command::toggleRead || which == Command::toggleStar) {
        if (which == Command::toggleRead)
            store->setRead(message, !message.isSeen);
        else
            store->setStarred(message);
        return;
    }
    if (!appModel)
        return;
    // Must come before the switch: reply, archive, trash and their like take no message, so the
    // selection has to be in place when they run.
    if (entry->selectsFirst)
        appModel->select(message);
    switch (which) {
    case Command::reply: appModel->reply(false); break;
    case Command::replyAll: appModel->reply(true); break;
    case Command::forward: appModel->forward(); break;
    case Command::archive: appModel->archive(); break;
    case Command::trash: appModel->trash(); break;
    case Command::markSpam: appModel->markSpam(); break;
    case Command::markNotSpam: appModel->markNotSpam(); break;
    case Command::copyCode: appModel->copyCode(code); break;
    case Command::senderCategory:
        // A name that matches no category gives nothing, and the command is then dropped.
        if (const auto pile = mailCategoryFromRaw(category))
            appModel->setSenderCategory(message, *pile);
        break;
    default: break;
    }
}

} // namespace solvane
