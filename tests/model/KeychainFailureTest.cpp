// Passwords when the keyring cannot be used: built twice, against the locked test keyring
// (fixture "keyring") and against a session bus address where nothing listens.
#include "KeyringPeer.h"
#include "model/Keychain.h"

#include <QTest>

using namespace solvane;

// The account whose item keyring.sh put into the locked keyring.
static const QUuid lockedAccount(QStringLiteral("10C6ED00-0000-4000-8000-000000000001"));

class KeychainFailureTest : public QObject {
    Q_OBJECT

    static bool locked() { return qEnvironmentVariable("SOLVANE_KEYRING_MODE") == "locked"; }

private Q_SLOTS:
    void initTestCase()
    {
        if (locked()) {
            QVERIFY2(keyringpeer::use("locked"), "the keyring fixture is not running");
        } else {
            QTemporaryDir dir;
            qputenv("DBUS_SESSION_BUS_ADDRESS",
                    "unix:path=" + QFile::encodeName(dir.path()) + "/no-bus-here");
        }
    }

    // The existing item of a locked keyring reads as "locked", never as "no password".
    void readGivesTheDistinctError()
    {
        const Keychain::Read read =
            Keychain::readPassword(locked() ? lockedAccount : QUuid::createUuid());
        QCOMPARE(read.password, std::nullopt);
        QVERIFY(read.error.has_value());
        const auto expected =
            locked() ? KeychainError::Kind::locked : KeychainError::Kind::unavailable;
        QCOMPARE(read.error->kind, expected);
        QVERIFY(!read.error->description.isEmpty());
        QVERIFY(!read.error->description.contains("isn't in the keychain"));
    }

    // A save into a locked keyring fails before the old item is deleted.
    void saveFailsAndKeepsTheOldItem()
    {
        const QUuid id = locked() ? lockedAccount : QUuid::createUuid();
        const auto error = Keychain::savePassword("new secret", id);
        QVERIFY(error.has_value());
        QCOMPARE(error->kind,
                 locked() ? KeychainError::Kind::locked : KeychainError::Kind::unavailable);
        Keychain::deletePassword(id); // never fails, even here
        if (locked()) {
            const QString listed =
                keyringpeer::secretTool({"search", "--all", "service", "app.solvane.mac"});
            QVERIFY2(listed.contains("[/"), qPrintable(listed));
            QCOMPARE(Keychain::readPassword(id).error->kind, KeychainError::Kind::locked);
        }
    }

    void saveAndReadReportTheSameCondition()
    {
        const Keychain::Read read = Keychain::readPassword(lockedAccount);
        QVERIFY(read.error.has_value());
        const auto saved = Keychain::savePassword("x", QUuid::createUuid());
        QVERIFY(saved.has_value());
        QCOMPARE(saved->description, read.error->description);
    }
};

QTEST_GUILESS_MAIN(KeychainFailureTest)
#include "KeychainFailureTest.moc"
