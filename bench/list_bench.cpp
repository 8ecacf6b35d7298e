// Target: the message list pane within 1.5x of a bare list of the same number of plain
// two-line text rows on both figures:
//   first_frame: from the scope change (all inboxes: 10 accounts x 150 messages) to the first
//                frame that shows rows;
//   worst_frame: the longest frame while scrolling from top to bottom, 48 points a frame.
// Run on a display: xvfb-run -a build/bench/list_bench

#include "app/design/Motion.h"
#include "app/design/Symbols.h"
#include "model/Preferences.h"
#include "screens/mailbox/MessageListState.h"
#include "store/MailStore.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTimer>

using namespace solvane;

namespace {

constexpr int accountCount = 10;
constexpr int perAccount = 150;

struct Mail {
    QList<Account> accounts;
    MailStore::Snapshots snapshots;
    QList<MessageSummary> newestFirst;
};

Mail makeMail()
{
    Mail mail;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (int a = 0; a < accountCount; ++a) {
        Account account;
        account.id = QUuid::createUuid();
        account.email = QStringLiteral("user%1@example.org").arg(a);
        mail.accounts << account;
        QList<MessageSummary> inbox;
        for (int i = 0; i < perAccount; ++i) {
            MessageSummary m;
            m.accountID = account.id;
            m.folder = QStringLiteral("INBOX");
            m.uidValidity = 1;
            m.uid = quint32(i + 1);
            m.from = MailAddress{QStringLiteral("Sender %1").arg(i % 37),
                                 QStringLiteral("sender%1@mail.example").arg(i % 37)};
            m.subject = QStringLiteral("Message %1 about the plans for week %2").arg(i).arg(i % 52);
            m.snippet = QStringLiteral("A preview line long enough to wrap onto a second line "
                                       "in the row, as most previews do.");
            // Spread over a year, so the list has every kind of day title.
            m.date = now.addSecs(-qint64(i) * 3600 * 24 * 12 / 5 - a * 600);
            m.isSeen = i % 3 != 0;
            inbox << m;
        }
        mail.snapshots[account.id].messages[MailboxKind::inbox] = inbox;
        mail.newestFirst << inbox;
    }
    std::sort(mail.newestFirst.begin(), mail.newestFirst.end(),
              [](const MessageSummary &a, const MessageSummary &b) { return a.date > b.date; });
    return mail;
}

// Runs the event loop until the window has swapped one frame.
double nextFrameMs(QQuickWindow *window)
{
    QElapsedTimer timer;
    timer.start();
    QEventLoop loop;
    QObject::connect(window, &QQuickWindow::frameSwapped, &loop, &QEventLoop::quit);
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    window->requestUpdate();
    loop.exec();
    return timer.nsecsElapsed() / 1e6;
}

// Scrolls the list from top to bottom; the longest frame.
double worstScrollFrameMs(QQuickWindow *window, QQuickItem *list)
{
    double worst = 0;
    list->setProperty("contentY", 0);
    nextFrameMs(window);
    for (;;) {
        const double y = list->property("contentY").toDouble();
        const double end = list->property("contentHeight").toDouble()
                           - list->property("height").toDouble();
        if (qEnvironmentVariableIsSet("LIST_BENCH_TRACE"))
            qInfo("contentY %g end %g", y, end);
        if (y >= end - 1)
            break;
        list->setProperty("contentY", std::min(y + 48, end));
        worst = std::max(worst, nextFrameMs(window));
    }
    return worst;
}

// The first list view in the item tree.
QQuickItem *findList(QQuickItem *item)
{
    if (item->inherits("QQuickListView"))
        return item;
    for (QQuickItem *child : item->childItems())
        if (QQuickItem *found = findList(child))
            return found;
    return nullptr;
}

QQuickWindow *load(QQmlApplicationEngine &engine, const QByteArray &qml, const QVariantMap &props)
{
    engine.setInitialProperties(props);
    engine.loadData(qml);
    return qobject_cast<QQuickWindow *>(engine.rootObjects().value(0));
}

void pane(benchmark::State &state)
{
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toUtf8());
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
    Preferences preferences;
    preferences.setSmartInbox(false);
    MailStore store(&preferences, true);
    const Mail mail = makeMail();
    store.setAccounts(mail.accounts);
    store.setSnapshots(mail.snapshots);
    double worst = 0;
    double inputs = 0;
    for (auto _ : state) {
        MessageListState list;
        list.setStore(&store);
        MessageListState::Inputs narrow;
        narrow.scope = MailScope::account(QUuid::createUuid()); // no account: nothing listed
        list.setInputs(narrow);
        QQmlApplicationEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/"));
        QQuickWindow *window = load(engine, R"(
            import QtQuick
            import Solvane.Mailbox
            Window {
                id: window
                required property MessageListState listState
                width: 372; height: 900; visible: true
                MessageListPane { anchors.fill: parent; listState: window.listState }
            })", {{"listState", QVariant::fromValue(&list)}});
        nextFrameMs(window);
        nextFrameMs(window);

        QElapsedTimer timer;
        timer.start();
        MessageListState::Inputs all;
        all.visible = mail.newestFirst;
        list.setInputs(all);
        inputs += timer.nsecsElapsed() / 1e6;
        nextFrameMs(window);
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);

        QQuickItem *view = findList(window->contentItem());
        if (view)
            worst = std::max(worst, worstScrollFrameMs(window, view));
    }
    state.counters["worst_frame_ms"] = worst;
    // Of the first frame, the part spent working out the pane's state and rows.
    state.counters["state_ms"] = inputs / double(state.iterations());
}

void bareList(benchmark::State &state)
{
    const Mail mail = makeMail();
    double worst = 0;
    for (auto _ : state) {
        QStandardItemModel model;
        model.setItemRoleNames({{Qt::UserRole + 1, "first"}, {Qt::UserRole + 2, "second"}});
        QQmlApplicationEngine engine;
        QQuickWindow *window = load(engine, R"(
            import QtQuick
            Window {
                id: window
                required property var rows
                width: 372; height: 900; visible: true
                ListView {
                    anchors.fill: parent
                    model: window.rows
                    delegate: Column {
                        required property string first
                        required property string second
                        Text { text: first }
                        Text { text: second }
                    }
                }
            })", {{"rows", QVariant::fromValue(&model)}});
        nextFrameMs(window);
        nextFrameMs(window);

        QElapsedTimer timer;
        timer.start();
        QList<QStandardItem *> items;
        for (const MessageSummary &m : mail.newestFirst) {
            auto *item = new QStandardItem;
            item->setData(m.from->name.value_or(QString()), Qt::UserRole + 1);
            item->setData(m.subject, Qt::UserRole + 2);
            items << item;
        }
        model.invisibleRootItem()->appendRows(items);
        nextFrameMs(window);
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);

        QQuickItem *view = findList(window->contentItem());
        worst = std::max(worst, worstScrollFrameMs(window, view));
    }
    state.counters["worst_frame_ms"] = worst;
}

} // namespace

BENCHMARK(pane)->Name("first_frame/pane")->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(bareList)->Name("first_frame/bare_list")->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    Symbols::useIconTheme();
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    Motion::instance()->setReduceMotion(true);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
