#pragma once

#include "model/Subscription.h"
#include "model/UnsubscribeState.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace solvane {

// The texts, states and numbers of the subscriptions page and its rows.
struct SubscriptionsPageRules {
    // What a row shows at its right end, by the sender's unsubscribe state.
    enum class Trailing { noLink, unsubscribe, working, done, finishOnPage, failed };
    // The archive part of a row that has one.
    enum class ArchivePart { button, nothingLeft, archived };

    static QString title() { return QStringLiteral("Subscriptions"); }
    static QString back() { return QStringLiteral("Inbox"); }
    static QString emptyText() { return QStringLiteral("No newsletters in your Inbox"); }
    static QString footnote();
    // "your inboxes" for all of them, else the scope's own name.
    static QString subtitle(qsizetype senders, const QString &scopeTitle);

    // The sender's name when it has a non-empty one, else the lower-cased address.
    static QString senderLabel(const Subscription &s);
    // Opened over count, 0 for a sender without messages.
    static double openRate(const Subscription &s);
    static QString openedLine(const Subscription &s);

    static Trailing trailing(const std::optional<UnsubscribeState> &state, bool hasMethod);
    static QString trailingName(Trailing t);
    // The status or pill text of the trailing column; the failure's own text for `failed`.
    static QString trailingText(Trailing t, const std::optional<UnsubscribeState> &state);
    // The unsubscribe pill's title: "Unsubscribe", "Try Again" after a failure; empty for the
    // states without the pill.
    static QString pillTitle(Trailing t);
    // The row as one accessible element: the sender, the opened line and the status text,
    // joined by ", " without empty parts; the unsubscribe state's text is the pill's own.
    static QString accessibleName(const Subscription &s, Trailing t,
                                  const std::optional<UnsubscribeState> &state);
    static bool hasArchivePart(Trailing t) { return t == Trailing::done || t == Trailing::finishOnPage; }
    static bool isDimmed(Trailing t) { return t == Trailing::done; }
    static QString unsubscribeHelp(const Subscription &s);

    static ArchivePart archivePart(std::optional<int> archived);
    static QString archivePartName(ArchivePart part);
    static QString archivedText(int n) { return QStringLiteral("Archived %1").arg(n); }
    static QString nothingLeftText() { return QStringLiteral("Nothing left to archive"); }
    static QString archiveAllText() { return QStringLiteral("Archive All"); }
    // The archive part's text: the button's title until the row was archived, then the count.
    static QString archiveText(std::optional<int> archived);
    static QString archiveHelp(const Subscription &s);
    static QString archiveToast(int moved, const Subscription &s);
    // The context menu's items, in order.
    static QStringList menu(const Subscription &s);

    // The opened bar: the fill never narrower than a 6-point dot.
    static double barFill(double rate, double width);
    static int percent(double rate);
    static QString barLabel(double rate);
};

} // namespace solvane
