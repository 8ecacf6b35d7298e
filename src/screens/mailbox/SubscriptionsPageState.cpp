/*
 * Serves the newsletter senders of the current scope as a list model, one row per sender, with
 * texts and states taken from the page's rules. Three sources meet in data(): the list copied at
 * the last update(), the unsubscribe state asked from the store at each read, and the locals,
 * which hold each sender's archive progress and count by email. Clicks start coroutines that
 * nobody awaits; their results come back through store signals or, for archiving, through
 * setLocal(). Work that spans a wait is tied to the email and never to a row number, since the
 * list may change meanwhile.
 */
#include "screens/mailbox/SubscriptionsPageState.h"

#include "app/AppModel.h"
#include "platform/Browser.h"
#include "screens/mailbox/SubscriptionsPageRules.h"
#include "store/ErrorText.h"

namespace solvane {

using Rules = SubscriptionsPageRules;

SubscriptionsPageState::SubscriptionsPageState(QObject *parent) : QAbstractListModel(parent) {}

QString SubscriptionsPageState::title() { return Rules::title(); }
QString SubscriptionsPageState::back() { return Rules::back(); }
QString SubscriptionsPageState::footnote() { return Rules::footnote(); }
QString SubscriptionsPageState::emptyText() { return Rules::emptyText(); }

void SubscriptionsPageState::setModel(AppModel *model)
{
    if (appModel == model)
        return;
    appModel = model;
    // The lists are store, model and preference signals, in that order. Unsubscribe progress is
    // not kept in the rows, so its signals are needed to make views read data() again.
    link.follow(model, this, [this] { update(); }, {{&MailStore::snapshotsChanged, &MailStore::pendingRemovalsChanged,
                                                      &MailStore::unsubscribingChanged, &MailStore::accountsChanged},
                                                     {&AppModel::scopeChanged},
                                                     {&Preferences::unsubscribedChanged}});
    Q_EMIT modelChanged();
    update();
}

// Runs on each followed signal: it fetches the senders, prunes the locals, then tells views either
// that values changed or that the whole list did.
void SubscriptionsPageState::update()
{
    const QList<Subscription> next = appModel ? appModel->store()->subscriptions(appModel->scope())
                                              : QList<Subscription>();
    // A sender that left the list loses its row's own state; the others keep theirs. A sender
    // whose Archive All still runs keeps it too: its mail is hidden meanwhile, and a failure
    // brings the row back while the guard against a second run must hold.
    QSet<QString> present;
    for (const Subscription &s : next)
        present.insert(s.email);
    // erase() returns the next iterator, so the loop advances in the expression and not in its
    // header.
    for (auto it = locals.begin(); it != locals.end();)
        it = present.contains(it.key()) || it->archiving ? std::next(it) : locals.erase(it);

    // Compared position by position: the same senders in another order count as different and lead
    // to a reset.
    bool sameSenders = next.size() == list.size();
    for (qsizetype i = 0; sameSenders && i < next.size(); ++i)
        sameSenders = next[i].email == list[i].email;
    // With unchanged senders only the data is refreshed, so views can keep their delegates and
    // scroll position, which a reset would lose.
    if (sameSenders) {
        list = next;
        // An empty list has no last row, and index(-1) would be invalid.
        if (!list.isEmpty())
            Q_EMIT dataChanged(index(0), index(int(list.size()) - 1));
    } else {
        // The list must be swapped between these two calls, so that views never read rows that do
        // not fit the count they know.
        beginResetModel();
        list = next;
        endResetModel();
    }
    subtitleText = Rules::subtitle(list.size(), appModel ? appModel->scopeTitle() : QString());
    Q_EMIT changed();
}

// A valid parent is a row, and rows of a flat list have no children.
int SubscriptionsPageState::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(list.size());
}

QVariant SubscriptionsPageState::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= list.size())
        return {};
    const Subscription &s = list[index.row()];
    const std::optional<UnsubscribeState> state =
        appModel ? appModel->store()->unsubscribeState(s.email) : std::nullopt;
    const Rules::Trailing trailing = Rules::trailing(state, s.method.has_value());
    // A sender without an entry gets a default value here, and reading does not add one to the
    // locals.
    const Local mine = locals.value(s.email);
    switch (role) {
    case EmailRole: return s.email;
    case LabelRole: return Rules::senderLabel(s);
    case NameRole: return s.address.name.value_or(QString());
    case OpenedLineRole: return Rules::openedLine(s);
    case RateRole: return Rules::openRate(s);
    case BarLabelRole: return Rules::barLabel(Rules::openRate(s));
    case TrailingRole: return Rules::trailingName(trailing);
    case TrailingTextRole: return Rules::trailingText(trailing, state);
    case DimmedRole: return Rules::isDimmed(trailing);
    case HasArchivePartRole: return Rules::hasArchivePart(trailing);
    case ArchivePartRole: return Rules::archivePartName(Rules::archivePart(mine.archived));
    case ArchivedTextRole: return Rules::archiveText(mine.archived);
    case ArchivingRole: return mine.archiving;
    case UnsubscribeHelpRole: return Rules::unsubscribeHelp(s);
    case ArchiveHelpRole: return Rules::archiveHelp(s);
    case MenuRole: return Rules::menu(s);
    case PillTitleRole: return Rules::pillTitle(trailing);
    case AccessibleNameRole: return Rules::accessibleName(s, trailing, state);
    default: return {};
    }
}

// These are the names QML delegates use. Two differ from their role: NameRole is "senderName" and
// ArchivedTextRole is "archiveText".
QHash<int, QByteArray> SubscriptionsPageState::roleNames() const
{
    return {{EmailRole, "email"},
            {LabelRole, "label"},
            {NameRole, "senderName"},
            {OpenedLineRole, "openedLine"},
            {RateRole, "rate"},
            {BarLabelRole, "barLabel"},
            {TrailingRole, "trailing"},
            {TrailingTextRole, "trailingText"},
            {DimmedRole, "dimmed"},
            {HasArchivePartRole, "hasArchivePart"},
            {ArchivePartRole, "archivePart"},
            {ArchivedTextRole, "archiveText"},
            {ArchivingRole, "archiving"},
            {UnsubscribeHelpRole, "unsubscribeHelp"},
            {ArchiveHelpRole, "archiveHelp"},
            {MenuRole, "menu"},
            {PillTitleRole, "pillTitle"},
            {AccessibleNameRole, "accessibleName"}};
}

// The width belongs to the view, so the fill is a call that takes it and not a role.
double SubscriptionsPageState::barFill(double rate, double width)
{
    return Rules::barFill(rate, width);
}

void SubscriptionsPageState::goBack()
{
    if (appModel)
        appModel->showPage(Page::inbox);
}

void SubscriptionsPageState::unsubscribe(int row)
{
    if (row < 0 || row >= list.size())
        return;
    // The coroutine takes its subscription by value, so it keeps its own copy when update()
    // replaces the list. Dropping the task does not cancel it: a QCoro task starts at once and
    // runs on by itself.
    QCoro::Task<void> running = unsubscribeFrom(list[row]);
    Q_UNUSED(running);
}

QCoro::Task<void> SubscriptionsPageState::unsubscribeFrom(Subscription subscription)
{
    if (!appModel)
        co_return;
    // The row follows the store's state; nothing to keep here.
    co_await appModel->store()->unsubscribe(std::move(subscription));
}

void SubscriptionsPageState::archiveAll(int row)
{
    if (row < 0 || row >= list.size())
        return;
    QCoro::Task<void> running = archiveAllFrom(list[row]);
    Q_UNUSED(running);
}

// Marks the sender as archiving, waits for the store, shows a toast and stores the result. After a
// success the row shows the count; after a failure the count is empty, so the "Archive All" button
// returns for another try.
QCoro::Task<void> SubscriptionsPageState::archiveAllFrom(Subscription subscription)
{
    // The flag is kept per sender, so a second click on the same one does nothing while others can
    // be archived at the same time.
    if (!appModel || locals.value(subscription.email).archiving)
        co_return;
    const QString email = subscription.email;
    // Set before the wait, as a click during it must find the flag. It also makes update() keep
    // this entry while the sender is off the list, and the end of this coroutine has to take it
    // away again.
    setLocal(email, {true, std::nullopt});
    // The page or the model can be destroyed during the wait, and a coroutine does not keep its
    // object alive. Both are watched from here and tested afterwards.
    QPointer<SubscriptionsPageState> self(this);
    QPointer<AppModel> model(appModel);
    // Stays empty if the store throws, which later selects the failure text for the toast and
    // leaves no count.
    std::optional<int> moved;
    QString failure;
    try {
        moved = co_await model->store()->archiveAll(subscription);
    } catch (...) {
        // The exception has to be turned into text inside the handler, because afterwards there is
        // no current exception.
        failure = errorText(std::current_exception());
    }
    // Must come before any use of a member, since they are gone along with the page.
    if (!self)
        co_return;
    if (model)
        model->showToast(moved ? Rules::archiveToast(*moved, subscription) : failure, 2.4);
    // The row may be gone by now (its last inbox message archived): then nothing is kept.
    if (self->list.end() != std::find_if(self->list.begin(), self->list.end(),
                                         [&](const Subscription &s) { return s.email == email; }))
        self->setLocal(email, {false, moved});
    else
        self->locals.remove(email);
}

// The tests run from left to right: the row's range before the list is read, and the method before
// its URL is.
void SubscriptionsPageState::openUnsubscribePage(int row)
{
    if (row >= 0 && row < list.size() && list[row].method && list[row].method->webURL)
        openInBrowser(*list[row].method->webURL);
}

// Replaces the sender's whole entry, so callers pass both the flag and the count.
void SubscriptionsPageState::setLocal(const QString &email, const Local &value)
{
    locals.insert(email, value);
    rowChanged(email);
}

// Looks the row up by email and tells views that all its roles changed. A sender that is not
// listed at the moment causes no signal.
void SubscriptionsPageState::rowChanged(const QString &email)
{
    for (qsizetype i = 0; i < list.size(); ++i)
        if (list[i].email == email)
            Q_EMIT dataChanged(index(int(i)), index(int(i)));
}

} // namespace solvane
