// The reader's load sequence against a store whose account is served by an IMAP server on
// loopback: marking read, the parsed cache, the load, failures and a reader that goes early.
#include "store/ActionsFixture.h"

#include "screens/mailbox/ReaderLoad.h"


using namespace solvane;
using namespace solvane::test;

class tst_ReaderLoad : public QObject
{
    Q_OBJECT
    QTemporaryDir home;

    static QString seenCommand(quint32 uid)
    {
        return QStringLiteral("UID STORE %1 +FLAGS.SILENT (\\Seen)").arg(uid);
    }

private Q_SLOTS:
    void initTestCase() { usePrivateHomeAndTestCA(home); }
    void init() { clearCacheFolder(); }

    void sequence_data()
    {
        QTest::addColumn<bool>("seen");
        QTest::addColumn<bool>("cached");
        QTest::addColumn<int>("markedRead");
        QTest::addColumn<int>("fetched");

        QTest::newRow("unread, from the server") << false << false << 1 << 1;
        QTest::newRow("unread, cached: still marked read") << false << true << 1 << 0;
        QTest::newRow("read, from the server") << true << false << 0 << 1;
        QTest::newRow("read, cached") << true << true << 0 << 0;
    }

    void sequence()
    {
        QFETCH(bool, seen);
        QFETCH(bool, cached);
        QFETCH(int, markedRead);
        QFETCH(int, fetched);
        StoreFixture f(fullMap());
        addStandardMailboxes(f.server);
        const quint32 uid = f.server.addMessage(QStringLiteral("INBOX"), rawMessage("a@example.org", "Hello", "Body text"));
        MessageSummary m = cachedSummary(f.account, MailboxKind::inbox, QStringLiteral("INBOX"), uid);
        m.isSeen = seen;
        m.snippet = QStringLiteral("preview");
        f.store->setSnapshot(f.account.id, {fullMap(), {{MailboxKind::inbox, {m}}}});
        if (cached) {
            ParsedMessage parsed;
            parsed.text = QStringLiteral("Cached body");
            f.store->rememberParsed(parsed, m.id());
        }

        ReaderLoad reader(f.store.get(), m);
        QVERIFY(reader.isLoading());
        reader.appear();
        // A cached body is there in the reader's first frame.
        QCOMPARE(reader.content().has_value(), cached);
        QTRY_VERIFY(!reader.isLoading());
        QVERIFY(reader.content());
        QVERIFY(reader.content()->text->contains(cached ? QLatin1String("Cached body") : QLatin1String("Body text")));
        QCOMPARE(reader.failure(), std::nullopt);
        QCOMPARE(f.list(MailboxKind::inbox).at(0).isSeen, true);
        if (markedRead)
            QTRY_COMPARE(f.count(seenCommand(uid)), markedRead);
        // The session runs its jobs in order: once a later change has reached the server, a
        // second STORE or FETCH from the reader would have shown.
        reader.tryAgain();
        f.store->setStarred(f.list(MailboxKind::inbox).at(0));
        QTRY_COMPARE(f.count(QStringLiteral("+FLAGS.SILENT (\\Flagged)")), 1);
        QCOMPARE(f.count(seenCommand(uid)), markedRead);
        QCOMPARE(f.count(QStringLiteral("BODY.PEEK[]")), fetched);
    }

    void expungedThenTryAgain()
    {
        StoreFixture f(fullMap());
        addStandardMailboxes(f.server);
        const MessageSummary m = cachedSummary(f.account, MailboxKind::inbox, QStringLiteral("INBOX"), 77);
        f.store->setSnapshot(f.account.id, {fullMap(), {{MailboxKind::inbox, {m}}}});
        ReaderLoad reader(f.store.get(), m);
        reader.appear();
        QTRY_VERIFY(reader.failure());
        QCOMPARE(*reader.failure(), QStringLiteral("The message is no longer on the server."));
        QCOMPARE(reader.content(), std::nullopt);

        // The failure is cleared while the new load runs: the spinner shows again. Seen at
        // each change, since a quick server can answer before tryAgain returns.
        QList<bool> loadingAtChange;
        connect(&reader, &ReaderLoad::changed, this, [&] { loadingAtChange.append(reader.isLoading()); });
        reader.tryAgain();
        QTRY_VERIFY(reader.failure());
        QCOMPARE(loadingAtChange, (QList<bool>{true, false}));
        // The message stays marked read, and was marked only once.
        QCOMPARE(f.count(seenCommand(77)), 1);
    }

    void readerGoneBeforeTheBodyArrives()
    {
        StoreFixture f(fullMap());
        addStandardMailboxes(f.server);
        const quint32 uid = f.server.addMessage(QStringLiteral("INBOX"), rawMessage("a@example.org", "Late", "Late body"));
        const MessageSummary m = cachedSummary(f.account, MailboxKind::inbox, QStringLiteral("INBOX"), uid);
        f.store->setSnapshot(f.account.id, {fullMap(), {{MailboxKind::inbox, {m}}}});
        auto reader = std::make_unique<ReaderLoad>(f.store.get(), m);
        reader->appear();
        reader->tryAgain(); // a "Try Again" task in flight as well
        reader.reset();
        // The store finishes its load; the results are dropped with the reader, without harm.
        QTRY_VERIFY(f.store->cachedMessage(m.id()));
    }
};

QTEST_GUILESS_MAIN(tst_ReaderLoad)
#include "tst_ReaderLoad.moc"
