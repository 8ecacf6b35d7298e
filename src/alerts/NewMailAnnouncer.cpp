/*
 * Collects the preferences, window focus, sibling presence and account details for a batch, lets
 * AnnouncePlan::decide choose, and carries out the result as a toast, a call to the sibling or a
 * local alert. Requests from the notch, a notification or the sibling end in the same open,
 * archive and markRead methods. Separately, updateRestingNotch recomputes from current state
 * whether the idle notch should be up, so it can be called at any time after construction.
 */
#include "alerts/NewMailAnnouncer.h"

#include "app/AppModel.h"
#include "model/Preferences.h"
#include "platform/CodeClipboard.h"
#include "platform/X11WindowHints.h"
#include "store/MailStore.h"

#include <QGuiApplication>

using namespace std::chrono_literals;

namespace solvane {

// bridgeField copies its bus and timer from `environment`, so `environment` has to stay declared
// before it. An empty `later` is still empty at that point, and the bridge fills in its own
// default.
NewMailAnnouncer::NewMailAnnouncer(AppModel *appModel, std::function<bool()> focused,
                                   Environment env, QObject *parent)
    : NewMailAnnouncing(parent), model(appModel), store(appModel->store()),
      isWindowFocused(std::move(focused)), environment(std::move(env)),
      bridgeField(environment.bus, environment.later)
{
    if (!environment.later)
        environment.later = MarluneBridge::singleShot;
    if (!environment.copy)
        environment.copy = [](const QString &code, bool focused) {
            return CodeClipboard::copy(code, focused);
        };
    if (!environment.now)
        environment.now = [] { return QDateTime::currentDateTimeUtc(); };
    // From here on the optional holds a value, which showHere() and updateRestingNotch() rely on
    // when they dereference it. Without a GUI application it is false.
    if (!environment.notifications)
        environment.notifications = qGuiApp && !X11WindowHints::isX11();
    // The handlers are in place before start() exports the endpoint, so an early call finds them.
    bridgeField.onAction = [this](const MarluneBridge::Action &action) { perform(action); };
    // An alert the sibling did not take is shown here instead of being lost.
    connect(&bridgeField, &MarluneBridge::undelivered, this,
            [this](const MailAlert &alert) { showHere(alert); });
    bridgeField.start();

    // The resting notch follows its inputs; the change is applied before the update runs.
    Preferences *preferences = store->preferences();
    for (auto changed : {&Preferences::notchAlertsChanged, &Preferences::restingNotchChanged})
        connect(preferences, changed, this, &NewMailAnnouncer::updateRestingNotch, Qt::QueuedConnection);
    connect(store, &MailStore::accountsChanged, this, &NewMailAnnouncer::updateRestingNotch,
            Qt::QueuedConnection);
    connect(model, &AppModel::onboardingChanged, this, &NewMailAnnouncer::updateRestingNotch,
            Qt::QueuedConnection);
    updateRestingLater(2s);
    // Whether the sibling takes the alerts changes when it comes or goes.
    connect(&bridgeField, &MarluneBridge::siblingLaunched, this, [this] { updateRestingLater(4s); });
    connect(&bridgeField, &MarluneBridge::siblingQuit, this, [this] { updateRestingLater(4s); });
}

NewMailAnnouncer::NewMailAnnouncer(AppModel *appModel, std::function<bool()> focused,
                                   QObject *parent)
    : NewMailAnnouncer(appModel, std::move(focused), Environment{}, parent)
{
}

NewMailAnnouncing *NewMailAnnouncer::make(AppModel *model, std::function<bool()> isWindowFocused)
{
    // No parent is passed, so nothing here deletes the object; its lifetime is up to the caller.
    return new NewMailAnnouncer(model, std::move(isWindowFocused));
}

// The delay gives the sibling time to answer, since mailReady() triggers no update itself. After a
// launch the bridge waits 3 s before it pings, so an update after 4 s leaves about one second for
// the reply.
void NewMailAnnouncer::updateRestingLater(std::chrono::milliseconds delay)
{
    environment.later(delay, this, [this] { updateRestingNotch(); });
}

NotchAlertController::Actions NewMailAnnouncer::alertActions(bool fromNotification)
{
    // The entries are matched by position, so their order has to follow the members of Actions.
    // They capture `this`, which holds because the notch controller and the notification object
    // that receive them are owned by this object.
    return {
        [this](const QString &id) { open(id); },
        [this](const QString &id) { archive(id); },
        [this](const QString &id) { markRead(id); },
        [this, fromNotification](const QString &code) {
            // A notification's button leaves the clipboard to the focused window on Wayland:
            // the window comes forward first, and the clipboard is checked afterwards anyway.
            if (fromNotification && present)
                present();
            return copy(code, fromNotification);
        },
        [this] {
            if (present)
                present();
        },
    };
}

NotchAlertController &NewMailAnnouncer::notch()
{
    // environment.notch is moved away on the first call and must not be read afterwards. The
    // controller is never reset, so this runs once.
    if (!notchField)
        notchField = std::make_unique<NotchAlertController>(alertActions(false),
                                                            std::move(environment.notch));
    return *notchField;
}

// Reached both from a plan routed to the notch and from an alert the sibling failed to take.
void NewMailAnnouncer::showHere(const MailAlert &alert)
{
    if (!*environment.notifications) {
        notch().show(alert);
        return;
    }
    if (!notificationField)
        notificationField = std::make_unique<AlertNotification>(alertActions(true), environment.bus);
    notificationField->show(alert);
}

bool NewMailAnnouncer::copy(const QString &code, bool windowFocused)
{
    return environment.copy(code, windowFocused);
}

void NewMailAnnouncer::announce(const QList<MessageSummary> &messages, bool force)
{
    if (!store)
        return;
    const Preferences *preferences = store->preferences();
    AnnounceInput input;
    input.messages = messages;
    input.force = force;
    input.smartInbox = preferences->smartInbox();
    input.senderRules = preferences->senderRules();
    input.copyCodes = preferences->copyCodes();
    input.notchAlerts = preferences->notchAlerts();
    input.windowFocused = isWindowFocused && isWindowFocused();
    input.siblingPresent = bridgeField.siblingPresent();
    input.now = environment.now();
    // An account no longer in the store keeps the defaults, an empty inbox name and the provider
    // "other".
    input.account = [this](const QUuid &id) {
        AlertAccount account;
        for (const Account &a : store->accounts()) {
            if (a.id == id) {
                account.inbox = store->displayName(a);
                account.provider = rawValue(a.provider);
                break;
            }
        }
        // Archiving is offered only once a snapshot with a folder list exists and that list names
        // an archive folder.
        const auto snapshot = store->snapshots().constFind(id);
        account.canArchive = snapshot != store->snapshots().cend() && snapshot->folders
                             && snapshot->folders->archive.has_value();
        return account;
    };
    // Focus is sampled once, so the plan and the clipboard call work from the same answer.
    const bool focused = input.windowFocused;
    const AnnouncePlan plan = AnnouncePlan::decide(
        input, [this, focused](const QString &code) { return copy(code, focused); });
    if (plan.toast && model)
        model->showToast(*plan.toast, 2.4);
    // decide() sets the alert together with any route other than none, so dereferencing it is
    // valid in both branches.
    if (plan.route == AnnouncePlan::Route::sibling)
        bridgeField.send(*plan.alert);
    else if (plan.route == AnnouncePlan::Route::notch)
        showHere(*plan.alert);
}

void NewMailAnnouncer::previewNotch()
{
    if (!store)
        return;
    const QList<MessageSummary> inbox = store->messages(MailboxKind::inbox, MailScope::everything());
    const QDateTime dayAgo = environment.now().addSecs(-86400);
    // Takes the first match in the store's order; a message exactly 24 hours old still counts.
    // decide() applies its 15-minute limit to previews too, so a code from this morning can be
    // shown without being copied.
    const auto withCode = std::find_if(inbox.cbegin(), inbox.cend(), [&](const MessageSummary &m) {
        return m.signInCode && m.date >= dayAgo;
    });
    if (withCode != inbox.cend())
        announce({*withCode}, true);
    else if (!inbox.isEmpty())
        announce({inbox.front()}, true);
}

void NewMailAnnouncer::perform(const MarluneBridge::Action &action)
{
    // Exact names: "Open" or anything else the sibling may grow is not ours to guess.
    if (action.action == QLatin1String("open"))
        open(action.id);
    else if (action.action == QLatin1String("archive"))
        archive(action.id);
    else if (action.action == QLatin1String("read"))
        markRead(action.id);
}

void NewMailAnnouncer::open(const QString &id)
{
    if (present)
        present();
    if (model)
        model->openMessage(id);
}

void NewMailAnnouncer::archive(const QString &id)
{
    if (!store)
        return;
    // The alert carries only an id, so the message is looked up at the time of the click. If it
    // has left the store, nothing happens.
    if (const std::optional<MessageSummary> message = store->message(id))
        store->archive(*message);
}

void NewMailAnnouncer::markRead(const QString &id)
{
    if (!store)
        return;
    if (const std::optional<MessageSummary> message = store->message(id))
        store->setRead(*message, true);
}

void NewMailAnnouncer::updateRestingNotch()
{
    if (!store)
        return;
    const Preferences *preferences = store->preferences();
    // One failing condition is enough to take the resting notch down, including a sibling that is
    // present or alerts shown as notifications.
    const bool wants = preferences->notchAlerts() && preferences->restingNotch()
                       && !store->accounts().isEmpty() && !(model && model->onboarding())
                       && !bridgeField.siblingPresent() && !*environment.notifications;
    // Set before updateResting(), which reads it. While an alert is on show that call returns at
    // once, and the controller applies the stored value when it cleans up after the alert.
    notch().wantsResting = wants;
    notch().updateResting();
}

} // namespace solvane
