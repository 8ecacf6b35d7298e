/*
 * Lets one process per session bus own a well-known name and has later launches pass their URLs to
 * it. claim() settles the role: the owner becomes primary, a launch whose call is answered is
 * forwarded, and one without a bus or an answer runs alone. In the primary, incoming D-Bus calls
 * arrive at Activate, Open and ActivateAction, which turn them into the activated and openURLs
 * signals.
 */
#include "platform/SingleInstance.h"

#include "platform/SessionBus.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>

namespace solvane {

SingleInstance::SingleInstance(QObject *parent) : SingleInstance(SessionBus::connection(), parent) {}

SingleInstance::SingleInstance(QDBusConnection connection, QObject *parent)
    : QObject(parent), bus(std::move(connection))
{
}

SingleInstance::~SingleInstance()
{
    // Only the primary still has an object and a name registered; claim() withdraws the object
    // itself when the name is taken.
    if (owner) {
        bus.unregisterObject(objectPath());
        bus.unregisterService(busName());
    }
}

QString SingleInstance::busName()
{
    return QStringLiteral("app.solvane.Solvane");
}

QString SingleInstance::objectPath()
{
    return QStringLiteral("/app/solvane/Solvane");
}

SingleInstance::Role SingleInstance::claim(const QList<QUrl> &urls)
{
    if (!bus.isConnected() || !bus.interface())
        return Role::alone;
    // Export first, so a launch racing ours finds the object as soon as it sees the name.
    bus.registerObject(objectPath(), this, QDBusConnection::ExportAllSlots);
    // Without queueing, a taken name is refused at once, so this process cannot inherit it later
    // when the owner exits.
    const auto reply = bus.interface()->registerService(busName(), QDBusConnectionInterface::DontQueueService,
                                                        QDBusConnectionInterface::DontAllowReplacement);
    if (reply.isValid() && reply.value() == QDBusConnectionInterface::ServiceRegistered) {
        owner = true;
        return Role::primary;
    }
    bus.unregisterObject(objectPath());

    QDBusMessage call;
    if (urls.isEmpty()) {
        call = QDBusMessage::createMethodCall(busName(), objectPath(), QStringLiteral("org.freedesktop.Application"),
                                              QStringLiteral("Activate"));
        call << QVariantMap();
    } else {
        QStringList uris;
        for (const QUrl &url : urls)
            uris << url.toString(QUrl::FullyEncoded);
        call = QDBusMessage::createMethodCall(busName(), objectPath(), QStringLiteral("org.freedesktop.Application"),
                                              QStringLiteral("Open"));
        call << uris << QVariantMap();
    }
    // Blocks the calling thread for at most 5000 ms; an error reply counts as no answer too.
    const QDBusMessage answer = bus.call(call, QDBus::Block, 5000);
    // The owner vanished or hangs: this process becomes a window of its own rather than none.
    return answer.type() == QDBusMessage::ReplyMessage ? Role::forwarded : Role::alone;
}

QList<QUrl> SingleInstance::acceptedURLs(const QStringList &uris)
{
    QList<QUrl> urls;
    for (const QString &text : uris) {
        // Counts accepted URLs, not offered ones, so rejected entries do not use up the limit.
        if (urls.size() == maxURLs)
            break;
        if (text.size() > maxURLLength)
            continue;
        const QUrl url(text, QUrl::StrictMode);
        if (url.isValid())
            urls << url;
    }
    return urls;
}

void SingleInstance::Activate(const QVariantMap &)
{
    Q_EMIT activated();
}

void SingleInstance::Open(const QStringList &uris, const QVariantMap &)
{
    const QList<QUrl> urls = acceptedURLs(uris);
    // A request whose URIs were all rejected still raises activated, as an empty one does.
    if (urls.isEmpty())
        Q_EMIT activated();
    else
        Q_EMIT openURLs(urls);
}

void SingleInstance::ActivateAction(const QString &, const QVariantList &, const QVariantMap &)
{
    // The desktop file declares no actions; a request for one only raises the window.
    Q_EMIT activated();
}

} // namespace solvane
