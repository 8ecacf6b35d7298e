// The message list pane against a bare list of the same number of plain two-line text rows,
// in the same run, in windows of the same size:
//   first frame: from the scope change (all inboxes: 10 accounts x 150 messages) to the first
//                frame that shows rows;
//   worst frame: the longest interval between two swapped frames while the list scrolls from
//                top to bottom, 48 points a frame. The rows carry their accounts' tags (the
//                accounts are of ten different services), as in any list over several accounts.
// The two take turns, round after round, after one warm-up round each; the report gives the
// median over the rounds of each figure and their ratio. The pane's rows are taller, so its
// scroll has about four times the frames of the bare list's and more chances to meet a late
// wake-up of a busy machine; the 99th percentile frame beside the worst is less exposed to that.
// Target: the pane within 1.5x of the bare list on the first and the worst frame.
//
// Usage (it needs a display): xvfb-run -a list_bench [rounds]   (default 9)
// LIST_BENCH_TRACE=1 prints every scroll frame.

#include "app/design/Motion.h"
#include "app/design/Symbols.h"
#include "model/Preferences.h"
#include "platform/web/SceneGraphBackend.h"
#include "screens/mailbox/MessageListState.h"
#include "store/MailStore.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>
#include <vector>

using namespace solvane;

namespace {

constexpr int accountCount = 10;
constexpr int perAccount = 150;
constexpr double scrollStep = 48;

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
        // Service marks of both kinds: our drawings and the letters.
        account.provider = Provider::ID(a % (int(Provider::ID::other) + 1));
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

// The moments the window swaps its frames, taken where the swap happens (the render thread
// under the threaded loop), on one clock that starts with the window.
class FrameClock
{
public:
    explicit FrameClock(QQuickWindow *window) : window(window)
    {
        clock.start();
        // The moment is taken as the swap happens; the loop learns of it on the main thread.
        stamp = QObject::connect(window, &QQuickWindow::frameSwapped, window, [this] {
            lastSwap.store(clock.nsecsElapsed());
            swaps.fetch_add(1);
        }, Qt::DirectConnection);
        QObject::connect(window, &QQuickWindow::frameSwapped, &loop, &QEventLoop::quit,
                         Qt::QueuedConnection);
    }
    ~FrameClock() { QObject::disconnect(stamp); }

    double nowMs() const { return clock.nsecsElapsed() / 1e6; }

    // Runs the event loop until the window has swapped one more frame; the moment of that
    // swap, in ms.
    double nextSwapMs()
    {
        const int before = swaps.load();
        window->requestUpdate();
        QTimer timeout;
        timeout.setSingleShot(true);
        QObject::connect(&timeout, &QTimer::timeout, &loop, &QEventLoop::quit);
        timeout.start(5000);
        while (swaps.load() == before && timeout.isActive())
            loop.exec();
        return lastSwap.load() / 1e6;
    }

private:
    QQuickWindow *window;
    QElapsedTimer clock;
    QEventLoop loop;
    QMetaObject::Connection stamp;
    std::atomic<qint64> lastSwap{0};
    std::atomic<int> swaps{0};
};

struct Round {
    double firstFrameMs = 0;
    double worstFrameMs = 0;
    double medianFrameMs = 0; // for reading the worst against
    double p99FrameMs = 0;    // less at the mercy of one late wake-up than the worst
    int frames = 0;
};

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

bool showsRows(QQuickItem *list)
{
    QQuickItem *first = nullptr;
    QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, first), Q_ARG(int, 0));
    return first && first->isVisible() && first->height() > 0;
}

// From `start` to the first swapped frame with rows in the list.
double untilRows(FrameClock &frames, QQuickItem *list, double start)
{
    for (int frame = 0; frame < 100; ++frame) {
        const double swapped = frames.nextSwapMs();
        if (showsRows(list))
            return swapped - start;
    }
    std::fprintf(stderr, "the list showed no rows\n");
    std::exit(1);
}

// Scrolls the list from top to bottom, one step a frame, each step taken as soon as the frame
// before has been swapped; the intervals between the swaps.
std::vector<double> scrollFrameMs(FrameClock &frames, QQuickItem *list)
{
    list->setProperty("contentY", list->property("originY"));
    double lastSwap = frames.nextSwapMs();
    std::vector<double> frameMs;
    for (;;) {
        const double y = list->property("contentY").toDouble();
        const double end = list->property("originY").toDouble()
                           + list->property("contentHeight").toDouble()
                           - list->property("height").toDouble();
        if (y >= end - 1)
            break;
        list->setProperty("contentY", std::min(y + scrollStep, end));
        const double swap = frames.nextSwapMs();
        if (qEnvironmentVariableIsSet("LIST_BENCH_TRACE"))
            std::printf("  contentY %7.0f of %7.0f  frame %6.2f ms\n", y, end, swap - lastSwap);
        frameMs.push_back(swap - lastSwap);
        lastSwap = swap;
    }
    return frameMs;
}

// The value below which the given share of the values lie (nearest rank).
double quantile(std::vector<double> values, double share)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t rank = std::min(values.size() - 1, size_t(share * double(values.size())));
    return values[rank];
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The round's figures for a window whose list is empty: settles it, makes the change that
// fills the list, then times the first frame with rows and the scroll from top to bottom.
Round measure(QQuickWindow *window, const std::function<void()> &fill)
{
    FrameClock frames(window);
    frames.nextSwapMs();
    frames.nextSwapMs();
    QQuickItem *list = findList(window->contentItem());
    Round round;
    const double start = frames.nowMs();
    fill();
    round.firstFrameMs = untilRows(frames, list, start);
    const std::vector<double> frameMs = scrollFrameMs(frames, list);
    round.worstFrameMs = frameMs.empty() ? 0 : *std::max_element(frameMs.begin(), frameMs.end());
    round.medianFrameMs = median(frameMs);
    round.p99FrameMs = quantile(frameMs, 0.99);
    round.frames = int(frameMs.size());
    return round;
}

QQuickWindow *load(QQmlApplicationEngine &engine, const QByteArray &qml, const QVariantMap &props)
{
    engine.addImportPath(QStringLiteral("qrc:/"));
    engine.setInitialProperties(props);
    engine.loadData(qml);
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().value(0));
    if (!window) {
        std::fprintf(stderr, "the window did not load\n");
        std::exit(1);
    }
    return window;
}

struct PaneRig {
    QTemporaryDir home;
    Preferences preferences;
    MailStore store;
    const Mail &mail;

    explicit PaneRig(const Mail &mail)
        : preferences(), store(&preferences, true), mail(mail)
    {
        preferences.setSmartInbox(false);
        store.setAccounts(mail.accounts);
        store.setSnapshots(mail.snapshots);
    }

    Round run()
    {
        MessageListState list;
        list.setStore(&store);
        MessageListState::Inputs narrow;
        narrow.scope = MailScope::account(QUuid::createUuid()); // no account: nothing listed
        list.setInputs(narrow);
        QQmlApplicationEngine engine;
        QQuickWindow *window = load(engine, R"(
            import QtQuick
            import Solvane.Mailbox
            Window {
                id: window
                required property MessageListState listState
                width: 372; height: 900; visible: true
                MessageListPane { anchors.fill: parent; listState: window.listState }
            })", {{"listState", QVariant::fromValue(&list)}});
        MessageListState::Inputs all;
        all.visible = mail.newestFirst;
        return measure(window, [&] { list.setInputs(all); });
    }
};

Round bareRound(const Mail &mail)
{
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
    return measure(window, [&] {
        QList<QStandardItem *> items;
        for (const MessageSummary &m : mail.newestFirst) {
            auto *item = new QStandardItem;
            item->setData(m.from->name.value_or(QString()), Qt::UserRole + 1);
            item->setData(m.subject, Qt::UserRole + 2);
            items << item;
        }
        model.invisibleRootItem()->appendRows(items);
    });
}

} // namespace

int main(int argc, char **argv)
{
    // Both sides draw as the mail program would on this machine.
    SceneGraphBackend::chooseBeforeApplication(argc, argv);
    QGuiApplication app(argc, argv);
    SceneGraphBackend::choose();
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toUtf8());
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
    Symbols::useIconTheme();
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    Motion::instance()->setReduceMotion(true);

    const Mail mail = makeMail();
    PaneRig pane(mail);
    pane.run();
    bareRound(mail);
    // Per side, each round's figures in the order of Round's fields.
    std::vector<double> figures[2][4];
    int frames[2] = {0, 0};
    auto keep = [&figures, &frames](int side, const Round &r) {
        figures[side][0].push_back(r.firstFrameMs);
        figures[side][1].push_back(r.worstFrameMs);
        figures[side][2].push_back(r.medianFrameMs);
        figures[side][3].push_back(r.p99FrameMs);
        frames[side] = r.frames;
    };
    for (int i = 0; i < rounds; ++i) {
        // Each side goes first in every other round, so neither always follows the other.
        Round p, b;
        if (i % 2) {
            b = bareRound(mail);
            p = pane.run();
        } else {
            p = pane.run();
            b = bareRound(mail);
        }
        std::printf("round %2d  first / worst / median frame:  pane %6.2f / %6.2f / %5.2f ms"
                    "   bare list %6.2f / %6.2f / %5.2f ms\n",
                    i + 1, p.firstFrameMs, p.worstFrameMs, p.medianFrameMs, b.firstFrameMs,
                    b.worstFrameMs, b.medianFrameMs);
        keep(0, p);
        keep(1, b);
    }
    double m[2][4];
    for (int side = 0; side < 2; ++side)
        for (int figure = 0; figure < 4; ++figure)
            m[side][figure] = median(figures[side][figure]);
    std::printf("all inboxes, %d accounts x %d messages, %d rounds each, medians over the rounds:\n",
                accountCount, perAccount, rounds);
    std::printf("                 first frame   worst scroll frame   (median / 99th percentile scroll frame)\n");
    std::printf("  message list   %8.2f ms   %8.2f ms          (%5.2f / %5.2f ms, %d frames)\n", m[0][0],
                m[0][1], m[0][2], m[0][3], frames[0]);
    std::printf("  bare list      %8.2f ms   %8.2f ms          (%5.2f / %5.2f ms, %d frames)\n", m[1][0],
                m[1][1], m[1][2], m[1][3], frames[1]);
    std::printf("  ratio          %8.2f      %8.2f             (%5.2f / %5.2f)      target <= 1.50 on the first two\n",
                m[0][0] / m[1][0], m[0][1] / m[1][1], m[0][2] / m[1][2], m[0][3] / m[1][3]);
    return 0;
}
