// Opening a message: the parsed cache of 30, the raw file, the server.
#include "ActionsFixture.h"

#include "mail/MailError.h"

#include <QCoroTask>
#include <QTemporaryDir>

using namespace solvane;
using namespace solvane::test;

namespace {

// Runs the load to its end on this thread's event loop; the error it threw, if any.
std::optional<QString> loadError(MailStore &store, const MessageSummary &message,
                                 ParsedMessage *parsed = nullptr)
{
    Outcome<ParsedMessage> outcome = runToEnd(store.loadMessage(message));
    if (!outcome.done)
        return QStringLiteral("(did not end)");
    if (parsed && outcome.value)
        *parsed = *outcome.value;
    return outcome.error;
}

const QByteArray withAttachment =
    "From: a@example.org\r\nSubject: Files\r\nMIME-Version: 1.0\r\n"
    "Content-Type: multipart/mixed; boundary=b\r\n\r\n"
    "--b\r\nContent-Type: text/plain\r\n\r\nSee the file.\r\n"
    "--b\r\nContent-Type: application/pdf\r\nContent-Disposition: attachment; filename=a.pdf\r\n"
    "Content-Transfer-Encoding: base64\r\n\r\nJVBERi0=\r\n--b--\r\n";
const QByteArray inlineImageOnly =
    "From: a@example.org\r\nSubject: Picture\r\nMIME-Version: 1.0\r\n"
    "Content-Type: multipart/related; boundary=r\r\n\r\n"
    "--r\r\nContent-Type: text/html\r\n\r\n<p>Look</p><img src=\"cid:pic@x\">\r\n"
    "--r\r\nContent-Type: image/png\r\nContent-ID: <pic@x>\r\nContent-Transfer-Encoding: base64\r\n\r\n"
    "iVBORw0KGgo=\r\n--r--\r\n";

} // namespace

class TestStoreOpen : public QObject
{
    Q_OBJECT
    QTemporaryDir home;

private Q_SLOTS:
    void initTestCase();
    void init() { clearCacheFolder(); }
    void fetchedOnceThenFromCache();
    void rawFileOpensWithoutTheServer();
    void cachedBodyComesBackWhole();
    void failures_data();
    void failures();
    void cacheKeepsTheThirtyNewest();
    void readingDoesNotProtectFromEviction();
    void firstOpenFillsThePreview_data();
    void firstOpenFillsThePreview();
    void demoBodies();
};

void TestStoreOpen::initTestCase()
{
    usePrivateHomeAndTestCA(home);
}

void TestStoreOpen::fetchedOnceThenFromCache()
{
    StoreFixture f(fullMap());
    addStandardMailboxes(f.server);
    const quint32 uid = f.server.addMessage(QStringLiteral("INBOX"),
                                            rawMessage("a@example.org", "Hello", "Body text"));
    MessageSummary m = cachedSummary(f.account, MailboxKind::inbox, QStringLiteral("INBOX"), uid);
    m.snippet = QStringLiteral("already there");
    f.store->setSnapshot(f.account.id, {fullMap(), {{MailboxKind::inbox, {m}}}});

    ParsedMessage first;
    QCOMPARE(loadError(*f.store, m, &first), std::nullopt);
    QVERIFY(first.text->contains(QLatin1String("Body text")));
    QCOMPARE(f.count(QStringLiteral("BODY.PEEK[]")), 1);
    // Written to disk exactly as fetched.
    QCOMPARE(MailCache::readMessage(m), f.server.appended(QStringLiteral("INBOX")).value(0, rawMessage("a@example.org", "Hello", "Body text")));
    QVERIFY(f.store->cachedMessage(m.id()));

    // Second open: neither disk nor network.
    MailCache::waitForWrites();
    QVERIFY(QFile::remove(MailCache::messageURL(m)));
    ParsedMessage second;
    QCOMPARE(loadError(*f.store, m, &second), std::nullopt);
    QCOMPARE(second.text, first.text);
    QCOMPARE(f.count(QStringLiteral("BODY.PEEK[]")), 1);
    QCOMPARE(f.store->parsedOrder(), QStringList{m.id()});
    // A summary that had a preview is left alone.
    QCOMPARE(f.list(MailboxKind::inbox).at(0), m);
}

void TestStoreOpen::rawFileOpensWithoutTheServer()
{
    StoreFixture f(fullMap());
    const MessageSummary m = cachedSummary(f.account, MailboxKind::inbox, QStringLiteral("INBOX"), 12);
    QVERIFY(MailCache::saveMessage(rawMessage("a@example.org", "On disk", "From the file"), m));
    f.store->removeSession(f.account.id);
    ParsedMessage parsed;
    QCOMPARE(loadError(*f.store, m, &parsed), std::nullopt);
    QVERIFY(parsed.text->contains(QLatin1String("From the file")));
    QCOMPARE(f.server.connections(), 0);
}

// The cache keeps the HTML as UTF-8; what it gives back is the message as parsed.
void TestStoreOpen::cachedBodyComesBackWhole()
{
    StoreFixture f(fullMap());
    const MessageSummary m = cachedSummary(f.account, MailboxKind::inbox, QStringLiteral("INBOX"), 13);
    const QByteArray raw = "From: a@example.org\r\nSubject: Snow\r\nMIME-Version: 1.0\r\n"
                           "Content-Type: multipart/related; boundary=r\r\n\r\n"
                           "--r\r\nContent-Type: text/html; charset=utf-8\r\nContent-Transfer-Encoding: 8bit\r\n\r\n"
                           "<p>Za\xc5\xbc\xc3\xb3\xc5\x82\xc4\x87 \xe2\x98\x83 \xf0\x9f\x8c\xb2</p><img src=\"cid:pic@x\">\r\n"
                           "--r\r\nContent-Type: image/png\r\nContent-ID: <pic@x>\r\nContent-Transfer-Encoding: base64\r\n\r\n"
                           "iVBORw0KGgo=\r\n"
                           "--r\r\nContent-Type: text/plain; charset=utf-8\r\n\r\nSnow \xe2\x98\x83\r\n--r--\r\n";
    QVERIFY(MailCache::saveMessage(raw, m));
    ParsedMessage parsed;
    QCOMPARE(loadError(*f.store, m, &parsed), std::nullopt);
    QVERIFY(parsed.html && parsed.html->contains(QStringLiteral("\u017c\u00f3\u0142\u0107 \u2603 \U0001F332")));
    QVERIFY(parsed.html->contains(QLatin1String("data:image/png;base64,")));

    const std::optional<ParsedMessage> cached = f.store->cachedMessage(m.id());
    QVERIFY(cached);
    QCOMPARE(cached->html, parsed.html);
    QCOMPARE(cached->text, parsed.text);
    QCOMPARE(cached->inlinedContentIDs, parsed.inlinedContentIDs);
    QCOMPARE(cached->attachments.size(), 1);
    QCOMPARE(cached->attachments[0].id, parsed.attachments[0].id);
    QCOMPARE(cached->attachments[0].data, parsed.attachments[0].data);
    QCOMPARE(f.store->parsed().value(m.id()).html->size(), parsed.html->toUtf8().size());
}

void TestStoreOpen::failures_data()
{
    QTest::addColumn<bool>("session");
    QTest::addColumn<QString>("text");
    QTest::newRow("expunged on the server") << true << "The message is no longer on the server.";
    QTest::newRow("no file, no session") << false << MailError::closed().errorDescription();
}

void TestStoreOpen::failures()
{
    QFETCH(bool, session);
    QFETCH(QString, text);
    StoreFixture f(fullMap());
    addStandardMailboxes(f.server);
    const MessageSummary m = cachedSummary(f.account, MailboxKind::inbox, QStringLiteral("INBOX"), 77);
    f.store->setSnapshot(f.account.id, {fullMap(), {{MailboxKind::inbox, {m}}}});
    if (!session)
        f.store->removeSession(f.account.id);
    QCOMPARE(loadError(*f.store, m), std::optional<QString>(text));
    QVERIFY(f.store->parsed().isEmpty());
    QVERIFY(f.store->parsedOrder().isEmpty());
    QVERIFY(!QFile::exists(MailCache::messageURL(m)));
    QCOMPARE(f.list(MailboxKind::inbox).at(0), m);
}

void TestStoreOpen::cacheKeepsTheThirtyNewest()
{
    StoreFixture f(fullMap());
    QList<MessageSummary> all;
    for (quint32 uid = 1; uid <= 31; ++uid) {
        MessageSummary m = cachedSummary(f.account, MailboxKind::inbox, QStringLiteral("INBOX"), uid);
        m.snippet = QStringLiteral("preview");
        QVERIFY(MailCache::saveMessage(rawMessage("a@example.org", QStringLiteral("M%1").arg(uid), "x"), m));
        all << m;
    }
    f.store->setSnapshot(f.account.id, {fullMap(), {{MailboxKind::inbox, all}}});
    for (const MessageSummary &m : all)
        QCOMPARE(loadError(*f.store, m), std::nullopt);
    QCOMPARE(f.store->parsedOrder().size(), MailStore::parsedLimit);
    QCOMPARE(f.store->parsed().size(), MailStore::parsedLimit);
    QCOMPARE(f.store->parsedOrder().first(), all[1].id());
    QCOMPARE(f.store->parsedOrder().last(), all[30].id());
    QVERIFY(!f.store->cachedMessage(all[0].id()));

    // Opened again, the evicted one is parsed from its raw file and becomes the newest.
    QCOMPARE(loadError(*f.store, all[0]), std::nullopt);
    QCOMPARE(f.store->parsedOrder().last(), all[0].id());
    QVERIFY(!f.store->cachedMessage(all[1].id()));
    QCOMPARE(f.server.connections(), 0);

    // Remembering a key again moves it without duplicating it.
    f.store->rememberParsed(ParsedMessage(), all[5].id());
    QCOMPARE(f.store->parsedOrder().count(all[5].id()), 1);
    QCOMPARE(f.store->parsedOrder().last(), all[5].id());
    QCOMPARE(f.store->parsedOrder().size(), MailStore::parsedLimit);
}

void TestStoreOpen::readingDoesNotProtectFromEviction()
{
    StoreFixture f(fullMap());
    f.store->rememberParsed(ParsedMessage(), QStringLiteral("first"));
    for (int i = 0; i < MailStore::parsedLimit - 1; ++i) {
        f.store->rememberParsed(ParsedMessage(), QStringLiteral("m%1").arg(i));
        QVERIFY(f.store->cachedMessage(QStringLiteral("first"))); // read in between
    }
    QCOMPARE(f.store->parsedOrder().first(), QStringLiteral("first"));
    f.store->rememberParsed(ParsedMessage(), QStringLiteral("one more"));
    QVERIFY(!f.store->cachedMessage(QStringLiteral("first")));
}

void TestStoreOpen::firstOpenFillsThePreview_data()
{
    QTest::addColumn<QByteArray>("raw");
    QTest::addColumn<QString>("snippet");
    QTest::addColumn<bool>("attachments");
    QTest::newRow("plain") << rawMessage("a@example.org", "Plain", "Just words here.") << "Just words here." << false;
    QTest::newRow("attachment") << withAttachment << "See the file." << true;
    QTest::newRow("inline image the HTML shows") << inlineImageOnly << "Look" << false;
}

void TestStoreOpen::firstOpenFillsThePreview()
{
    QFETCH(QByteArray, raw);
    QFETCH(QString, snippet);
    QFETCH(bool, attachments);
    StoreFixture f(fullMap());
    MessageSummary m = cachedSummary(f.account, MailboxKind::inbox, QStringLiteral("INBOX"), 40);
    m.hasAttachments = !attachments; // wrong on purpose: the first open sets it
    QVERIFY(MailCache::saveMessage(raw, m));
    f.store->setSnapshot(f.account.id, {fullMap(), {{MailboxKind::inbox, {m}}}});
    f.store->setServerSearch(MailStore::ServerSearch{QStringLiteral("q"), MailScope::everything(), {m}, false});

    QCOMPARE(loadError(*f.store, m), std::nullopt);
    for (const MessageSummary &updated : {f.list(MailboxKind::inbox).at(0), f.savedList(MailboxKind::inbox).at(0),
                                          f.store->serverSearch()->results.at(0)}) {
        QCOMPARE(updated.snippet, std::optional<QString>(snippet));
        QCOMPARE(updated.hasAttachments, attachments);
    }
}

void TestStoreOpen::demoBodies()
{
    Preferences preferences;
    MailStore store(&preferences, true);
    const QUuid studio = store.accounts().at(3).id;
    const QList<MessageSummary> inbox = store.messages(MailboxKind::inbox, MailScope::account(studio));
    for (const MessageSummary &m : inbox) {
        ParsedMessage parsed;
        QCOMPARE(loadError(store, m, &parsed), std::nullopt);
        if (m.hasAttachments) {
            QCOMPARE(parsed.attachments.size(), 2);
            QCOMPARE(parsed.attachments[0].data.size(), 2'400'000);
        } else {
            QCOMPARE(*parsed.text, *m.snippet + QStringLiteral("\n\n") + *m.from->name);
        }
    }
    QVERIFY(store.parsed().isEmpty());
    QCOMPARE(store.cachedMessage(QStringLiteral("no such key"))->attachments.size(), 2);
    QVERIFY(cacheFolderIsEmpty());
}

QTEST_GUILESS_MAIN(TestStoreOpen)
#include "tst_StoreOpen.moc"
