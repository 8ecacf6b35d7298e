// The cache files in a private XDG_DATA_HOME: layout, JSON forms, rights, atomic writes.
#include "model/MailCache.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace solvane;

namespace {

// The paths spelled out in the tests below hold this id in capitals and without braces, so a
// change here has to be made in those strings too.
const QUuid accountA(QStringLiteral("6B8F3C0E-2D41-4F7A-9C55-0E1D2A3B4C5D"));
const QUuid accountB(QStringLiteral("AAAAAAAA-BBBB-4CCC-8DDD-EEEEEEEEEEEE"));

// The fixed values are chosen for the round trips: a subject outside ASCII, a date with 123
// milliseconds, one address with a name and one without. The size of 4321 matters as well, since a
// stored body shorter than its summary's size reads as missing. Tests that store a short body and
// read it back therefore set `size` first.
MessageSummary summary(MailboxKind kind, const QString &folder, quint32 uid)
{
    MessageSummary s;
    s.accountID = accountA;
    s.folder = folder;
    s.kind = kind;
    s.uidValidity = 7;
    s.uid = uid;
    s.from = MailAddress{QStringLiteral("Ola"), QStringLiteral("ola@example.org")};
    s.to = {MailAddress{std::nullopt, QStringLiteral("me@example.org")}};
    s.subject = QStringLiteral("Zażółć %1").arg(uid);
    s.date = QDateTime::fromMSecsSinceEpoch(1700000000123, Qt::UTC);
    s.size = 4321;
    s.isBulk = false;
    s.oneClickUnsubscribe = false;
    return s;
}

Account account(const QUuid &id, const QString &email)
{
    Account a;
    a.id = id;
    a.email = email;
    a.senderName = QStringLiteral("Me");
    a.provider = Provider::ID::fastmail;
    a.username = email;
    a.imap = {QStringLiteral("imap.example.org"), 993, ConnectionSecurity::tls};
    a.smtp = {QStringLiteral("smtp.example.org"), 465, ConnectionSecurity::tls};
    return a;
}

// Returns the permission bits alone. A path that cannot be examined gives -1, which equals no real
// mode, so a missing file fails a rights check instead of passing it.
int mode(const QString &path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return -1;
    return int(st.st_mode & 0777);
}

// Goes past MailCache to the bytes on disk. A file that won't open gives the same empty result as
// an empty file, which the JSON checks below then report as a parse error.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Puts bytes at a cache path without MailCache, making the parent folders first. The file closes
// on return, so the next read sees all of it. A failed QVERIFY leaves only this helper, and the
// calling test carries on.
void writeRaw(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

MailCache::FolderSnapshot twoListSnapshot()
{
    MailCache::FolderSnapshot snapshot;
    FolderMap map;
    map.sent = QStringLiteral("Sent");
    map.junk = QStringLiteral("Spam");
    snapshot.folders = map;
    snapshot.messages[MailboxKind::inbox] = {summary(MailboxKind::inbox, "INBOX", 42),
                                             summary(MailboxKind::inbox, "INBOX", 41)};
    snapshot.messages[MailboxKind::sent] = {summary(MailboxKind::sent, "Sent", 9)};
    return snapshot;
}

// The child mode of the two-process test: writes its own versions of the shared files.
int runWriter(const QByteArray &tag)
{
    // Each writer has its own 20 accounts with random ids. The parent later expects exactly 20 in
    // the file, so the two numbers must change together.
    QList<Account> accounts;
    for (int i = 0; i < 20; ++i)
        accounts << account(QUuid::createUuid(), QString::fromLatin1(tag) + QString::number(i) + "@x");
    MailCache::FolderSnapshot snapshot = twoListSnapshot();
    // Every inbox subject becomes the writer's tag, which lets the parent check that the last list
    // came from one of the two writers.
    for (auto &s : snapshot.messages[MailboxKind::inbox])
        s.subject = QString::fromLatin1(tag);
    for (int round = 0; round < 150; ++round) {
        // The two calls report failure in opposite ways: saveAccounts returns an error text when
        // it fails and nothing when it succeeds, while saveSnapshot returns true on success. The 1
        // returned here becomes the child's exit code, which the parent checks.
        if (MailCache::saveAccounts(accounts) || !MailCache::saveSnapshot(snapshot, accountA))
            return 1;
    }
    return 0;
}

} // namespace

// Qt Test runs the slots in the order they are declared, and all of them share one data folder
// that is not emptied in between. A test therefore writes the files it depends on, and removes
// leftovers that would upset a later count of files.
class MailCacheTest : public QObject {
    Q_OBJECT
    static QString dataHome() { return qEnvironmentVariable("XDG_DATA_HOME"); }
    // Built from the environment rather than taken from MailCache::directory(), so the path checks
    // compare two separate results.
    static QString root() { return dataHome() + "/Solvane"; }

private Q_SLOTS:
    // Runs first. The "/data" ending shows that the private folder set up in main() is in use,
    // before any test writes or deletes there. The folder must also exist with owner-only rights
    // by the time directory() has returned.
    void initTestCase()
    {
        QVERIFY(dataHome().endsWith("/data"));
        QCOMPARE(MailCache::directory(), root());
        QCOMPARE(mode(root()), 0700);
    }

    // The expected name is the folder name in URL-safe base64 with its padding, then the UID
    // validity, the UID and ".eml". For example INBOX becomes SU5CT1g=, so validity 7 and UID 42
    // give SU5CT1g=-7-42.eml.
    void messageFileNames_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<quint32>("uidValidity");
        QTest::addColumn<quint32>("uid");
        QTest::addColumn<QString>("name");
        QTest::newRow("inbox") << "INBOX" << 7u << 42u << "SU5CT1g=-7-42.eml";
        // The bytes 3F 3F 3E encode to "Pz8+", and the plus must come out as a minus. The middle
        // question mark is written as \x3f because a compiler with trigraphs enabled would read
        // the plain spelling as a closing brace.
        QTest::newRow("plus becomes minus") << "?\x3f>" << 1u << 2u << "Pz8--1-2.eml";
        QTest::newRow("slash becomes underscore") << "???" << 1u << 2u << "Pz8_-1-2.eml";
        // 4294967295 is the largest quint32, so this row fails if the number is ever formatted as
        // signed.
        QTest::newRow("padding kept") << "a" << 4294967295u << 1u << "YQ==-4294967295-1.eml";
        // Base64 leaves no dots or slashes from the folder name, so a server folder called
        // "../../etc" stays a single file name inside the account's folder.
        QTest::newRow("path-like folder") << "../../etc" << 3u << 5u << "Li4vLi4vZXRj-3-5.eml";
        // The raw mUTF-7 name is what is encoded, not its decoded form.
        QTest::newRow("mutf7") << "Wys&AUI-ane" << 9u << 10u << "V3lzJkFVSS1hbmU=-9-10.eml";
    }
    void messageFileNames()
    {
        QFETCH(QString, folder);
        QFETCH(quint32, uidValidity);
        QFETCH(quint32, uid);
        QFETCH(QString, name);
        MessageSummary s = summary(MailboxKind::inbox, folder, uid);
        s.uidValidity = uidValidity;
        QCOMPARE(MailCache::messageFileName(s), name);
        QCOMPARE(MailCache::messageURL(s),
                 root() + "/messages/6B8F3C0E-2D41-4F7A-9C55-0E1D2A3B4C5D/" + name);
    }

    void messageRoundTripAndRights()
    {
        // The length is given because the text holds a zero byte, where a plain conversion from
        // the literal would stop. The 40 bytes take in the literal's own closing zero.
        const QByteArray raw("From: a@b\r\nSubject: x\r\n\r\nbody\xff\x00 bytes\r\n", 40);
        MessageSummary s = summary(MailboxKind::inbox, "INBOX", 42);
        // With the helper's 4321 the 40 stored bytes would count as a cut-off body, and
        // readMessage would return nothing.
        s.size = raw.size();
        QVERIFY(!QFile::exists(MailCache::messageURL(s)));
        QVERIFY(MailCache::saveMessage(raw, s));
        QCOMPARE(MailCache::readMessage(s), raw);
        QCOMPARE(mode(root() + "/messages"), 0700);
        QCOMPARE(mode(MailCache::messageFolder(accountA)), 0700);
        QCOMPARE(mode(MailCache::messageURL(s)), 0600);
        // An existing file with wider rights is narrowed by the next write.
        QFile::setPermissions(MailCache::messageURL(s), QFile::ReadOwner | QFile::WriteOwner
                                                            | QFile::ReadOther);
        QVERIFY(MailCache::saveMessage(raw, s));
        QCOMPARE(mode(MailCache::messageURL(s)), 0600);
    }

    void snapshotRoundTrip()
    {
        const MailCache::FolderSnapshot snapshot = twoListSnapshot();
        QVERIFY(MailCache::saveSnapshot(snapshot, accountA));
        const QString path = root() + "/lists/6B8F3C0E-2D41-4F7A-9C55-0E1D2A3B4C5D.json";
        QCOMPARE(mode(root() + "/lists"), 0700);
        QCOMPARE(mode(path), 0600);
        const QJsonObject o = QJsonDocument::fromJson(readAll(path)).object();
        const QJsonArray pairs = o.value("messages").toArray();
        // "messages" is a flat array that alternates a kind's name with its list, so two kinds
        // make four elements. The order of the kinds is not fixed, which is why the names at 0 and
        // 2 are compared as a set.
        QCOMPARE(pairs.size(), 4);
        QSet<QString> kinds{pairs[0].toString(), pairs[2].toString()};
        QCOMPARE(kinds, (QSet<QString>{"inbox", "sent"}));
        QVERIFY(pairs[1].isArray() && pairs[3].isArray());
        QCOMPARE(o.value("folders").toObject().value("junk").toString(), QString("Spam"));
        QCOMPARE(MailCache::loadSnapshot(accountA), snapshot);

        // A snapshot without a folder map leaves the "folders" key out of the file altogether, and
        // loading gives nullopt back rather than an empty map.
        MailCache::FolderSnapshot bare;
        QVERIFY(MailCache::saveSnapshot(bare, accountB));
        const QJsonObject b = QJsonDocument::fromJson(readAll(MailCache::snapshotPath(accountB))).object();
        QVERIFY(!b.contains("folders"));
        QCOMPARE(b.value("messages").toArray().size(), 0);
        QCOMPARE(MailCache::loadSnapshot(accountB).folders, std::nullopt);
    }

    // A list file is read whole or not at all. Each row has one defect, and each must load as an
    // empty snapshot, even where other parts of the text are good.
    void unreadableSnapshots_data()
    {
        QTest::addColumn<QByteArray>("text");
        const QByteArray good = QJsonDocument(summary(MailboxKind::inbox, "INBOX", 1).toJson())
                                    .toJson(QJsonDocument::Compact);
        QTest::newRow("odd length") << QByteArray("{\"messages\":[\"inbox\"]}");
        QTest::newRow("unknown kind") << "{\"messages\":[\"drafts\",[" + good + "]]}";
        QTest::newRow("kind in capitals") << "{\"messages\":[\"Inbox\",[" + good + "]]}";
        QTest::newRow("messages an object") << QByteArray("{\"messages\":{\"inbox\":[]}}");
        QTest::newRow("no messages") << QByteArray("{}");
        QTest::newRow("list not an array") << QByteArray("{\"messages\":[\"inbox\",5]}");
        // Renaming the key leaves valid JSON with a required member missing. The row puts this
        // entry after a good one, and the good one must be dropped along with it.
        QByteArray noSubject = good;
        noSubject.replace("\"subject\":", "\"subjectx\":");
        QTest::newRow("one summary without subject")
            << "{\"messages\":[\"inbox\",[" + good + "," + noSubject + "]]}";
        QTest::newRow("folder map without inbox")
            << QByteArray("{\"folders\":{\"sent\":\"Sent\"},\"messages\":[]}");
        QTest::newRow("not json") << QByteArray("{\"messages\":[");
        QTest::newRow("empty file") << QByteArray();
    }
    void unreadableSnapshots()
    {
        QFETCH(QByteArray, text);
        // A new id for each row gives it a file of its own, so no row can pass on what another one
        // left.
        const QUuid id = QUuid::createUuid();
        writeRaw(MailCache::snapshotPath(id), text);
        const MailCache::FolderSnapshot read = MailCache::loadSnapshot(id);
        QCOMPARE(read, MailCache::FolderSnapshot{});
    }

    // List files are read straight from their text when they are in the plain form; anything
    // else is left to the document reader. Whatever the text reader gives must be exactly
    // what the document reader gives.
    void textReaderAgreesWithDocument_data()
    {
        QTest::addColumn<QByteArray>("text");
        // True means the text reader must produce a snapshot itself. False means it must decline
        // and return nothing, whether or not the document reader can make sense of the text.
        QTest::addColumn<bool>("readStraight");
        const QJsonObject written = twoListSnapshot().toJson();
        const QByteArray good = QJsonDocument(summary(MailboxKind::inbox, "INBOX", 1).toJson())
                                    .toJson(QJsonDocument::Compact);
        const auto inbox = [](const QByteArray &entry) {
            return "{\"folders\":null,\"messages\":[\"inbox\",[" + entry + "]]}";
        };
        // Replaces every occurrence in the entry, so a change to "email" reaches both the sender
        // and the recipient. A pattern that is not found leaves the entry as it was, and a row
        // marked true would then pass without testing its case.
        const auto with = [&](const char *from, const QByteArray &to) {
            QByteArray entry = good;
            entry.replace(from, to);
            return inbox(entry);
        };
        QTest::newRow("as written") << QJsonDocument(written).toJson(QJsonDocument::Compact) << true;
        QTest::newRow("indented") << QJsonDocument(written).toJson(QJsonDocument::Indented) << true;
        // The literal is split before the "e" because that letter is a hex digit and would
        // otherwise be taken into the \x9f escape.
        QTest::newRow("raw UTF-8") << with("\"subject\":\"", "\"subject\":\"Gr\xc3\xbc\xc3\x9f" "e \xf0\x9f\x98\x80 ") << true;
        QTest::newRow("escapes") << with("\"subject\":\"", "\"subject\":\"\\u00e9\\ud83d\\ude00\\n\\\"\\/") << true;
        // mid(1) drops the entry's opening brace so that the unknown member can be put in front of
        // the known ones. Unknown members may hold nested values and must be skipped at both
        // levels.
        QTest::newRow("unknown members")
            << "{\"v\":[{\"w\":[1,-2.5e-3,true,{\"z\":null}]}],\"messages\":[\"inbox\",[{\"extra\":{\"a\":[]},"
                   + good.mid(1) + "]]}" << true;
        // The new value goes under the real key and the old one moves to an unknown member "_",
        // which keeps the text valid JSON. Several rows below use the same trick.
        QTest::newRow("exponent date") << with("\"date\":", "\"date\":7.62e8,\"_\":") << true;
        QTest::newRow("whole number written as fraction") << with("\"uid\":1", "\"uid\":1.000") << true;
        QTest::newRow("a kind twice") << "{\"messages\":[\"inbox\",[],\"inbox\",[" + good + "]]}" << true;
        QTest::newRow("empty") << QByteArray("{\"messages\":[]}") << true;

        QTest::newRow("repeated member") << with("\"subject\":", "\"subject\":\"first\",\"subject\":") << false;
        QTest::newRow("repeated address member") << with("\"email\":", "\"email\":\"x@y\",\"email\":") << false;
        QTest::newRow("escaped member name") << with("\"subject\":", "\"\\u0073ubject\":\"a\",\"subjectx\":") << false;
        QTest::newRow("byte-order mark") << "\xef\xbb\xbf" + inbox(good) << false;
        QTest::newRow("lone surrogate") << with("\"subject\":\"", "\"subject\":\"\\ud800") << false;
        // These three bytes are well-formed UTF-8 for U+FFFE, unlike the next row, where the lead
        // byte C3 is followed by a bracket instead of a continuation byte.
        QTest::newRow("noncharacter") << with("\"subject\":\"", "\"subject\":\"\xef\xbf\xbe") << false;
        QTest::newRow("invalid UTF-8") << with("\"subject\":\"", "\"subject\":\"\xc3(") << false;
        QTest::newRow("control character") << with("\"subject\":\"", "\"subject\":\"\t") << false;
        QTest::newRow("lenient escape") << with("\"subject\":\"", "\"subject\":\"\\x") << false;
        QTest::newRow("negative zero") << with("\"size\":", "\"size\":-0,\"_\":") << false;
        QTest::newRow("lenient number") << with("\"size\":", "\"size\":1.,\"_\":") << false;
        // 1e400 is beyond the range of a double, whose largest value is about 1.8e308.
        QTest::newRow("overflowing number") << with("\"size\":", "\"size\":1e400,\"_\":") << false;
        QTest::newRow("subject a number") << with("\"subject\":\"", "\"subject\":5,\"_\":\"") << false;
        // A hundred nested arrays are more than the text reader follows, though the shallow
        // nesting in the "unknown members" row above is accepted.
        QTest::newRow("deep unknown member")
            << "{\"x\":" + QByteArray(100, '[') + QByteArray(100, ']') + ",\"messages\":[]}" << false;
        QTest::newRow("garbage after") << QByteArray("{\"messages\":[]}x") << false;
        QTest::newRow("kind without list") << QByteArray("{\"messages\":[\"inbox\"]}") << false;
    }
    void textReaderAgreesWithDocument()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, readStraight);
        const auto straight = MailCache::FolderSnapshot::fromJsonText(text);
        const auto document = MailCache::FolderSnapshot::fromJson(QJsonDocument::fromJson(text).object());
        // Checked apart from the contents, so a text reader that began to decline plain files
        // would fail here instead of quietly leaving the work to the document reader.
        QCOMPARE(straight.has_value(), readStraight);
        if (straight) {
            QVERIFY(document);
            QCOMPARE(*straight, *document);
        }
    }

    void accountsRoundTrip()
    {
        const QList<Account> accounts{account(accountA, "a@example.org"),
                                      account(accountB, "b@example.org")};
        QCOMPARE(MailCache::saveAccounts(accounts), std::nullopt);
        QCOMPARE(mode(MailCache::accountsPath()), 0600);
        const MailCache::AccountsFile read = MailCache::loadAccounts();
        QCOMPARE(read.accounts, accounts);
        QCOMPARE(read.unreadableRecords, 0);
        QVERIFY(!read.unreadable);
        // Searches the raw bytes, so the word is caught wherever it stands in the file, as a key
        // or within a value.
        QVERIFY(!readAll(MailCache::accountsPath()).contains("password"));
    }

    // One record this version cannot read must not cost the user the whole account list: the
    // others load, and the record survives the next write unchanged.
    void undecodableRecordIsKept()
    {
        QJsonObject future = account(QUuid::createUuid(), "future@example.org").toJson();
        future.insert("provider", "proton"); // a preset of a later version
        QJsonObject badPort = account(QUuid::createUuid(), "port@example.org").toJson();
        // value() returns a copy of the nested object, so the changed copy has to be inserted
        // again below for the port to take effect.
        QJsonObject imap = badPort.value("imap").toObject();
        // 66529 is 65536 + 993, so a reader that cut the number to 16 bits would see the ordinary
        // port 993 and accept the record.
        imap.insert("port", 66529);
        badPort.insert("imap", imap);
        const QJsonArray file{account(accountA, "a@example.org").toJson(), future, badPort};
        writeRaw(MailCache::accountsPath(), QJsonDocument(file).toJson());

        const MailCache::AccountsFile read = MailCache::loadAccounts();
        QCOMPARE(read.accounts.size(), 1);
        QCOMPARE(read.accounts[0].id, accountA);
        QCOMPARE(read.unreadableRecords, 2);

        QList<Account> edited = read.accounts;
        edited[0].nickname = QStringLiteral("Work");
        edited << account(accountB, "b@example.org");
        QCOMPARE(MailCache::saveAccounts(edited), std::nullopt);
        const QJsonArray written = QJsonDocument::fromJson(readAll(MailCache::accountsPath())).array();
        // Two edited accounts plus the two records that could not be read. contains() compares
        // whole values, so a kept record that lost or changed a member would not be found; its
        // position in the file is left open.
        QCOMPARE(written.size(), 4);
        QVERIFY(written.contains(future));
        QVERIFY(written.contains(badPort));
        QCOMPARE(MailCache::loadAccounts().accounts, edited);
    }

    void invalidAccountsFileIsMovedAside()
    {
        // The text ends inside a string, so the whole file fails to parse. That sets `unreadable`,
        // unlike the previous test, where only single records are counted.
        const QByteArray broken("[{\"id\": \"6B8F3C0E-");
        writeRaw(MailCache::accountsPath(), broken);
        const MailCache::AccountsFile read = MailCache::loadAccounts();
        QVERIFY(read.accounts.isEmpty());
        QVERIFY(read.unreadable);

        const QList<Account> fresh{account(accountB, "b@example.org")};
        QCOMPARE(MailCache::saveAccounts(fresh), std::nullopt);
        QCOMPARE(MailCache::loadAccounts().accounts, fresh);
        const QStringList aside = QDir(root()).entryList({"accounts.json.unreadable-*"}, QDir::Files);
        QCOMPARE(aside.size(), 1);
        QCOMPARE(readAll(root() + "/" + aside[0]), broken);
        // The name contains ".json.", which the two-process test counts as a leftover temporary
        // file, so it must not stay in the shared folder.
        QFile::remove(root() + "/" + aside[0]);
    }

    void removeAccountFiles()
    {
        MessageSummary a = summary(MailboxKind::inbox, "INBOX", 5);
        // Matches the one-byte bodies stored below; `b` is copied after this and gets the same
        // size.
        a.size = 1;
        MessageSummary b = a;
        b.accountID = accountB;
        QVERIFY(MailCache::saveMessage("a", a));
        QVERIFY(MailCache::saveMessage("b", b));
        QVERIFY(MailCache::saveSnapshot({}, accountA));
        MailCache::removeAccountFiles(accountA);
        QVERIFY(!QFile::exists(MailCache::snapshotPath(accountA)));
        QVERIFY(!QFileInfo::exists(MailCache::messageFolder(accountA)));
        // The other account's message has to survive, which shows that the removal is limited to
        // one account's folder.
        QCOMPARE(MailCache::readMessage(b), QByteArray("b"));
        MailCache::removeAccountFiles(QUuid::createUuid()); // never had files: silent
    }

    // Failed writes leave the old files and tell the caller (the accounts file with a text).
    void bodyShorterThanItsSummaryReadsAsMissing_data()
    {
        QTest::addColumn<qint64>("fileSize");
        QTest::addColumn<qint64>("summarySize");
        QTest::addColumn<bool>("whole");
        // A body counts as whole when the file is at least as long as the summary says: 300 and
        // 301 bytes pass for a size of 300, and 299 does not. A summary size of 0 sets no lower
        // limit, so even an empty file is whole.
        QTest::newRow("exactly the size") << qint64(300) << qint64(300) << true;
        QTest::newRow("longer than the size") << qint64(301) << qint64(300) << true;
        QTest::newRow("one byte short") << qint64(299) << qint64(300) << false;
        QTest::newRow("left empty") << qint64(0) << qint64(300) << false;
        QTest::newRow("no size known") << qint64(0) << qint64(0) << true;
    }

    void bodyShorterThanItsSummaryReadsAsMissing()
    {
        QFETCH(qint64, fileSize);
        QFETCH(qint64, summarySize);
        QFETCH(bool, whole);
        MessageSummary s = summary(MailboxKind::inbox, "INBOX", 77);
        s.size = summarySize;
        const QByteArray raw(fileSize, 'x');
        writeRaw(MailCache::messageURL(s), raw);
        QCOMPARE(MailCache::hasMessage(s), whole);
        // The explicit optional is needed because a QByteArray and nullopt have no common type for
        // the conditional expression.
        QCOMPARE(MailCache::readMessage(s), whole ? std::optional<QByteArray>(raw) : std::nullopt);
        QFile::remove(MailCache::messageURL(s));
    }

    void laterWritesAreSeenAtOnceAndReachTheDisk()
    {
        MessageSummary s = summary(MailboxKind::inbox, "INBOX", 78);
        s.size = 5;
        QFile::remove(MailCache::messageURL(s));
        // Many writes of one file in a row: readers in this process see the newest at once,
        // the disk ends with the newest too.
        for (char c = 'a'; c <= 'z'; ++c) {
            MailCache::saveMessageLater(QByteArray(5, c), s);
            // Reads straight after queueing, when the bytes may not have reached the disk, so
            // readMessage has to take a waiting write into account.
            QCOMPARE(MailCache::readMessage(s), QByteArray(5, c));
        }
        MailCache::FolderSnapshot snapshot = twoListSnapshot();
        // Two writes for one account are queued in a row, and the later one must win over the
        // empty snapshot.
        MailCache::saveSnapshotLater({}, accountB);
        MailCache::saveSnapshotLater(snapshot, accountB);
        QCOMPARE(MailCache::loadSnapshot(accountB), snapshot);
        // The checks below read the disk directly and know nothing of queued writes, so the queue
        // must be finished first.
        MailCache::waitForWrites();
        QCOMPARE(readAll(MailCache::messageURL(s)), QByteArray(5, 'z'));
        QCOMPARE(mode(MailCache::messageURL(s)), 0600);
        // Temporary files carry an extra ending after ".eml", so this pattern finds them and
        // passes over the finished messages.
        const QStringList left = QDir(MailCache::messageFolder(accountA)).entryList({"*.eml.*"}, QDir::Files);
        QCOMPARE(left, QStringList());
    }

    // A file is removed only if its name is a cache file's full name plus a dot and six
    // characters, it lies in the folder where that file belongs, and it is old enough. The rows
    // marked false each break one of these conditions. The accounts file set aside has a longer
    // ending and is kept, since it holds the user's data.
    void staleTemporaryFilesAreRemovedAtStart_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("old");
        QTest::addColumn<bool>("removed");
        const QString list = "lists/6B8F3C0E-2D41-4F7A-9C55-0E1D2A3B4C5D.json";
        const QString message = "messages/6B8F3C0E-2D41-4F7A-9C55-0E1D2A3B4C5D/SU5CT1g=-7-42.eml";
        QTest::newRow("a list's temporary file") << list + ".a1B2c3" << true << true;
        QTest::newRow("the accounts file's") << "accounts.json.Zz09aQ" << true << true;
        QTest::newRow("a message's") << message + ".QWErty" << true << true;
        QTest::newRow("one still being written") << list + ".a1B2c3" << false << false;
        QTest::newRow("the list itself") << list << true << false;
        QTest::newRow("five characters") << list + ".a1B2c" << true << false;
        QTest::newRow("seven characters") << list + ".a1B2c3d" << true << false;
        QTest::newRow("not a cache file's name") << "lists/notes.json.a1B2c3" << true << false;
        QTest::newRow("lower-case account") << "lists/6b8f3c0e-2d41-4f7a-9c55-0e1d2a3b4c5d.json.a1B2c3" << true << false;
        QTest::newRow("the accounts file aside") << "accounts.json.unreadable-1700000000000" << true << false;
        QTest::newRow("a list name in the messages folder") << "messages/6B8F3C0E-2D41-4F7A-9C55-0E1D2A3B4C5D/x.json.a1B2c3" << true << false;
        QTest::newRow("outside the cache's folders") << "other/accounts.json.a1B2c3" << true << false;
    }

    void staleTemporaryFilesAreRemovedAtStart()
    {
        QFETCH(QString, path);
        QFETCH(bool, old);
        QFETCH(bool, removed);
        const QString file = root() + QLatin1Char('/') + path;
        writeRaw(file, "{\"partial\":");
        const QDateTime now = QDateTime::currentDateTimeUtc();
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadWrite));
        // The file is dated two hours back while the limit below is one hour. Nothing may be
        // written after this, as a write would set the time to now again.
        QVERIFY(f.setFileTime(old ? now.addSecs(-7200) : now, QFileDevice::FileModificationTime));
        f.close();
        // The count covers the whole cache folder, so a stale file left by an earlier test would
        // make it too high.
        QCOMPARE(MailCache::removeStaleTemporaryFiles(now.addSecs(-3600)), removed ? 1 : 0);
        QCOMPARE(QFile::exists(file), !removed);
        // Some rows use the path of a real list, which is overwritten above and deleted here.
        // Later tests that need account A's list have to save it again.
        QFile::remove(file);
    }

    void failedWrites()
    {
        const QList<Account> before{account(accountA, "a@example.org")};
        QCOMPARE(MailCache::saveAccounts(before), std::nullopt);
        const QByteArray old = readAll(MailCache::accountsPath());
        // Root ignores folder rights, so block the writes with a file where a folder should be.
        const QString moved = dataHome() + "/moved";
        // The whole cache folder is moved away and a plain file takes its name, so each save below
        // fails because its parent is not a folder.
        QVERIFY(QDir().rename(root(), moved));
        writeRaw(root(), "not a folder");
        const auto error = MailCache::saveAccounts({account(accountB, "b@example.org")});
        QVERIFY(error.has_value());
        QVERIFY2(error->startsWith("The account list couldn't be saved"), qPrintable(*error));
        QVERIFY(!MailCache::saveSnapshot({}, accountB));
        QVERIFY(!MailCache::saveMessage("x", summary(MailboxKind::inbox, "INBOX", 1)));
        // The plain file has to go first, because a folder cannot be renamed over a file.
        QVERIFY(QFile::remove(root()));
        QVERIFY(QDir().rename(moved, root()));
        QCOMPARE(readAll(MailCache::accountsPath()), old);
    }

    void datesKeepMilliseconds_data()
    {
        QTest::addColumn<QDateTime>("date");
        QTest::newRow("fraction") << QDateTime::fromMSecsSinceEpoch(1700000000123, Qt::UTC);
        // One day and half a second before 1970. For negative times, cutting off and rounding down
        // give different results, so a fraction handled only for positive values shows up here.
        QTest::newRow("before 1970") << QDateTime::fromMSecsSinceEpoch(-86400500, Qt::UTC);
        QTest::newRow("distant past") << MessageSummary::distantPast();
    }
    void datesKeepMilliseconds()
    {
        QFETCH(QDateTime, date);
        MailCache::FolderSnapshot snapshot;
        MessageSummary s = summary(MailboxKind::inbox, "INBOX", 3);
        s.date = date;
        snapshot.messages[MailboxKind::inbox] = {s};
        QVERIFY(MailCache::saveSnapshot(snapshot, accountB));
        // value(0) yields a default summary when the list is empty, so a failed load does not read
        // past the end.
        QCOMPARE(MailCache::loadSnapshot(accountB).messages.value(MailboxKind::inbox).value(0).date, date);
    }

    // Two processes replacing the same files at once: every read sees a whole file.
    void twoProcessesLeaveWholeFiles()
    {
        // Both files must exist before the writers start, since the loop below treats a missing
        // file as a parse error.
        QVERIFY(MailCache::saveSnapshot(twoListSnapshot(), accountA));
        QVERIFY(!MailCache::saveAccounts({account(accountB, "b@example.org")}));
        QProcess writers[2];
        // A failed check returns from the test at once. The guard then stops both children, so
        // neither goes on writing into the folder the later clean-up deletes.
        auto stop = qScopeGuard([&writers] {
            for (auto &w : writers) {
                w.kill();
                w.waitForFinished();
            }
        });
        const QByteArray tags[2] = {"first", "second"};
        for (int i = 0; i < 2; ++i) {
            // The children inherit the private XDG_DATA_HOME that main() set, so they write to the
            // same files as this process. The added variable makes the same program run runWriter
            // instead of the tests.
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert("SOLVANE_CACHE_WRITER", QString::fromLatin1(tags[i]));
            writers[i].setProcessEnvironment(env);
            writers[i].start(QCoreApplication::applicationFilePath(), {});
        }
        QVERIFY(writers[0].waitForStarted() && writers[1].waitForStarted());
        int reads = 0;
        while (writers[0].state() != QProcess::NotRunning || writers[1].state() != QProcess::NotRunning) {
            const QByteArray accounts = readAll(MailCache::accountsPath());
            const QByteArray snapshot = readAll(MailCache::snapshotPath(accountA));
            QJsonParseError e1, e2;
            QJsonDocument::fromJson(accounts, &e1);
            QJsonDocument::fromJson(snapshot, &e2);
            QVERIFY2(e1.error == QJsonParseError::NoError, accounts.left(200).constData());
            QVERIFY2(e2.error == QJsonParseError::NoError, snapshot.left(200).constData());
            ++reads;
            // No event loop runs here, so these one-millisecond waits are also what lets state()
            // notice that a child has ended. Without them the loop would not finish.
            writers[0].waitForFinished(1);
            writers[1].waitForFinished(1);
        }
        for (auto &w : writers) {
            QCOMPARE(w.exitStatus(), QProcess::NormalExit);
            QCOMPARE(w.exitCode(), 0);
        }
        // If both writers had ended before the first pass, no read would have been checked while
        // they were writing.
        QVERIFY(reads > 0);
        const MailCache::AccountsFile last = MailCache::loadAccounts();
        QCOMPARE(last.accounts.size(), 20); // one writer's whole list, not a mix
        // No temporary file is left behind.
        QCOMPARE(QDir(root()).entryList(QDir::Files | QDir::Hidden).filter(".json.").size(), 0);
        const QString subject = MailCache::loadSnapshot(accountA).messages.value(MailboxKind::inbox).value(0).subject;
        QVERIFY(subject == "first" || subject == "second");
    }
};

int main(int argc, char *argv[])
{
    // Has to come before the folders are set up below, otherwise the child would get a data folder
    // of its own and never touch the parent's files.
    if (qEnvironmentVariableIsSet("SOLVANE_CACHE_WRITER")) {
        QCoreApplication app(argc, argv);
        return runWriter(qgetenv("SOLVANE_CACHE_WRITER"));
    }
    // Before anything reads the data location: this run's own folders, narrow umask off so the
    // rights checks see what the code sets, not what the umask would have removed anyway.
    ::umask(0);
    // Held by pointer so that it can be deleted after the last test but before main() returns; its
    // destructor removes the folder with everything the tests wrote.
    QTemporaryDir *home = new QTemporaryDir;
    qputenv("XDG_DATA_HOME", QFile::encodeName(home->path() + "/data"));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home->path() + "/config"));
    QCoreApplication app(argc, argv);
    MailCacheTest test;
    const int rc = QTest::qExec(&test, argc, argv);
    delete home;
    return rc;
}

#include "tst_MailCache.moc"
