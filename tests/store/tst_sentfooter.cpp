/*
 * Runs plain text bodies through SentFooter::append and compares the whole result, one table row
 * per body. The last test feeds an appended body to signatureInsertionIndex, so both functions
 * must agree on what the footer block looks like.
 */
#include "store/SentFooter.h"

#include "mail/MessageWriter.h"

#include <QTest>

using namespace solvane;

class SentFooterTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void append_data();
    void append();
    void handSignatureGoesAboveTheFooter();
};

void SentFooterTest::append_data()
{
    // Taken from SentFooter itself, so the rows fix only the line breaks and the delimiter around
    // it, not its wording.
    const QString f = SentFooter::line();
    QTest::addColumn<QString>("body");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QString>("expected");
    QTest::newRow("off") << "Hi\n" << false << "Hi\n";
    QTest::newRow("one line ending in LF") << "Hi\n" << true << QStringLiteral("Hi\n\n\n--\n") + f;
    QTest::newRow("empty body") << "" << true << QStringLiteral("\n\n--\n") + f;
    QTest::newRow("text signature below the text")
        << "Hi\n-- \nMaja" << true << QStringLiteral("Hi\n-- \nMaja\n\n") + f;
    QTest::newRow("body opens with a signature") << "-- \nMaja" << true << QStringLiteral("-- \nMaja\n\n") + f;
    // Near misses of the delimiter get a footer block of their own.
    QTest::newRow("dashes without space") << "Hi\n--\nMaja" << true << QStringLiteral("Hi\n--\nMaja\n\n--\n") + f;
    QTest::newRow("delimiter with CR LF") << "Hi\r\n-- \r\nMaja" << true
                                          << QStringLiteral("Hi\r\n-- \r\nMaja\n\n--\n") + f;
    // No line break follows the delimiter here, so it does not count as a signature.
    QTest::newRow("delimiter at the very end") << "Hi\n-- " << true << QStringLiteral("Hi\n-- \n\n--\n") + f;
}

void SentFooterTest::append()
{
    QFETCH(QString, body);
    QFETCH(bool, enabled);
    QFETCH(QString, expected);
    QCOMPARE(SentFooter::append(body, enabled), expected);
}

void SentFooterTest::handSignatureGoesAboveTheFooter()
{
    const QString body = SentFooter::append(QStringLiteral("Hello there\n"), true);
    // The 11 letters and the body's own line break fill 0 to 11, so the block starts at 12.
    QCOMPARE(signatureInsertionIndex(body), body.indexOf(QLatin1String("\n\n--\n")));
}

QTEST_GUILESS_MAIN(SentFooterTest)
#include "tst_sentfooter.moc"
