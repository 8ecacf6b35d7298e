/*
 * Checks decodeMailboxName against the modified UTF-7 that IMAP uses for mailbox names, one table
 * row per case, and expects a run that cannot be decoded to come back exactly as it was written.
 */
#include "mail/MailboxName.h"

#include <QtTest>

using namespace solvane;

class TestMailboxName : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void decode_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("decoded");
        QTest::newRow("CJK with comma")
            << "Mail/&U,BTFw-/&ZeVnLIqe-" << QString::fromUtf8("Mail/\u53F0\u5317/\u65E5\u672C\u8A9E");
        QTest::newRow("umlaut") << "Entw&APw-rfe" << QString::fromUtf8("Entwürfe");
        QTest::newRow("ampersand") << "A&-B" << "A&B";
        QTest::newRow("no dash after ampersand") << "Tom & Jerry" << "Tom & Jerry";
        QTest::newRow("invalid run kept, rest decoded") << "a&b c-&APw-" << QString::fromUtf8("a&b c-ü");
        QTest::newRow("bang is not base64") << "&AB!-x" << "&AB!-x";
        // Two base64 characters carry 12 bits, so this run yields one byte and no whole UTF-16
        // unit. The three in the next row yield D83D, a high surrogate with nothing after it. Both
        // stay as written.
        QTest::newRow("odd byte count") << "&AP-" << "&AP-";
        QTest::newRow("lone surrogate") << "&2D0-" << "&2D0-";
        QTest::newRow("surrogate pair") << "&2D3eAA-" << QString::fromUtf8("\U0001F600");
        QTest::newRow("non-ASCII in run") << QString::fromUtf8("&Aü-") << QString::fromUtf8("&Aü-");
        QTest::newRow("plain name unchanged") << QString::fromUtf8("Grüße/+,-") << QString::fromUtf8("Grüße/+,-");
    }
    void decode()
    {
        QFETCH(QString, name);
        QFETCH(QString, decoded);
        QCOMPARE(decodeMailboxName(name), decoded);
    }
};

QTEST_GUILESS_MAIN(TestMailboxName)
#include "tst_MailboxName.moc"
