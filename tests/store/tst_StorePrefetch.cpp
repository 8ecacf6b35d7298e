// The body prefetch against an in-memory server: which bodies its results may come from when
// the download breaks off part-way, while the groups already in are being parsed.
#include "ActionsFixture.h"

#include <QTemporaryDir>

using namespace solvane;
using namespace solvane::test;

class TestStorePrefetch : public QObject
{
    Q_OBJECT
    QTemporaryDir home;

private Q_SLOTS:
    void initTestCase() { usePrivateHomeAndTestCA(home); }
    void init() { clearCacheFolder(); }
    void onlyObtainedBodiesCount_data();
    void onlyObtainedBodiesCount();
};

void TestStorePrefetch::onlyObtainedBodiesCount_data()
{
    QTest::addColumn<int>("onDisk");          // the newest this many have their raw file already
    QTest::addColumn<bool>("refuseSecond");   // the server refuses the second group of bodies
    QTest::addColumn<int>("withSnippet");
    QTest::newRow("every group in") << 0 << false << 16;
    // The first group was in and parsed before the fetch failed: a failed download counts
    // for nothing, as if no group had come.
    QTest::newRow("second group refused: no fetched body counts") << 0 << true << 0;
    QTest::newRow("second group refused: the bodies on disk still count") << 4 << true << 4;
}

void TestStorePrefetch::onlyObtainedBodiesCount()
{
    QFETCH(int, onDisk);
    QFETCH(bool, refuseSecond);
    QFETCH(int, withSnippet);
    const QString inbox = QStringLiteral("INBOX");
    StoreFixture f(fullMap());
    QList<MessageSummary> cached;
    // Two full groups of eight besides the ones on disk; the newest are the highest UIDs.
    for (quint32 uid = 1; uid <= quint32(16 + onDisk); ++uid)
        cached.append(cachedSummary(f.account, MailboxKind::inbox, inbox, uid));
    f.create(fullMap(), {{MailboxKind::inbox, cached}}, StoreFixture::password);
    f.server.fillMailbox(inbox, 16 + onDisk);
    for (int i = 0; i < onDisk; ++i) {
        const MessageSummary &s = cached[cached.size() - 1 - i];
        QVERIFY(MailCache::saveMessage(rawMessage(QStringLiteral("a@example.org"), s.subject, QStringLiteral("On disk")), s));
    }
    int bodyFetches = 0;
    f.server.setHook([&](const QString &line, int) {
        if (!line.contains(QLatin1String("BODY.PEEK[]")))
            return FakeImapServer::Action::answer;
        return ++bodyFetches == 2 && refuseSecond ? FakeImapServer::Action::refuse : FakeImapServer::Action::answer;
    });
    QVERIFY(runToEnd(f.store->prefetchBodies(f.account.id)).done);
    QCOMPARE(bodyFetches, 2);
    int snippets = 0;
    for (const MessageSummary &s : f.list(MailboxKind::inbox))
        snippets += s.snippet.has_value();
    QCOMPARE(snippets, withSnippet);
}

QTEST_GUILESS_MAIN(TestStorePrefetch)
#include "tst_StorePrefetch.moc"
