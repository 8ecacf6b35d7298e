#pragma once

#include "mail/ParsedMessage.h"
#include "model/MessageSummary.h"

#include <QObject>
#include <QCoroTask>
#include <QPointer>

#include <optional>

namespace solvane {

class MailStore;

// The body of the message one reader shows, and the sequence that brings it: mark read first,
// then the store's parsed cache, then the store's load. One lives for each reader, so each
// message key gets its own load; a load that ends after its reader went is dropped, and
// "Try Again" never writes into a reader that is gone.
class ReaderLoad : public QObject
{
    Q_OBJECT

public:
    ReaderLoad(MailStore *store, const MessageSummary &message, QObject *parent = nullptr);

    const std::optional<ParsedMessage> &content() const { return body; }
    const std::optional<QString> &failure() const { return failureText; }
    bool isLoading() const { return !body && !failureText; }

    // The reader appeared: the cached body at once, then the load task.
    void appear();
    // "Try Again" after a failure.
    void tryAgain();

Q_SIGNALS:
    void changed();

private:
    static QCoro::Task<void> load(QPointer<ReaderLoad> self);

    QPointer<MailStore> store;
    MessageSummary message;
    std::optional<ParsedMessage> body;
    std::optional<QString> failureText;
};

} // namespace solvane
