/*
 * Holds an outgoing message for an undo window, then delivers it and reports the outcome in a
 * toast. send() parks a record in pendingSendField, and from there it leaves by one of three ways:
 * the timer, an early commit or an undo. Each clears the field before going on, so a message is
 * not taken twice. A failed delivery brings its draft back, at once or through the waiting drafts
 * if another card is open.
 */
#include "app/AppModel.h"

#include "store/ErrorText.h"

#include <QCoroSignal>

namespace solvane {

namespace {

constexpr double resultSeconds = 2.4;

std::chrono::milliseconds milliseconds(double seconds)
{
    // The fraction survives because the multiplication comes before the cast: 2.4 becomes 2400 ms.
    return std::chrono::milliseconds(qint64(seconds * 1000.0));
}

} // namespace

void AppModel::showToast(const Toast &toast, double seconds)
{
    setToast(toast);
    // Timers are never cancelled: one that finds another toast shown does nothing.
    QPointer<AppModel> self(this);
    // Example: one toast appears at 0 s and another at 1 s, both for 2.4 s. The first timer fires
    // at 2.4 s, finds a different id and leaves the second up until 3.4 s.
    env.clock->after(milliseconds(seconds), [self, id = toast.id] {
        if (self && self->toastField && self->toastField->id == id)
            self->setToast(std::nullopt);
    });
}

void AppModel::showToast(const QString &message, double seconds)
{
    showToast(Toast::text(message), seconds);
}

void AppModel::send(const OutgoingMessage &message, const Account &account,
                    const ComposeDraft &draft)
{
    // Only one message is held at a time, so an earlier one goes out now; setting the new record
    // first would overwrite it.
    commitPendingSend();
    setCompose(std::nullopt);
    const QDateTime start = env.clock->now();
    PendingSend record;
    record.draft = draft;
    record.outgoing = message;
    record.account = account;
    QPointer<AppModel> weak(this);
    // The task is stored before the record is copied into the field, so that commitPendingSend()
    // and undoSend() can cancel it.
    record.task = env.clock->after(env.undoWindow, [weak, id = record.id] {
        if (weak)
            weak->deliverPendingSend(id);
    });
    setPendingSend(record);

    Toast toast;
    toast.message = QStringLiteral("Sending");
    toast.actionTitle = QStringLiteral("Undo");
    toast.action = [weak] {
        if (weak)
            weak->undoSend();
    };
    toast.countdown = Toast::Countdown(start, start.addMSecs(env.undoWindow.count()));
    // The toast lasts as long as the undo window: 5000 ms would give 5.0 s.
    showToast(toast, double(env.undoWindow.count()) / 1000.0);
}

void AppModel::deliverPendingSend(const QUuid &pendingID)
{
    if (!pendingSendField || pendingSendField->id != pendingID)
        return; // committed or undone meanwhile
    // Copied out first, because the next line clears the field it comes from.
    PendingSend record = *pendingSendField;
    setPendingSend(std::nullopt);
    QCoro::Task<void> delivery = deliver(std::move(record));
    Q_UNUSED(delivery);
}

// Sends the held message without waiting for its timer. The returned task lets a caller await the
// delivery; nullopt means nothing was held.
std::optional<QCoro::Task<void>> AppModel::commitPendingSend()
{
    if (!pendingSendField)
        return std::nullopt;
    PendingSend record = *pendingSendField;
    if (record.task)
        record.task->cancel();
    setPendingSend(std::nullopt);
    return deliver(std::move(record));
}

void AppModel::undoSend()
{
    if (!pendingSendField)
        return;
    PendingSend record = *pendingSendField;
    if (record.task)
        record.task->cancel();
    setPendingSend(std::nullopt);
    setToast(std::nullopt);
    // A draft that came back from a failed delivery is the user's only copy of that message:
    // it waits for its turn rather than being overwritten.
    if (composeField && composeField->sendError)
        waitForTurn(*composeField);
    // The error is cleared because undoSend() takes an open draft with sendError for a failed one
    // and would queue it.
    ComposeDraft draft = record.draft;
    draft.sendError.reset();
    openDraft(draft);
}

void AppModel::waitForTurn(const ComposeDraft &draft)
{
    waitingDraftsField.append(draft);
    Q_EMIT waitingDraftsChanged();
}

QCoro::Task<void> AppModel::deliveriesSettled()
{
    QPointer<AppModel> self(this);
    // The signal also fires when a delivery starts, so the count is checked again after each one.
    // With two in flight, the change to 1 waits on and the change to 0 ends the loop.
    while (self && self->deliveriesInFlightField > 0)
        co_await qCoro(self.data(), &AppModel::deliveriesInFlightChanged);
}

// The record is taken by value, since it must outlast the caller across the wait.
QCoro::Task<void> AppModel::deliver(PendingSend record)
{
    QPointer<AppModel> self(this);
    // Counted from the start to the very end, whichever way the delivery ends: a quit that sees
    // the count at zero has nothing left to lose.
    struct InFlight {
        QPointer<AppModel> model;
        explicit InFlight(AppModel *m) : model(m)
        {
            ++model->deliveriesInFlightField;
            Q_EMIT model->deliveriesInFlightChanged();
        }
        // Runs when the coroutine ends, after a failed draft has been put back, so the count
        // cannot reach zero before that draft is in place.
        ~InFlight()
        {
            if (!model)
                return;
            --model->deliveriesInFlightField;
            Q_EMIT model->deliveriesInFlightChanged();
        }
    } inFlight(this);
    std::optional<QString> failure;
    try {
        co_await storeField->send(record.outgoing, record.account, record.draft.original, true);
    } catch (...) {
        // Turned into text inside the handler, where current_exception() still refers to the
        // error.
        failure = errorText(std::current_exception());
    }
    if (!self)
        co_return;
    if (!failure) {
        showToast(Toast::text(QStringLiteral("Sent")), resultSeconds);
        co_return;
    }
    returnFailedDraft(record.draft, *failure);
}

void AppModel::returnFailedDraft(ComposeDraft draft, const QString &failure)
{
    draft.sendError = failure;
    if (!composeField) {
        openDraft(draft);
        return;
    }
    // The user is writing another message: the failed one opens again once that card closes.
    waitForTurn(draft);
    // Avoids doubled punctuation: "Timed out" gains a full stop, "Try again!" is left as it is.
    const bool closed = failure.endsWith(u'.') || failure.endsWith(u'!') || failure.endsWith(u'?');
    showToast(Toast::text(QStringLiteral("Couldn't send “") + draft.subject
                          + QStringLiteral("”: ") + failure + (closed ? QString() : QStringLiteral("."))
                          + QStringLiteral(" It opens again when you close this message.")),
              resultSeconds);
}

} // namespace solvane
