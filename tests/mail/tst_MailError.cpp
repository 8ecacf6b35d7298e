/*
 * Checks the texts of MailError and the way mapTransportError sorts failures of the connection.
 * Descriptions are built through the factory functions and compared both as a QString and through
 * what(). The mapping tests wrap an error in an exception_ptr, pass it through the function and
 * rethrow the result, so that the type caught shows which way it went: some platform errors stay
 * as they are, others become MailError::closed, and a MailError passes through unchanged.
 */
#include "mail/MailError.h"
#include "platform/PlatformError.h"

#include <QtTest>

using namespace solvane;

class TestMailError : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void descriptions_data()
    {
        // The kind travels as an int, which Qt Test can store without registering the enum, and is
        // cast back in the test.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("detail");
        QTest::addColumn<QString>("text");
        using K = MailError::Kind;
        QTest::newRow("authentication with detail") << int(K::authentication) << "Invalid credentials"
            << "The server didn't accept the email or password. Invalid credentials";
        // Spaces and tabs at the end of the detail are cut before it joins the fixed sentence.
        QTest::newRow("authentication detail trailing spaces") << int(K::authentication) << "Nope \t "
            << "The server didn't accept the email or password. Nope";
        // With no detail the sentence ends at its full stop, with no space left behind it.
        QTest::newRow("authentication empty") << int(K::authentication) << ""
            << "The server didn't accept the email or password.";
        // A server's own message is passed on untouched, spaces at both ends included.
        QTest::newRow("server unchanged") << int(K::server) << "  Mailbox full " << "  Mailbox full ";
        QTest::newRow("unexpected") << int(K::unexpected) << "* BYE Too many connections"
            << "Unexpected answer from the server: * BYE Too many connections";
        QTest::newRow("missingFolder") << int(K::missingFolder) << "Archive" << "This account has no Archive folder.";
        QTest::newRow("closed") << int(K::closed) << "" << "The connection to the mail server was closed.";
        QTest::newRow("missingPassword") << int(K::missingPassword) << ""
            << "The password for this account isn't in the keychain any more.";
    }
    void descriptions()
    {
        QFETCH(int, kind);
        QFETCH(QString, detail);
        QFETCH(QString, text);
        // Only a starting value; the switch then assigns through the factory that belongs to the
        // row's kind.
        MailError e = MailError::closed();
        switch (MailError::Kind(kind)) {
        case MailError::Kind::authentication: e = MailError::authentication(detail); break;
        case MailError::Kind::server: e = MailError::server(detail); break;
        case MailError::Kind::unexpected: e = MailError::unexpected(detail); break;
        case MailError::Kind::missingFolder: e = MailError::missingFolder(detail); break;
        case MailError::Kind::closed: e = MailError::closed(); break;
        case MailError::Kind::missingPassword: e = MailError::missingPassword(); break;
        }
        QCOMPARE(e.errorDescription(), text);
        // Code that catches a plain std::exception sees the same text, encoded as UTF-8.
        QCOMPARE(QString::fromUtf8(e.what()), text);
    }

    void mapping_data()
    {
        QTest::addColumn<int>("domain");
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("kept");
        using D = PlatformError::Domain;
        for (int code : {-1009, -1006, -1004, -1003, -1001, -1200, -1201, -1202, -1204})
            QTest::newRow(qPrintable(QStringLiteral("kept %1").arg(code))) << int(D::network) << code << true;
        // The kept codes are single values and not a range: -1203 lies between -1202 and -1204,
        // which are kept, and still becomes closed.
        QTest::newRow("unknown root") << int(D::network) << -1203 << false;
        QTest::newRow("connection lost") << int(D::network) << -1005 << false;
        QTest::newRow("other network code") << int(D::network) << -1100 << false;
        QTest::newRow("posix reset") << int(D::posix) << 104 << false;
        // A kept code is kept in the posix domain as well, whereas 104 in the row above becomes
        // closed.
        QTest::newRow("posix kept code") << int(D::posix) << -1001 << true;
        // An error from the other domain stays as it is, though 7 is not among the codes listed
        // above.
        QTest::newRow("foreign domain") << int(D::other) << 7 << true;
    }
    void mapping()
    {
        QFETCH(int, domain);
        QFETCH(int, code);
        QFETCH(bool, kept);
        const PlatformError original(PlatformError::Domain(domain), code, QStringLiteral("x"));
        const std::exception_ptr out = mapTransportError(std::make_exception_ptr(original));
        try {
            // Always throws, so exactly one of the handlers runs for the two expected types;
            // anything else leaves the slot and fails the test.
            std::rethrow_exception(out);
        } catch (const PlatformError &e) {
            // The row must have asked for this outcome, and the error must come back equal to the
            // one put in.
            QVERIFY(kept);
            QCOMPARE(e, original);
        } catch (const MailError &e) {
            QVERIFY(!kept);
            QCOMPARE(e.kind, MailError::Kind::closed);
        }
    }

    void mailErrorPassesThrough()
    {
        const auto out = mapTransportError(std::make_exception_ptr(MailError::server(QStringLiteral("no"))));
        try {
            std::rethrow_exception(out);
        } catch (const MailError &e) {
            // An error that is already a MailError keeps its kind and detail and isn't turned into
            // closed.
            QCOMPARE(e, MailError::server(QStringLiteral("no")));
        }
    }

};

// Runs the slots with a QCoreApplication but without any GUI. The moc file is included below
// because the Q_OBJECT class lives in this source file and not in a header.
QTEST_GUILESS_MAIN(TestMailError)
#include "tst_MailError.moc"
