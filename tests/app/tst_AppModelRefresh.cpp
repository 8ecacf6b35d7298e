// Get New Mail and the page switches fetch the page's folders from the real Dovecot: the
// account holds mail in INBOX, Sent, Junk and Archive, and the store's lists show which
// folders a refresh fetched.
#include "store/SessionTestSupport.h"

#include "Peers.h"
#include "app/AppModel.h"
#include "model/MailCache.h"
#include "platform/UserDefaults.h"

#include <QTemporaryDir>
#include <QTest>

using namespace solvane;
using namespace solvane::test;
using namespace solvane::testing;

using Kinds = QSet<MailboxKind>;
// QTest keeps table cells as QVariant, so the cell types used with addColumn and QFETCH need a
// metatype. The macro specialises a Qt template and must stay outside the namespaces.
Q_DECLARE_METATYPE(Kinds)
Q_DECLARE_METATYPE(solvane::Page)
Q_DECLARE_METATYPE(solvane::MailboxKind)

namespace {

QByteArray mail(const QString &subject)
{
    // The Message-ID takes a new UUID on each call, so two mails with the same subject still count
    // as separate messages. The empty line before Body ends the headers. The two-argument arg
    // fills both places in one pass, so a percent sign in the subject is not replaced a second
    // time.
    return QStringLiteral("From: Sender <sender@example.org>\r\nTo: me@example.org\r\nSubject: %1\r\n"
                          "Date: Fri, 01 Mar 2024 12:00:00 +0000\r\nMessage-ID: <%2@test>\r\n\r\nBody\r\n")
        .arg(subject, QUuid::createUuid().toString(QUuid::WithoutBraces))
        .toUtf8();
}

// The store holds a plain pointer to the preferences, and the model one to the store and one to
// the preferences. Members are destroyed in reverse order of declaration, so the model goes first
// and the preferences last; keep this order when adding members.
struct RefreshFixture {
    QTemporaryDir dir;
    Dovecot dovecot;
    Dovecot::User user = dovecot.freshUser();
    Account account;
    std::unique_ptr<Preferences> preferences = std::make_unique<Preferences>();
    std::unique_ptr<MailStore> store;
    std::unique_ptr<AppModel> model;

    RefreshFixture()
    {
        // One mail per folder gives a fetched list a known size: showPage expects 1 and later 2.
        for (const char *folder : {"INBOX", "Sent", "Junk", "Archive"})
            QVERIFY(dovecot.save(user.name, QString::fromLatin1(folder), mail(QString::fromLatin1(folder) + QStringLiteral(" mail"))));
        account = localAccount(dovecot.port, user.name);
        account.imap.host = QStringLiteral("localhost");
        // Nothing below hands accounts to the store, so the account has to be saved before the
        // store is made.
        QVERIFY(!MailCache::saveAccounts({account}));
        MailStore::Environment environment;
        const QString password = user.password;
        // The password is captured by value because the store calls this function after the
        // constructor has returned. The same password is given for whichever account is asked
        // about.
        environment.passwords = [password](const QUuid &) { return std::optional<QString>(password); };
        environment.timeout = 20;
        store = std::make_unique<MailStore>(preferences.get(), false, environment);
        AppModel::Environment modelEnvironment;
        // The settings file lies in this fixture's own directory, so no table row sees what an
        // earlier row stored.
        modelEnvironment.defaults = std::make_shared<UserDefaults>(dir.filePath(QStringLiteral("d.conf")));
        model = std::make_unique<AppModel>(store.get(), preferences.get(), modelEnvironment);
    }

    // The folder kinds the store holds a list of: those fetched so far.
    Kinds fetched() const
    {
        // An account without a snapshot gives an empty default here, so the result is an empty set
        // before the first refresh. The map is kept in a local variable because both key iterators
        // must come from the same container.
        const auto lists = store->snapshots().value(account.id).messages;
        return Kinds(lists.keyBegin(), lists.keyEnd());
    }
    qsizetype count(MailboxKind kind) const
    {
        return store->snapshots().value(account.id).messages.value(kind).size();
    }
    bool syncing() const { return store->syncing().contains(account.id); }
};

} // namespace

class TestAppModelRefresh : public QObject
{
    Q_OBJECT
    QTemporaryDir home;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(home.isValid());
        // The data and config directories move into the temporary home before a fixture exists, so
        // the accounts saved by the fixtures do not land in the user's own folders.
        qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toUtf8());
        qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
        qputenv("SOLVANE_EXTRA_CA_CERTS", caCertificate().toUtf8());
        // When initTestCase fails, QTest runs none of the test functions, so a missing server
        // gives one clear message instead of a timeout per row.
        QVERIFY2(Dovecot().valid(), "the dovecot fixture has not run");
    }

    void getNewMail_data()
    {
        QTest::addColumn<Page>("page");
        QTest::addColumn<Kinds>("kinds");
        // Each row expects the inbox, plus the page's own folder where it has one. Archive also
        // holds a mail but appears in no row, so a refresh that fetched all folders would fail
        // here.
        QTest::newRow("inbox") << Page::inbox << Kinds{MailboxKind::inbox};
        QTest::newRow("starred: the inbox only") << Page::starred << Kinds{MailboxKind::inbox};
        QTest::newRow("sent: inbox and sent") << Page::sent << Kinds{MailboxKind::inbox, MailboxKind::sent};
        QTest::newRow("spam: inbox and junk") << Page::spam << Kinds{MailboxKind::inbox, MailboxKind::junk};
        QTest::newRow("subscriptions: the inbox only") << Page::subscriptions << Kinds{MailboxKind::inbox};
        QTest::newRow("settings: the inbox only") << Page::settings << Kinds{MailboxKind::inbox};
    }
    void getNewMail()
    {
        QFETCH(Page, page);
        QFETCH(Kinds, kinds);
        RefreshFixture f;
        QCOMPARE(f.fetched(), Kinds{});
        f.model->setSection(page); // the page alone, without the page switch's own refresh
        QVERIFY(!f.syncing());
        QVERIFY(!runTask(f.model->refresh()));
        QCOMPARE(f.fetched(), kinds);
        QVERIFY(!f.store->problems().contains(f.account.id));
    }

    // Showing Sent or Spam fetches that folder, also when the page is shown already; the
    // other pages fetch nothing.
    void showPage_data()
    {
        QTest::addColumn<Page>("page");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<MailboxKind>("kind");
        QTest::newRow("sent") << Page::sent << "Sent" << MailboxKind::sent;
        QTest::newRow("spam") << Page::spam << "Junk" << MailboxKind::junk;
    }
    void showPage()
    {
        QFETCH(Page, page);
        QFETCH(QString, folder);
        QFETCH(MailboxKind, kind);
        RefreshFixture f;
        // Looking at syncing right after each call is enough, because a page switch that fetches
        // has started its sync before it returns, as the check further down shows.
        for (Page other : {Page::inbox, Page::starred, Page::subscriptions, Page::settings}) {
            f.model->showPage(other);
            QVERIFY(!f.syncing());
        }

        f.model->showPage(page);
        QVERIFY(f.syncing()); // started before showPage returns
        QTRY_VERIFY_WITH_TIMEOUT(!f.syncing(), 20000);
        // Unlike refresh, the page switch leaves the inbox out. The exact set also shows that the
        // four pages visited before fetched nothing late.
        QCOMPARE(f.fetched(), Kinds{kind});
        QCOMPARE(f.count(kind), 1);

        // The second mail arrives after the first sync has ended, so the count can grow from 1 to
        // 2 only if showing the already open page fetches again.
        QVERIFY(f.dovecot.save(f.user.name, folder, mail(QStringLiteral("Arrived later"))));
        f.model->showPage(page);
        QCOMPARE(f.model->section(), page);
        QVERIFY(f.syncing());
        QTRY_COMPARE_WITH_TIMEOUT(f.count(kind), 2, 20000);
        // The list may be filled before the sync is over. Waiting for the end makes the set of
        // fetched folders final and keeps the fixture from being torn down during a sync.
        QTRY_VERIFY_WITH_TIMEOUT(!f.syncing(), 20000);
        QCOMPARE(f.fetched(), Kinds{kind});
    }
};

QTEST_GUILESS_MAIN(TestAppModelRefresh)
#include "tst_AppModelRefresh.moc"
