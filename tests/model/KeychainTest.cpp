// Passwords against a real gnome-keyring (fixture "keyring", unlocked instance).
#include "KeyringPeer.h"
#include "model/Keychain.h"

#include <QRegularExpression>
#include <QTest>

#include <atomic>
#include <thread>
#include <vector>

using namespace solvane;

// Each test works under a fresh random UUID, so tests sharing the one keyring never see each
// other's items. They save through Keychain and then look at the result twice where it matters:
// through Keychain again, and from outside through secret-tool.
class KeychainTest : public QObject {
    Q_OBJECT

    // The items of one account as secret-tool lists them (label, secret and attributes).
    static QStringList itemsOf(const QUuid &id)
    {
        // With --all the search lists every match, which is what lets a caller notice a duplicate.
        // The helper merges both output channels, so item text and diagnostics arrive in one
        // string.
        const QString out = keyringpeer::secretTool(
            {"search", "--all", "service", "app.solvane.mac", "account", Keychain::accountText(id)});
        // A line starting with "[/" opens each item. MultilineOption lets ^ match at every line
        // start; without it only the very first item would be cut off.
        QStringList items = out.split(QRegularExpression(QStringLiteral("^\\[/"),
                                                         QRegularExpression::MultilineOption),
                                      Qt::SkipEmptyParts);
        // Pieces without a secret are other tool output, such as a message before the first item.
        // Dropping them makes "nothing found" an empty list.
        items.removeIf([](const QString &item) { return !item.contains("secret = "); });
        return items;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // When this check fails, Qt Test runs none of the test functions, so no password is
        // written to whatever keyring the session really uses.
        QVERIFY2(keyringpeer::use("unlocked"), "the keyring fixture is not running");
    }

    void saveReadReplaceDelete()
    {
        const QUuid id = QUuid::createUuid();
        QCOMPARE(Keychain::savePassword("first secret", id), std::nullopt);
        QCOMPARE(Keychain::readPassword(id).password, QString("first secret"));

        // Replacing leaves exactly one item, holding the second password, with our label.
        QCOMPARE(Keychain::savePassword("second secret", id), std::nullopt);
        const QStringList items = itemsOf(id);
        // A save that added instead of replacing would give 2 here, even though readPassword might
        // still return the new password.
        QCOMPARE(items.size(), 1);
        // The closing "\n" in these checks pins the end of each value, so "second secret" followed
        // by more text would not pass.
        QVERIFY(items[0].contains("label = Solvane account\n"));
        QVERIFY(items[0].contains("secret = second secret\n"));
        QVERIFY(items[0].contains("attribute.account = " + Keychain::accountText(id) + "\n"));
        QVERIFY(items[0].contains("attribute.service = app.solvane.mac\n"));
        const Keychain::Read read = Keychain::readPassword(id);
        QCOMPARE(read.password, QString("second secret"));
        QCOMPARE(read.error, std::nullopt);

        Keychain::deletePassword(id);
        // A missing item leaves both fields empty; a set error is kept for real failures, so
        // callers can tell the two apart.
        const Keychain::Read gone = Keychain::readPassword(id);
        QCOMPARE(gone.password, std::nullopt);
        QCOMPARE(gone.error, std::nullopt);
        QVERIFY(itemsOf(id).isEmpty());
    }

    void roundTrip_data()
    {
        QTest::addColumn<QString>("password");
        QTest::newRow("ascii") << QStringLiteral("correct horse battery staple");
        QTest::newRow("non-ascii") << QStringLiteral("zażółć gęślą jaźń ✓ 🔑");
        QTest::newRow("empty") << QString("");
        // Blanks at the start and a tab at the end show up any trimming on the way in or out.
        QTest::newRow("spaces and quotes") << QStringLiteral("  \"pass\" 'word'\t");
    }
    void roundTrip()
    {
        QFETCH(QString, password);
        const QUuid id = QUuid::createUuid();
        QCOMPARE(Keychain::savePassword(password, id), std::nullopt);
        const Keychain::Read read = Keychain::readPassword(id);
        QVERIFY(read.password.has_value()); // the empty password is not "no password"
        QCOMPARE(*read.password, password);
        // The whole output is compared, so an added newline or a re-encoded character in the
        // stored secret fails the row.
        QCOMPARE(keyringpeer::secretTool({"lookup", "service", "app.solvane.mac", "account",
                                          Keychain::accountText(id)}),
                 password);
        Keychain::deletePassword(id);
    }

    void neverSavedReadsAsNoItem()
    {
        const QUuid id = QUuid::createUuid();
        const Keychain::Read read = Keychain::readPassword(id);
        QCOMPARE(read.password, std::nullopt);
        QCOMPARE(read.error, std::nullopt);
        Keychain::deletePassword(id); // deleting nothing is no failure
    }

    // An item written by another program with only the two attributes is found: lookup does
    // not depend on the schema name, and the account text is the upper-case UUID.
    void findsItemStoredFromOutside()
    {
        const QUuid id = QUuid::createUuid();
        // The last argument goes to the tool's standard input, which "store" reads as the secret.
        // It has no newline, so none ends up in the password.
        keyringpeer::secretTool({"store", "--label=outside", "service", "app.solvane.mac",
                                 "account", Keychain::accountText(id)},
                                "from outside");
        QCOMPARE(Keychain::readPassword(id).password, QString("from outside"));
        QCOMPARE(Keychain::savePassword("ours", id), std::nullopt);
        // Saving must take over the outside item; a second one beside it would make later lookups
        // ambiguous.
        QCOMPARE(itemsOf(id).size(), 1);
        Keychain::deletePassword(id);
    }

    // Sessions read passwords on their own worker threads while the main thread saves.
    void readsFromSeveralThreads()
    {
        const QUuid id = QUuid::createUuid();
        QCOMPARE(Keychain::savePassword("threaded", id), std::nullopt);
        std::atomic<int> good{0};
        std::vector<std::thread> threads;
        // Workers only count matches, because a failing QCOMPARE returns from the function it
        // stands in. Four threads with ten reads each give 40. Nothing may return before the
        // joins: destroying a running std::thread ends the process, and the lambdas refer to
        // locals.
        for (int i = 0; i < 4; ++i)
            threads.emplace_back([&] {
                for (int n = 0; n < 10; ++n)
                    if (Keychain::readPassword(id).password == QString("threaded"))
                        ++good;
            });
        for (auto &t : threads)
            t.join();
        QCOMPARE(good.load(), 40);
        Keychain::deletePassword(id);
    }

    void accountsDoNotShareItems()
    {
        const QUuid a = QUuid::createUuid();
        const QUuid b = QUuid::createUuid();
        QCOMPARE(Keychain::savePassword("for a", a), std::nullopt);
        QCOMPARE(Keychain::savePassword("for b", b), std::nullopt);
        // Both items carry the same service attribute, so a delete that matched on service alone
        // would take b's item too.
        Keychain::deletePassword(a);
        QCOMPARE(Keychain::readPassword(a).password, std::nullopt);
        QCOMPARE(Keychain::readPassword(b).password, QString("for b"));
        Keychain::deletePassword(b);
    }
};

QTEST_GUILESS_MAIN(KeychainTest)
#include "KeychainTest.moc"
