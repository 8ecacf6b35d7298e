// The local search's "contains": case and diacritics ignored, in the user's locale, whichever
// of its paths (plain ASCII, letters that decompose, the collator) answers.
#include "app/TextMatcher.h"

#include <QLocale>
#include <QTest>

using namespace solvane;

class TestTextMatcher : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void contains_data()
    {
        QTest::addColumn<QString>("needle");
        QTest::addColumn<QString>("haystack");
        QTest::addColumn<bool>("found");
        QTest::newRow("ASCII, other case") << "LUNCH" << "Team lunch" << true;
        QTest::newRow("ASCII miss") << "dinner" << "Team lunch" << false;
        QTest::newRow("plain letters in accented text") << "creme brulee" << "Crème brûlée" << true;
        QTest::newRow("accented needle in plain text") << "zoë" << "Zoe Smith" << true;
        QTest::newRow("a letter that does not decompose") << "lodz" << "Łódź office" << true;
        QTest::newRow("non-Latin script, other case") << "ΑΘΗΝΑ" << "Trip to Αθήνα" << true;
        QTest::newRow("miss in accented text") << "angstrom" << "Zoë Ångstrüm" << false;
        QTest::newRow("empty needle finds nothing") << "" << "anything" << false;
        QTest::newRow("empty text holds nothing") << "a" << "" << false;
        QTest::newRow("punctuation counts") << "a-b" << "a b" << false;
    }
    void contains()
    {
        QFETCH(QString, needle);
        QFETCH(QString, haystack);
        QFETCH(bool, found);
        const TextMatcher matcher(needle);
        QCOMPARE(matcher.contains(haystack), found);
        QCOMPARE(matcher.contains(haystack), found); // the reused search gives the same answer
    }

    // Danish collation treats "aa" as one letter (å): a plain-ASCII shortcut would be wrong there.
    void localeTailoringIsHonoured()
    {
        QLocale::setDefault(QLocale(QLocale::Danish, QLocale::Denmark));
        QVERIFY(TextMatcher(QStringLiteral("å")).contains(QStringLiteral("Aalborg")));
        QVERIFY(!TextMatcher(QStringLiteral("a")).contains(QStringLiteral("Aalborg")));
        QVERIFY(TextMatcher(QStringLiteral("lunch")).contains(QStringLiteral("Team LUNCH")));
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }
};

QTEST_GUILESS_MAIN(TestTextMatcher)
#include "tst_TextMatcher.moc"
