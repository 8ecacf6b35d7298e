/*
 * Drives two windows through the same bodies, one by selecting a message in the program's model
 * and the other by giving a web view a new address. Each side works in two steps: `prepare` makes
 * the body ready, then `open` starts the load and waits for it. The same index must go to both
 * steps, with `prepare` first. Both waits go through `runUntil`, so a page that does not load ends
 * as false after a minute.
 */
#include "reader_bench_rigs.h"

#include "reader_bench_fixtures.h"

#include "model/MailCache.h"
#include "platform/web/ReaderWebEngine.h"
#include "screens/mailbox/ReaderDocument.h"

#include <QQmlEngine>
#include <QTest>

namespace solvane::readerbench {

namespace {

void showAt(QQuickView &view, QPoint position)
{
    view.setPosition(position);
    view.show();
    if (!QTest::qWaitForWindowExposed(&view))
        qWarning("The bench window was never shown.");
}

} // namespace

ReaderRig::ReaderRig(bool large, QPoint position) : large(large)
{
    // Set before the preferences and the store are made, so that whatever looks up these
    // directories from then on finds the temporary home.
    qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toUtf8());
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
    preferences = std::make_unique<Preferences>();
    store = std::make_unique<MailStore>(preferences.get(), false);
    const QUuid account = QUuid::createUuid();
    for (quint32 uid = 1; uid <= 50; ++uid) {
        MessageSummary m;
        m.accountID = account;
        m.folder = QStringLiteral("INBOX");
        m.uidValidity = 1;
        m.uid = uid;
        m.subject = QStringLiteral("Message %1").arg(uid);
        messages.append(m);
    }
    MailCache::FolderSnapshot snapshot;
    snapshot.messages[MailboxKind::inbox] = messages;
    store->setSnapshot(account, snapshot);
    model = std::make_unique<AppModel>(store.get(), preferences.get());
    view.engine()->addImportPath(QStringLiteral("qrc:/"));
    // Initial properties must be in place before setSource, which creates the root object.
    view.setInitialProperties({{QStringLiteral("appModel"), QVariant::fromValue(model.get())}});
    view.setSource(QUrl(QStringLiteral("qrc:/ReaderBench.qml")));
    showAt(view, position);
}

// The message wraps round but the body does not: 52 stores body 52 under the third message, the
// one `open(52)` selects.
void ReaderRig::prepare(int i)
{
    ParsedMessage body;
    body.html = large ? withImages(i) : newsletter(i);
    store->rememberParsed(body, messages.at(i % messages.size()).id());
}

QQuickItem *ReaderRig::currentWeb(const QString &key) const
{
    // The area's one web view, looked up once it exists (a search of the whole scene at every
    // turn of the wait would cost the reader's side what the bare side's signal does not); it
    // counts once it lies in the reader of the key.
    if (!web)
        web = view.rootObject()->findChild<QQuickItem *>(QStringLiteral("messageWeb"));
    // Nothing found yet is a normal answer while the caller polls. The pointer also clears itself
    // if the item is destroyed, and the next call searches again.
    if (!web)
        return nullptr;
    for (QQuickItem *item = web->parentItem(); item; item = item->parentItem())
        if (item->property("messageKey").toString() == key)
            return web;
    return nullptr;
}

bool ReaderRig::open(int i)
{
    const QString key = messages.at(i % messages.size()).id();
    model->setSelectedKey(key);
    // Key and loaded flag are checked together, so a view still lying in another message's reader
    // does not count as loaded.
    return runUntil([this, &key] {
        const QQuickItem *web = currentWeb(key);
        return web && web->property("loaded").toBool();
    });
}

QSize ReaderRig::webSize() const
{
    const QQuickItem *web = currentWeb(model->selectedKey());
    // The fixed size serves when no web view lies in the selected message's reader.
    return web ? web->size().toSize() : QSize(900, 720);
}

BareRig::BareRig(bool large, QSize webSize, QPoint position) : large(large)
{
    // The reader's profile as ReaderWebEngine makes it, less its request guard.
    profile.setHttpCacheType(QQuickWebEngineProfile::MemoryHttpCache);
    profile.setPersistentCookiesPolicy(QQuickWebEngineProfile::NoPersistentCookies);
    profile.setSpellCheckEnabled(false);
    // The handler has to be on the profile before any document is requested by its scheme.
    profile.installUrlSchemeHandler(MessageDocuments::scheme, &documents);
    view.setInitialProperties({{QStringLiteral("profile"), QVariant::fromValue(&profile)}});
    view.setSource(QUrl(QStringLiteral("qrc:/BareBench.qml")));
    view.resize(webSize);
    web = view.rootObject()->findChild<QQuickItem *>(QStringLiteral("bareWeb"));
    ReaderWebEngine::configure(web->property("settings").value<QObject *>());
    // The view is known here only as a QQuickItem, so the signal is connected by its name.
    QObject::connect(web, SIGNAL(loadingChanged(QWebEngineLoadingInfo)), &watch, SLOT(record(QWebEngineLoadingInfo)));
    showAt(view, position);
}

// Builds the whole document ahead, which keeps that work out of `open`.
void BareRig::prepare(int i)
{
    next = readerDocument(large ? withImages(i) : newsletter(i), std::nullopt, false);
}

bool BareRig::open()
{
    const QUrl url = documents.publish(next, false);
    web->setProperty("url", url);
    // Waits for this exact address, so a late report about an earlier page does not end the wait.
    const bool loaded = runUntil([this, &url] { return watch.loaded == url; });
    // The former document is released only after the wait for its successor, as the view shows it
    // until then. At the first opening `last` is still an empty URL.
    documents.release(last);
    last = url;
    return loaded;
}

} // namespace solvane::readerbench
