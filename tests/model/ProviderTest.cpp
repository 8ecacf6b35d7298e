/*
 * Checks the fixed table of mail providers and the lookups built on it: the order and consistency
 * of its rows, finding a provider from an address, and choosing servers for that address. Expected
 * values are written out as literals, so a change to the table has to be repeated here on purpose.
 * The detect and servers tests take their cases from the _data function of the same name. No test
 * keeps state for another, so they can run in any order or alone.
 */
#include "model/Provider.h"

#include <QSet>
#include <QTest>

#include <thread>

using namespace solvane;

class ProviderTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void tableInIdentifierOrder()
    {
        const QStringList expected{"gmail", "icloud", "outlook", "yahoo", "zoho", "fastmail",
                                   "gmx", "onet", "wp", "interia", "o2", "other"};
        QCOMPARE(Provider::all().size(), 12);
        QStringList raw;
        for (const Provider &p : Provider::all())
            raw << rawValue(p.id);
        QCOMPARE(raw, expected);
        // Each id must lead back to its own row; a lookup by position would fail here as soon as
        // the enum and the table differ in order.
        for (Provider::ID id : allProviderIDs())
            QCOMPARE(Provider::preset(id).id, id);
    }

    // Row facts the rest of the system relies on, checked over the whole table.
    void rowsAreConsistent()
    {
        // One count per row, in table order: gmail has 2 domains, gmx 6 and other none. The loop
        // below indexes this list by row, so a new provider needs an entry here as well as in the
        // list of identifiers.
        const QList<int> domainCounts{2, 3, 4, 2, 4, 2, 6, 5, 1, 3, 3, 0};
        QSet<QString> seen;
        for (int i = 0; i < Provider::all().size(); ++i) {
            const Provider &p = Provider::all()[i];
            QCOMPARE(p.domains.size(), domainCounts[i]);
            QCOMPARE(p.imap.port, 993);
            QCOMPARE(p.imap.security, ConnectionSecurity::tls);
            for (const QString &d : p.domains) {
                QCOMPARE(d, d.toLower());
                QVERIFY2(!seen.contains(d), qPrintable(d)); // no domain in two rows
                seen.insert(d);
            }
            // Regional servers are keyed by domain. A key missing from the row's own domains would
            // describe an address the row does not claim.
            for (auto it = p.regionalServers.cbegin(); it != p.regionalServers.cend(); ++it)
                QVERIFY(p.domains.contains(it.key()));
            // Comparing the two conditions checks both directions: "other" has no host, and every
            // other row has one.
            QCOMPARE(p.imap.host.isEmpty(), p.id == Provider::ID::other);
            QVERIFY(!p.hint.isEmpty());
        }
        QCOMPARE(Provider::preset(Provider::ID::interia).imap.host,
                 Provider::preset(Provider::ID::interia).smtp.host);
        QVERIFY(Provider::preset(Provider::ID::outlook).comingSoon);
        QVERIFY(Provider::preset(Provider::ID::icloud).triesLocalPart);
        QVERIFY(Provider::preset(Provider::ID::gmail).savesSentMail);
        QVERIFY(Provider::preset(Provider::ID::zoho).hint.contains("imap.zoho.eu (Server settings)."));
    }

    void detect_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("provider"); // empty: none
        QTest::newRow("gmail upper case") << "ANA@GMAIL.COM" << "gmail";
        QTest::newRow("googlemail") << "a@googlemail.com" << "gmail";
        QTest::newRow("me.com") << "a@me.com" << "icloud";
        // Read this with the last row: poczta.onet.pl is found but mail.gmail.com is not, so a
        // plain suffix match would be wrong.
        QTest::newRow("onet subdomain") << "a@poczta.onet.pl" << "onet";
        QTest::newRow("unknown domain") << "a@example.org" << "";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("only @") << "@" << "";
        // Text without "@" is taken as the domain itself.
        QTest::newRow("bare domain") << "wp.pl" << "wp";
        QTest::newRow("two @ takes last") << "a@gmail.com@wp.pl" << "wp";
        QTest::newRow("subdomain is not the domain") << "a@mail.gmail.com" << "";
    }
    void detect()
    {
        QFETCH(QString, email);
        QFETCH(QString, provider);
        const auto found = Provider::detect(email);
        // No match turns into a null QString, which compares equal to the "" in the table.
        QCOMPARE(found ? rawValue(found->id) : QString(), provider);
    }

    void servers_data()
    {
        // The id travels as an int and is cast back to Provider::ID in the test.
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("imapHost");
        QTest::addColumn<QString>("smtpHost");
        QTest::addColumn<int>("smtpPort");
        QTest::addColumn<bool>("smtpStartTLS");
        // The capitals check that the regional choice ignores case: ZOHO.EU still gets the .eu
        // hosts, while zoho.com gets the .com ones.
        QTest::newRow("zoho eu") << int(Provider::ID::zoho) << "a@ZOHO.EU" << "imap.zoho.eu"
                                 << "smtp.zoho.eu" << 465 << false;
        QTest::newRow("zoho com") << int(Provider::ID::zoho) << "a@zoho.com" << "imap.zoho.com"
                                  << "smtp.zoho.com" << 465 << false;
        QTest::newRow("gmx international") << int(Provider::ID::gmx) << "a@gmx.com"
                                           << "imap.gmx.com" << "mail.gmx.com" << 587 << true;
        QTest::newRow("gmx de") << int(Provider::ID::gmx) << "a@gmx.de" << "imap.gmx.net"
                                << "mail.gmx.net" << 587 << true;
        // With no preset host and no address the hosts stay empty, but port 465 with TLS is still
        // filled in.
        QTest::newRow("other, empty address") << int(Provider::ID::other) << "" << "" << ""
                                              << 465 << false;
    }
    void servers()
    {
        QFETCH(int, id);
        QFETCH(QString, email);
        const Provider::Servers s = Provider::preset(Provider::ID(id)).servers(email);
        QFETCH(QString, imapHost);
        QFETCH(QString, smtpHost);
        QFETCH(int, smtpPort);
        QFETCH(bool, smtpStartTLS);
        QCOMPARE(s.imap.host, imapHost);
        QCOMPARE(s.imap.port, 993);
        QCOMPARE(s.imap.security, ConnectionSecurity::tls);
        QCOMPARE(s.smtp.host, smtpHost);
        QCOMPARE(s.smtp.port, smtpPort);
        QCOMPARE(s.smtp.security,
                 smtpStartTLS ? ConnectionSecurity::startTLS : ConnectionSecurity::tls);
    }

    void rawValues()
    {
        QCOMPARE(providerIDFromRaw("gmail"), Provider::ID::gmail);
        // Raw values match exactly, unlike domains, so "Gmail" is not an id.
        QCOMPARE(providerIDFromRaw("Gmail"), std::nullopt);
        QCOMPARE(providerIDFromRaw(""), std::nullopt);
        Provider changed = Provider::preset(Provider::ID::wp);
        changed.name = "Changed";
        QCOMPARE(changed, Provider::preset(Provider::ID::wp)); // identity is the id
        // Equal objects must hash alike or QSet and QHash break, so the hash has to ignore the
        // changed name too.
        QCOMPARE(qHash(changed), qHash(Provider::preset(Provider::ID::wp)));
    }

    void tableBuiltOnceAcrossThreads()
    {
        // Every thread writes only its own slot and the slots are read after the joins, so no lock
        // is needed.
        const Provider *addresses[4] = {};
        std::thread threads[4];
        for (int i = 0; i < 4; ++i)
            threads[i] = std::thread([&addresses, i] { addresses[i] = &Provider::all().first(); });
        for (auto &t : threads)
            t.join();
        // Equal addresses show that all threads got the same table, not equal copies of it.
        for (const Provider *a : addresses)
            QCOMPARE(a, &Provider::all().first());
    }
};

QTEST_GUILESS_MAIN(ProviderTest)
#include "ProviderTest.moc"
