#pragma once

#include "alerts/MailAlert.h"
#include "model/MailCategory.h"
#include "model/MessageSummary.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

namespace solvane {

// What an alert says of the account that received the message.
struct AlertAccount {
    QString inbox;                      // empty when the account is gone
    QString provider = QStringLiteral("other");
    bool canArchive = false;            // the account's folder list names an archive folder
};

// Everything the decision about one batch of new mail reads.
struct AnnounceInput {
    QList<MessageSummary> messages;     // in any order
    bool force = false;                 // a preview: no focus gate, no alert preference
    bool smartInbox = true;
    SenderRules senderRules;
    bool copyCodes = true;
    bool notchAlerts = true;
    bool windowFocused = false;
    bool siblingPresent = false;        // the sibling app announced readiness and is running
    QDateTime now;
    std::function<AlertAccount(const QUuid &)> account;
};

// What to do with one batch: at most a toast or an alert, and where the alert goes. The code
// is copied (or not) while deciding, through the `copy` callback, which answers whether the
// clipboard holds the code afterwards.
struct AnnouncePlan {
    enum class Route { none, notch, sibling };
    std::optional<QString> toast;       // shown for 2.4 s, while the window has focus
    std::optional<MailAlert> alert;
    Route route = Route::none;

    // A code is copied only while its message is younger than this.
    static constexpr qint64 codeFreshSeconds = 900;

    static AnnouncePlan decide(const AnnounceInput &input,
                               const std::function<bool(const QString &)> &copy);
};

} // namespace solvane
