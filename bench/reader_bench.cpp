#include "app/AppModel.h"
#include "app/design/Motion.h"
#include "app/design/Symbols.h"
#include "model/MailCache.h"
#include "model/Preferences.h"
#include "platform/web/MessageDocuments.h"
#include "platform/web/ReaderWebEngine.h"
#include "screens/mailbox/ReaderDocument.h"
#include "store/MailStore.h"

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickView>
#include <QQuickWebEngineProfile>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEngineLoadingInfo>

#include <benchmark/benchmark.h>
#include <unistd.h>

using namespace solvane;

namespace {

QString newsletter(int seed)
{
    QString html = QStringLiteral("<h1>Issue %1</h1>").arg(seed);
    while (html.size() < 20'000)
        html += QStringLiteral("<p>Paragraph %1 of the newsletter, with <a href=\"https://n.example/%1\">a link</a> "
                               "and <b>some</b> markup.</p>").arg(html.size());
    return html;
}

QString withImages(int seed)
{
    return QStringLiteral("<p>Photos %1</p><img src=\"data:image/png;base64,").arg(seed)
        + QString::fromLatin1(QByteArray(1'900'000, char('a' + seed % 20)).toBase64()) + QStringLiteral("\">");
}

// Sum of VmRSS of this process and every process below it (the engine's), in MiB.
double residentMiB()
{
    qint64 kb = 0;
    const QString self = QString::number(getpid());
    QStringList pids{self};
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
        if (stat.open(QIODevice::ReadOnly)) {
            const QList<QByteArray> fields = stat.readAll().split(' ');
            if (fields.size() > 3 && pids.contains(QString::fromLatin1(fields[3])) && !pids.contains(entry))
                pids.append(entry);
        }
    }
    for (const QString &pid : std::as_const(pids)) {
        QFile status(QStringLiteral("/proc/%1/status").arg(pid));
        if (!status.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray &line : status.readAll().split('\n'))
            if (line.startsWith("VmRSS:"))
                kb += line.mid(6).trimmed().split(' ').first().toLongLong();
    }
    return kb / 1024.0;
}

bool waitFor(const std::function<bool()> &done)
{
    return QTest::qWaitFor(done, 60'000);
}

struct ReaderRig
{
    QTemporaryDir home;
    std::unique_ptr<Preferences> preferences;
    std::unique_ptr<MailStore> store;
    std::unique_ptr<AppModel> model;
    QQuickView view;
    QList<MessageSummary> messages;

    explicit ReaderRig(bool large)
    {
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
            m.isSeen = true;
            messages.append(m);
        }
        MailCache::FolderSnapshot snapshot;
        snapshot.messages[MailboxKind::inbox] = messages;
        store->setSnapshot(account, snapshot);
        model = std::make_unique<AppModel>(store.get(), preferences.get());
        view.engine()->addImportPath(QStringLiteral("qrc:/"));
        view.setInitialProperties({{QStringLiteral("appModel"), QVariant::fromValue(model.get())}});
        view.setSource(QUrl(QStringLiteral("qrc:/ReaderBench.qml")));
        view.show();
        QTest::qWaitForWindowExposed(&view);
        this->large = large;
    }

    // Selects message i (its body put in the store's cache first) and waits for its page.
    bool open(int i)
    {
        const MessageSummary &m = messages.at(i % messages.size());
        ParsedMessage body;
        body.html = large ? withImages(i) : newsletter(i);
        store->rememberParsed(body, m.id());
        model->setSelectedKey(m.id());
        return waitFor([this, &m] {
            for (QQuickItem *web : view.rootObject()->findChildren<QQuickItem *>(QStringLiteral("messageWeb")))
                if (web->property("loaded").toBool() && model->selectedKey() == m.id())
                    return true;
            return false;
        });
    }
    bool large = false;
};

// The last page a view reported loaded.
class LoadWatch : public QObject
{
    Q_OBJECT

public:
    QUrl loaded;

public Q_SLOTS:
    void record(const QWebEngineLoadingInfo &info)
    {
        if (info.status() == QWebEngineLoadingInfo::LoadSucceededStatus)
            loaded = info.url();
    }
};

// A bare web view per message, as the reader makes a fresh one per message key.
struct BareRig
{
    LoadWatch watch;
    MessageDocuments documents;
    QQuickWebEngineProfile profile;
    QQuickView view;
    std::unique_ptr<QQuickItem> web;
    QUrl last;
    bool large = false;

    explicit BareRig(bool large) : large(large)
    {
        profile.installUrlSchemeHandler(MessageDocuments::scheme, &documents);
        view.resize(900, 720);
        view.show();
        QTest::qWaitForWindowExposed(&view);
    }

    bool open(int i)
    {
        const QString html = large ? withImages(i) : newsletter(i);
        const QUrl url = documents.publish(readerDocument(html, std::nullopt, false), false);
        web.reset();
        documents.release(last);
        last = url;
        QQmlComponent component(view.engine(), QUrl(QStringLiteral("qrc:/BareBench.qml")));
        web.reset(qobject_cast<QQuickItem *>(component.beginCreate(view.engine()->rootContext())));
        web->setProperty("profile", QVariant::fromValue(&profile));
        // The reader's settings, so both views do the same work for a page.
        ReaderWebEngine::configure(web->property("settings").value<QObject *>());
        QObject::connect(web.get(), SIGNAL(loadingChanged(QWebEngineLoadingInfo)), &watch,
                         SLOT(record(QWebEngineLoadingInfo)));
        web->setParentItem(view.contentItem());
        component.completeCreate();
        web->setProperty("url", url);
        return waitFor([this, url] { return watch.loaded == url; });
    }
};

template <typename Rig>
void opening(benchmark::State &state)
{
    Rig rig(state.range(0) != 0);
    int i = 0;
    rig.open(i++);
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        if (!rig.open(i++)) {
            state.SkipWithError("the page never loaded");
            break;
        }
        state.SetIterationTime(clock.nsecsElapsed() / 1e9);
    }
}

template <typename Rig>
void fiftyMessages(benchmark::State &state)
{
    for (auto _ : state) {
        const double before = residentMiB();
        Rig rig(state.range(0) != 0);
        for (int i = 0; i < 50; ++i)
            rig.open(i);
        QTest::qWait(0);
        state.counters["resident_MiB"] = residentMiB();
        state.counters["grown_MiB"] = residentMiB() - before;
    }
}

} // namespace

BENCHMARK(opening<ReaderRig>)->Name("reader/open")->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(opening<BareRig>)->Name("bare/open")->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(fiftyMessages<BareRig>)->Name("bare/50-messages")->Arg(0)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(fiftyMessages<ReaderRig>)->Name("reader/50-messages")->Arg(0)->Iterations(1)->Unit(benchmark::kMillisecond);

#include "reader_bench.moc"

int main(int argc, char **argv)
{
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    ReaderWebEngine::prepare();
    QGuiApplication app(argc, argv);
    Symbols::useIconTheme();
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    Motion::instance()->setReduceMotion(true);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
