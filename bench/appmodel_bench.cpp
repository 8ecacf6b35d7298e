// Target: visibleMessages and the inbox counts each under 2 ms per call over 10 accounts × 150
// inbox messages with a two-letter search, so typing never waits on the model. `keystroke`
// times a whole letter typed into the search field, for scale: the setter, the search's
// debounce restarted, and the lists the views bind to rebuilt.

#include "app/AppModel.h"
#include "app/MessageListModel.h"
#include "model/Preferences.h"
#include "platform/UserDefaults.h"
#include "store/MailStore.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QRandomGenerator>
#include <QTemporaryDir>

using namespace solvane;

namespace {

constexpr int accountCount = 10;
constexpr int perAccount = 150;

const char16_t *const names[] = {u"Anna Kowalska", u"Zoë Ångström", u"Jan Nowak", u"Shop",
                                 u"Max Mustermann", u"Team", u"Łukasz Wiśniewski", u"Bank"};
const char16_t *const subjects[] = {
    u"Re: Lunch on Thursday?", u"Your verification code is 482913",
    u"Anna commented on your photo", u"Black Friday: 40% off everything, today only",
    u"Your order #A-1042 has shipped", u"Faktura VAT nr 12/2024 za usługi",
    u"Przypomnienie: spotkanie jutro o 10:00", u"Meeting notes and next steps for the Q3 plan",
};

struct World {
    QTemporaryDir dir;
    std::unique_ptr<Preferences> preferences;
    std::unique_ptr<MailStore> store;
    std::unique_ptr<AppModel> model;

    World()
    {
        qputenv("XDG_DATA_HOME", dir.filePath(QStringLiteral("data")).toUtf8());
        qputenv("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("config")).toUtf8());
        preferences = std::make_unique<Preferences>();
        store = std::make_unique<MailStore>(preferences.get(), false);
        QRandomGenerator random(7); // the same mail on every run
        QList<Account> accounts;
        for (int a = 0; a < accountCount; ++a) {
            Account account;
            account.id = QUuid::createUuid();
            account.email = QStringLiteral("user%1@example.org").arg(a);
            account.provider = Provider::ID(a % 4);
            accounts.append(account);
        }
        store->setAccounts(accounts);
        for (const Account &account : accounts) {
            MailCache::FolderSnapshot snapshot;
            QList<MessageSummary> inbox;
            for (int i = 0; i < perAccount; ++i) {
                MessageSummary m;
                m.accountID = account.id;
                m.folder = QStringLiteral("INBOX");
                m.uidValidity = 1;
                m.uid = quint32(i + 1);
                const QString name = QString::fromUtf16(names[random.bounded(int(std::size(names)))]);
                m.from = MailAddress{name, name.section(u' ', 0, 0).toLower() + QStringLiteral("@mail.example")};
                m.to = {MailAddress{QStringLiteral("Me"), account.email}};
                m.subject = QString::fromUtf16(subjects[random.bounded(int(std::size(subjects)))]);
                m.snippet = QStringLiteral("Hello, here is a short preview of the message body text %1").arg(i);
                m.date = QDateTime::currentDateTimeUtc().addSecs(-60 * i);
                m.isSeen = random.bounded(3) != 0;
                inbox.append(m);
            }
            snapshot.messages.insert(MailboxKind::inbox, inbox);
            store->setSnapshot(account.id, snapshot);
        }
        AppModel::Environment environment;
        environment.defaults = std::make_shared<UserDefaults>(dir.filePath(QStringLiteral("d.conf")));
        model = std::make_unique<AppModel>(store.get(), preferences.get(), environment);
        model->setQuery(QStringLiteral("an"));
    }
};

World &world()
{
    static World w;
    return w;
}

// "an" finds most messages, mostly in the subject or the sender's name; "qz" finds none, so
// each message has all five of its texts searched.
void visibleMessages(benchmark::State &state, const char *query)
{
    AppModel &model = *world().model;
    model.setQuery(QString::fromLatin1(query));
    for (auto _ : state)
        benchmark::DoNotOptimize(model.visibleMessages());
    state.counters["shown"] = double(model.visibleMessages().size());
    model.setQuery(QStringLiteral("an"));
}

// The floor: the store's own newest-first inbox list that visibleMessages starts from.
void inboxList(benchmark::State &state)
{
    MailStore &store = *world().store;
    for (auto _ : state)
        benchmark::DoNotOptimize(store.messages(MailboxKind::inbox, MailScope::everything()));
}

// The sidebar's counts: all inboxes and each of the ten accounts, eleven counts an iteration.
void inboxCounts(benchmark::State &state)
{
    MailStore &store = *world().store;
    for (auto _ : state) {
        int total = store.inboxUnreadCount(MailScope::everything());
        for (const Account &account : store.accounts())
            total += store.inboxUnreadCount(MailScope::account(account.id));
        benchmark::DoNotOptimize(total);
    }
    state.counters["per count"] = benchmark::Counter(double(accountCount + 1),
                                                     benchmark::Counter::kIsIterationInvariantRate
                                                         | benchmark::Counter::kInvert);
}

// One letter typed or taken back ("an" and "ann" in turn), with the events it leaves behind
// (the cancelled debounce timer's release) handled.
void keystroke(benchmark::State &state)
{
    AppModel &model = *world().model;
    bool longer = false;
    for (auto _ : state) {
        longer = !longer;
        model.setQuery(longer ? QStringLiteral("ann") : QStringLiteral("an"));
        QCoreApplication::processEvents();
    }
    model.setQuery(QStringLiteral("an"));
    state.counters["shown"] = double(model.visibleList()->count());
}

} // namespace

BENCHMARK_CAPTURE(visibleMessages, an, "an")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(visibleMessages, qz_no_hits, "qz")->Unit(benchmark::kMillisecond);
BENCHMARK(inboxList)->Unit(benchmark::kMillisecond);
BENCHMARK(inboxCounts)->Unit(benchmark::kMillisecond);
BENCHMARK(keystroke)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
