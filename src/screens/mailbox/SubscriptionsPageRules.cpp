/*
 * Holds the wording, state choices and arithmetic of the subscriptions page as functions without
 * state: the same arguments give the same result. A row's unsubscribe state is first reduced to a
 * Trailing value, from which the name, status text, pill title and accessible text are derived.
 * The archive part works alike, from an optional count. Texts that name a sender go through
 * senderLabel(), except the archive menu item, which shows the address.
 */
#include "screens/mailbox/SubscriptionsPageRules.h"

#include <algorithm>
#include <cmath>

namespace solvane {

QString SubscriptionsPageRules::footnote()
{
    return QStringLiteral("Unsubscribe uses the sender's own link: one request to their list, or one "
                          "email to its address, and only when you click. A few senders ask you to "
                          "finish on their page. Counts are of the mail on this computer.");
}

// With 0 senders in "All inboxes" this gives "Newsletters and lists in your inboxes"; with 3 it
// starts "3 senders of newsletters and lists in your inboxes".
QString SubscriptionsPageRules::subtitle(qsizetype senders, const QString &scopeTitle)
{
    // The match is on the exact title text, so a changed wording of that title must be changed
    // here too.
    const QString scope = scopeTitle == QLatin1String("All inboxes") ? QStringLiteral("your inboxes")
                                                                    : scopeTitle;
    if (senders <= 0)
        return QStringLiteral("Newsletters and lists in ") + scope;
    return QString::number(senders) + QStringLiteral(" sender") + (senders == 1 ? QString() : QStringLiteral("s"))
           + QStringLiteral(" of newsletters and lists in ") + scope
           + QStringLiteral(", the ones you open least first");
}

QString SubscriptionsPageRules::senderLabel(const Subscription &s)
{
    return s.address.name && !s.address.name->isEmpty() ? *s.address.name : s.email;
}

// The zero test comes first to avoid dividing by zero, and the casts prevent integer division: 3
// opened of 4 gives 0.75, not 0.
double SubscriptionsPageRules::openRate(const Subscription &s)
{
    return s.count == 0 ? 0.0 : double(s.opened) / double(s.count);
}

QString SubscriptionsPageRules::openedLine(const Subscription &s)
{
    return QStringLiteral("%1 of %2 opened").arg(s.opened).arg(s.count);
}

// A recorded state wins over hasMethod, so a sender that is done still shows as done if its method
// is missing. The method only decides between the pill and "no link" while nothing was tried.
SubscriptionsPageRules::Trailing SubscriptionsPageRules::trailing(
    const std::optional<UnsubscribeState> &state, bool hasMethod)
{
    if (!state)
        return hasMethod ? Trailing::unsubscribe : Trailing::noLink;
    switch (state->kind) {
    case UnsubscribeState::Kind::working: return Trailing::working;
    case UnsubscribeState::Kind::done: return Trailing::done;
    case UnsubscribeState::Kind::finishOnPage: return Trailing::finishOnPage;
    case UnsubscribeState::Kind::failed: return Trailing::failed;
    }
    // Reached only by a kind outside the enum; the switch has no default so that compilers can
    // warn when a new kind is not handled.
    return Trailing::noLink;
}

QString SubscriptionsPageRules::trailingName(Trailing t)
{
    switch (t) {
    case Trailing::noLink: return QStringLiteral("noLink");
    case Trailing::unsubscribe: return QStringLiteral("unsubscribe");
    case Trailing::working: return QStringLiteral("working");
    case Trailing::done: return QStringLiteral("done");
    case Trailing::finishOnPage: return QStringLiteral("finishOnPage");
    case Trailing::failed: return QStringLiteral("failed");
    }
    return {};
}

QString SubscriptionsPageRules::trailingText(Trailing t, const std::optional<UnsubscribeState> &state)
{
    switch (t) {
    case Trailing::noLink: return QStringLiteral("No unsubscribe link");
    case Trailing::unsubscribe: return QStringLiteral("Unsubscribe");
    case Trailing::working: return QStringLiteral("Unsubscribing");
    case Trailing::done: return QStringLiteral("Unsubscribed");
    case Trailing::finishOnPage: return QStringLiteral("Finish on their page");
    // Only this case reads the state, which is why pillTitle() can pass an empty one for the
    // unsubscribe case.
    case Trailing::failed: return state ? state->failure : QString();
    }
    return {};
}

QString SubscriptionsPageRules::pillTitle(Trailing t)
{
    switch (t) {
    case Trailing::unsubscribe: return trailingText(t, std::nullopt);
    case Trailing::failed: return QStringLiteral("Try Again");
    default: return {};
    }
}

// A finished sender named Ann with 3 of 12 opened reads "Ann, 3 of 12 opened, Unsubscribed".
QString SubscriptionsPageRules::accessibleName(const Subscription &s, Trailing t,
                                               const std::optional<UnsubscribeState> &state)
{
    QStringList parts{senderLabel(s), openedLine(s)};
    if (t != Trailing::unsubscribe)
        parts << trailingText(t, state);
    // Drops blank parts, such as a failure without text, which would otherwise leave a dangling
    // comma.
    parts.removeIf([](const QString &part) { return part.trimmed().isEmpty(); });
    return parts.join(QStringLiteral(", "));
}

// Three cases: no value gives "Archive All", 0 gives "Nothing left to archive", and 5 gives
// "Archived 5". An empty optional and 0 must therefore not be mixed up.
QString SubscriptionsPageRules::archiveText(std::optional<int> archived)
{
    if (!archived)
        return archiveAllText();
    return *archived == 0 ? nothingLeftText() : archivedText(*archived);
}

QString SubscriptionsPageRules::unsubscribeHelp(const Subscription &s)
{
    // One-click and mail requests count as direct even when a web page exists as well.
    const bool direct = s.method && (s.method->oneClickURL || s.method->mailto);
    return direct ? QStringLiteral("Tell ") + senderLabel(s) + QStringLiteral("'s list to stop")
                  : QStringLiteral("Opens ") + senderLabel(s) + QStringLiteral("'s unsubscribe page");
}

SubscriptionsPageRules::ArchivePart SubscriptionsPageRules::archivePart(std::optional<int> archived)
{
    if (!archived)
        return ArchivePart::button;
    return *archived == 0 ? ArchivePart::nothingLeft : ArchivePart::archived;
}

QString SubscriptionsPageRules::archivePartName(ArchivePart part)
{
    switch (part) {
    case ArchivePart::button: return QStringLiteral("button");
    case ArchivePart::nothingLeft: return QStringLiteral("nothingLeft");
    case ArchivePart::archived: return QStringLiteral("archived");
    }
    return {};
}

QString SubscriptionsPageRules::archiveHelp(const Subscription &s)
{
    return QStringLiteral("Archives everything ") + senderLabel(s)
           + QStringLiteral(" sent to your Inbox, older mail included");
}

QString SubscriptionsPageRules::archiveToast(int moved, const Subscription &s)
{
    if (moved == 1)
        return QStringLiteral("Archived 1 message from ") + senderLabel(s);
    // The label is appended after arg() has run, so a sender name containing "%1" stays as it is.
    return QStringLiteral("Archived %1 messages from ").arg(moved) + senderLabel(s);
}

// The archive item is always first; the page item appears only with a web URL, the same condition
// openUnsubscribePage() checks.
QStringList SubscriptionsPageRules::menu(const Subscription &s)
{
    QStringList items{QStringLiteral("Archive All from ") + s.email};
    if (s.method && s.method->webURL)
        items << QStringLiteral("Open Their Unsubscribe Page");
    return items;
}

// At width 200 a rate of 0.25 fills 50, while 0.01 would fill 2 and is raised to 6. Rates above 1
// count as 1.
double SubscriptionsPageRules::barFill(double rate, double width)
{
    return std::max(6.0, width * std::clamp(rate, 0.0, 1.0));
}

int SubscriptionsPageRules::percent(double rate)
{
    // std::round takes halves away from zero; the nudge keeps a half that the division left a
    // hair short (57 of 200 is 28.4999… percent in binary) a half.
    const double nudge = rate >= 0 ? 1e-9 : -1e-9;
    // 57 of 200 thus becomes 29, while 284 of 1000, at 28.4, stays 28: the nudge is far too small
    // to lift a value that is truly below a half.
    return int(std::round(rate * 100 + nudge));
}

QString SubscriptionsPageRules::barLabel(double rate)
{
    return QStringLiteral("%1 percent opened").arg(percent(rate));
}

} // namespace solvane
