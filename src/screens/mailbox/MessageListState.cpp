/*
 * Turns the inputs and the store's data into the finished values the pane's properties show.
 * Changes to the inputs, the store, its preferences or the clock all end in update(), which
 * rebuilds the whole view instead of patching it, then refills the rows model and sends one
 * changed signal for all properties. Most decisions and wordings are delegated to small helpers,
 * while this class gathers their arguments. The helpers pageCount and updateEmptyState read the
 * store unchecked and so rely on update() having found one.
 */
#include "screens/mailbox/MessageListState.h"

#include "model/Preferences.h"
#include "screens/mailbox/EmptyState.h"
#include "screens/mailbox/InboxTabRow.h"
#include "screens/mailbox/ListContent.h"
#include "screens/mailbox/ListHeader.h"
#include "screens/mailbox/SubscriptionsSummary.h"
#include "store/MailStore.h"

#include <QVariantMap>

namespace solvane {

namespace {

// The tabs reach the view as maps of plain values, so the mark is passed as a name it can compare.
QString countMarkName(InboxTab::CountMark mark)
{
    switch (mark) {
    case InboxTab::CountMark::none: return QStringLiteral("none");
    case InboxTab::CountMark::number: return QStringLiteral("number");
    case InboxTab::CountMark::dot: return QStringLiteral("dot");
    }
    return {};
}

QString caseName(EmptyState::Case which)
{
    switch (which) {
    case EmptyState::Case::noMatch: return QStringLiteral("noMatch");
    case EmptyState::Case::fetching: return QStringLiteral("fetching");
    case EmptyState::Case::plain: return QStringLiteral("plain");
    }
    return {};
}

} // namespace

// The clock is a function so that each recomputation reads the time anew. The rows model is a
// child of this object and is deleted with it.
MessageListState::MessageListState(QObject *parent)
    : QObject(parent), clock([] { return QDateTime::currentDateTime(); }),
      rowsModel(new MessageRowsModel(this))
{
}

void MessageListState::setStore(MailStore *newStore)
{
    // Cuts all links to the previous store, so that its later changes no longer recompute this
    // pane.
    if (store)
        disconnect(store, nullptr, this, nullptr);
    store = newStore;
    if (store) {
        for (auto signal : {&MailStore::accountsChanged, &MailStore::snapshotsChanged,
                            &MailStore::syncingChanged, &MailStore::serverSearchChanged,
                            &MailStore::unsubscribingChanged, &MailStore::pendingRemovalsChanged})
            connect(store, signal, this, &MessageListState::update);
        // The preferences object sends its own signals. Both settings matter to the result: one
        // changes tabs and counts, the other the sender rules given to the rows.
        if (Preferences *preferences = store->preferences()) {
            connect(preferences, &Preferences::smartInboxChanged, this, &MessageListState::update);
            connect(preferences, &Preferences::senderRulesChanged, this,
                    &MessageListState::update);
        }
    }
    // Runs for a null store as well, which resets the view to its defaults.
    update();
}

void MessageListState::setInputs(Inputs inputs)
{
    in = std::move(inputs);
    update();
}

void MessageListState::setClock(Clock newClock, std::optional<ListCalendar> newCalendar)
{
    clock = std::move(newClock);
    calendar = std::move(newCalendar);
    update();
}

// The inbox count is the store's unread count, which itself follows the smart-inbox setting.
int MessageListState::pageCount() const
{
    switch (in.page) {
    case Page::inbox: return store->unreadCount(in.scope);
    case Page::starred: return int(store->starred(in.scope).size());
    case Page::spam: return int(store->messages(MailboxKind::junk, in.scope).size());
    // The remaining pages have subtitles that don't use the count.
    default: return 0;
    }
}

void MessageListState::update()
{
    // Starts from defaults, so parts that are not shown this time come out empty: leaving the
    // inbox, for example, clears the tabs without extra code.
    View next;
    if (!store) {
        view = next;
        Q_EMIT changed();
        return;
    }
    const Preferences *preferences = store->preferences();
    const bool smartInbox = preferences && preferences->smartInbox();
    const SenderRules rules = preferences ? preferences->senderRules() : SenderRules();
    const QList<Account> &accounts = store->accounts();
    // Counted once for two uses: the provider wording in the subtitle, and the choice below to tag
    // rows with their account.
    const qsizetype inScope = store->accountIDs(in.scope).size();
    const bool hasQuery = ListContent::hasQuery(in.query);

    next.title = ListHeader::title(in.page);
    next.subtitle = ListHeader::subtitle(in.page, pageCount(), smartInbox,
                                         ListHeader::scopeLine(in.scope, accounts, inScope));
    next.syncing = !store->syncing().isEmpty();
    next.showsTabs = ListContent::showsTabs(in.page, smartInbox);
    // The counts for the piles are fetched only when the tab row stands.
    if (next.showsTabs) {
        for (const InboxTab &tab : InboxTabRow::tabs(store->pileCounts(in.scope), in.tab))
            next.tabs.append(QVariantMap{
                {QStringLiteral("category"), rawValue(tab.category)},
                {QStringLiteral("name"), InboxTabRow::name(tab.category)},
                {QStringLiteral("symbol"), InboxTabRow::symbol(tab.category)},
                {QStringLiteral("count"), tab.count},
                {QStringLiteral("countMark"), countMarkName(tab.countMark())},
                {QStringLiteral("isSelected"), tab.isSelected},
                {QStringLiteral("tooltip"), tab.tooltip()},
                {QStringLiteral("accessibleName"), tab.accessibleName()},
            });
    }
    next.searchFieldTopPadding = ListContent::searchFieldTopPadding(in.page, smartInbox);
    next.showsRows = ListContent::showsRows(!in.visible.isEmpty(), !in.serverOnly.isEmpty(),
                                            in.isSearchingServer);
    // With the query "invoice" and a search running, the section stands even while there are no
    // results yet; with a blank query it stays away.
    next.showsServerSection =
        ListContent::showsServerSection(hasQuery, in.isSearchingServer, !in.serverOnly.isEmpty());
    // The page, tab and query are checked first, so subscriptions are gathered only where the card
    // could stand. The summary then has the last word on whether it does.
    if (ListContent::showsSubscriptionsEntry(in.page, smartInbox, in.tab, hasQuery)) {
        const auto summary = SubscriptionsSummary::of(
            store->subscriptions(in.scope),
            [this](const QString &email) { return store->unsubscribeState(email); });
        next.showsSubscriptionsEntry = summary.isShown();
        next.subscriptionsCaption = summary.caption();
    }
    // Must precede updateEmptyState, which writes straight into the stored view; assigning
    // afterwards would wipe its texts.
    view = next;
    updateEmptyState(smartInbox);

    MessageRowsModel::Rows rows;
    rows.visible = in.visible;
    rows.serverOnly = in.serverOnly;
    rows.showsServerRows = view.showsServerSection;
    // With one account in scope every row would carry the same tag, so tags and their names are
    // left out.
    rows.showAccountTag = inScope > 1;
    rows.accounts = accounts;
    if (rows.showAccountTag)
        for (const Account &account : accounts)
            rows.accountNames.insert(account.id, store->displayName(account));
    rows.senderRules = rules;
    // Read once per refill, so all rows count their days from the same instant, even around
    // midnight.
    rows.now = clock();
    rows.calendar = calendar;
    // Rows go in before the selected key, so that the key is set against the new content. The
    // changed signal comes last, when the properties and the rows already agree.
    rowsModel->setRows(std::move(rows));
    rowsModel->setSelectedID(in.selectedID);
    Q_EMIT changed();
}

void MessageListState::updateEmptyState(bool smartInbox)
{
    EmptyState::Inputs empty;
    empty.query = in.query;
    empty.page = in.page;
    empty.smartInbox = smartInbox;
    empty.tab = in.tab;
    empty.serverSearchExists = store->serverSearch().has_value();
    // The first operand guards the second: without a search there is no value to read isRunning
    // from.
    empty.serverSearchRunning = empty.serverSearchExists && store->serverSearch()->isRunning;
    empty.anySyncing = !store->syncing().isEmpty();
    empty.hasFolder = store->hasFolder(EmptyState::folderKind(in.page), in.scope);
    // Chosen even while rows are listed; showsRows tells the view which of the two bodies to lay
    // out.
    const EmptyState::Case which = EmptyState::choose(empty);
    view.emptyCase = caseName(which);
    // Each case sets only the texts it has. The rest stay empty because the view was just
    // replaced, so fetching has neither icon nor detail.
    switch (which) {
    case EmptyState::Case::noMatch:
        view.emptyTitle = EmptyState::noMatchTitle(in.query);
        view.emptyDetail = EmptyState::noMatchDetail(empty);
        break;
    case EmptyState::Case::fetching:
        view.emptyTitle = EmptyState::fetchingText();
        break;
    case EmptyState::Case::plain:
        view.emptyIcon = EmptyState::icon(in.page);
        view.emptyTitle = EmptyState::emptyText(in.page, smartInbox, in.tab);
        view.emptyDetail = EmptyState::emptyDetail(in.page);
        break;
    }
}

} // namespace solvane
