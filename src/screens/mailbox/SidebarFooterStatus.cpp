/*
 * Condenses the store's accounts, sync state, problems and read counts into one Inputs value, and
 * derives from it a status sentence and a fraction for the line below. Every refresh goes through
 * update, whether it comes from a followed signal, the minute timer or a new model or clock, and
 * it emits changed only if the inputs or the text differ. A single timer is pending at a time;
 * when it fires it updates and arms the next.
 */
#include "screens/mailbox/SidebarFooterStatus.h"

#include "app/AppModel.h"
#include "model/MailCategory.h"
#include "model/MailboxKind.h"

namespace solvane {

// The first state that applies wins: syncing, then problems, then unread. With 2 syncing and 1
// problem the text is "Checking 2 inboxes…", and the problem shows in words only once syncing
// ends.
QString SidebarFooterStatus::statusText(const Inputs &in, const QDateTime &now)
{
    if (in.syncing == 1)
        return QStringLiteral("Checking 1 inbox…");
    if (in.syncing > 1)
        return QStringLiteral("Checking %1 inboxes…").arg(in.syncing);
    if (in.problems == 1)
        return QStringLiteral("1 inbox needs attention");
    if (in.problems > 1)
        return QStringLiteral("%1 inboxes need attention").arg(in.problems);
    QString text = in.unread == 0   ? QStringLiteral("Inbox zero")
                   : in.unread == 1 ? QStringLiteral("1 left to read")
                                    : QStringLiteral("%1 left to read").arg(in.unread);
    // Whole minutes, rounded down: a refresh 150 seconds before `now` gives "2 min ago", one 50
    // seconds before gives "just checked". An invalid time adds nothing.
    if (in.lastRefresh.isValid()) {
        // A refresh later than `now` (this minute, or a clock set back) is "just checked" too.
        const qint64 minutes = in.lastRefresh.secsTo(now) / 60;
        text += minutes <= 0 ? QStringLiteral(" · just checked")
                             : QStringLiteral(" · %1 min ago").arg(minutes);
    }
    return text;
}

double SidebarFooterStatus::lineValue(const Inputs &in)
{
    if (in.syncing > 0) {
        // Keeps the divisor above zero when no account is listed. With 4 accounts and 1 syncing
        // the line stands at 0.75.
        const int n = in.accounts > 0 ? in.accounts : 1;
        return double(n - in.syncing) / n;
    }
    // An empty inbox counts as fully read and avoids a division by zero; 7 seen of 10 gives 0.7.
    return in.messages == 0 ? 1.0 : double(in.seen) / in.messages;
}

QDateTime SidebarFooterStatus::minuteStart(const QDateTime &instant)
{
    const qint64 ms = instant.toMSecsSinceEpoch();
    // The remainder is negative before 1970, so a further minute is taken off to round down: -1 ms
    // gives -60000, not 0.
    return QDateTime::fromMSecsSinceEpoch(ms - ms % 60000 - (ms % 60000 < 0 ? 60000 : 0),
                                          instant.timeZone());
}

std::chrono::milliseconds SidebarFooterStatus::untilNextMinute(const QDateTime &instant)
{
    // Ranges from 1 to 60000 ms. Exactly on a boundary it is a full minute, so the timer never
    // gets a zero wait.
    return std::chrono::milliseconds(60000 - minuteStart(instant).msecsTo(instant));
}

SidebarFooterStatus::SidebarFooterStatus(QObject *parent) : QObject(parent) {}

SidebarFooterStatus::~SidebarFooterStatus()
{
    if (minuteTimer)
        minuteTimer->cancel();
}

void SidebarFooterStatus::setModel(AppModel *model)
{
    if (appModel == model)
        return;
    appModel = model;
    link.follow(model, this, [this] { update(); }, {{&MailStore::accountsChanged, &MailStore::syncingChanged,
                                                      &MailStore::problemsChanged, &MailStore::lastRefreshChanged,
                                                      &MailStore::snapshotsChanged, &MailStore::pendingRemovalsChanged},
                                                     {&AppModel::scopeChanged},
                                                     {&Preferences::smartInboxChanged, &Preferences::senderRulesChanged}});
    Q_EMIT modelChanged();
    // The timer is armed again as well, because another model can bring another clock.
    update();
    arm();
}

void SidebarFooterStatus::setClock(std::shared_ptr<Clock> value)
{
    clock = std::move(value);
    update();
    arm();
}

SidebarFooterStatus::Inputs SidebarFooterStatus::read() const
{
    Inputs next;
    // Without a model all counts are zero, which reads as "Inbox zero" with a full line.
    if (!appModel)
        return next;
    const MailStore *store = appModel->store();
    const MailScope &scope = appModel->scope();
    next.accounts = int(store->accounts().size());
    next.syncing = int(store->syncing().size());
    next.problems = int(store->problems().size());
    next.unread = store->unreadCount(scope);
    next.lastRefresh = store->lastRefresh();
    // With the smart inbox on, the line measures the Important pile alone: 12 messages with 5
    // unread give 7 seen.
    if (appModel->preferences()->smartInbox()) {
        const PileCount important = store->pileCounts(scope).value(MailCategory::important);
        next.messages = important.messages;
        next.seen = important.messages - important.unread;
        return next;
    }
    const QList<MessageSummary> messages = store->messages(MailboxKind::inbox, scope);
    next.messages = int(messages.size());
    for (const MessageSummary &m : messages)
        next.seen += m.isSeen;
    return next;
}

std::shared_ptr<Clock> SidebarFooterStatus::currentClock() const
{
    // A clock that was set comes first, then the model's, then the system's.
    if (clock)
        return clock;
    if (appModel && appModel->environment().clock)
        return appModel->environment().clock;
    return Clock::system();
}

void SidebarFooterStatus::update()
{
    const std::shared_ptr<Clock> time = currentClock();
    Inputs next = read();
    const QString nextText = statusText(next, minuteStart(time->now()));
    // Both are compared: time alone can change the text while the inputs stay equal, and a read
    // message can move the line while the text stays the same.
    if (next == in && nextText == shownText)
        return;
    in = next;
    shownText = nextText;
    Q_EMIT changed();
}

void SidebarFooterStatus::arm()
{
    if (minuteTimer)
        minuteTimer->cancel();
    const std::shared_ptr<Clock> time = currentClock();
    // The callback holds a guarded pointer, so it returns without acting if this object is gone.
    QPointer<SidebarFooterStatus> self(this);
    minuteTimer = time->after(untilNextMinute(time->now()), [self] {
        if (!self)
            return;
        self->update();
        self->arm();
    });
}

} // namespace solvane
