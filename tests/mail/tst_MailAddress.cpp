/*
 * Checks how address headers become lists of MailAddress, how an address is shown, and how it goes
 * to JSON and back. The first two areas run from tables, the JSON slot from direct comparisons.
 * One distinction runs through all of it: a name that is absent and a name that is empty are
 * different values, though both are displayed by the email alone.
 */
#include "mail/MailAddress.h"

#include <QSet>
#include <QTest>

using namespace solvane;

// Makes the type usable in a test table's columns; a QList of it is then covered too. The macro
// must stand outside any namespace and before the first use.
Q_DECLARE_METATYPE(solvane::MailAddress)

namespace {

// Always sets the name, even to an empty string, while bare() leaves it unset; the expected values
// rely on that difference.
MailAddress named(const QString &name, const QString &email) { return {name, email}; }
MailAddress bare(const QString &email) { return {std::nullopt, email}; }

} // namespace

class TestMailAddress : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void parseList_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<MailAddress>>("expected");
        using L = QList<MailAddress>;
        QTest::newRow("empty") << "" << L{};
        QTest::newRow("blank") << " \t\r\n " << L{};
        // A group's label and its closing semicolon yield no address, so an empty group gives an
        // empty list.
        QTest::newRow("undisclosed group") << "undisclosed-recipients:;" << L{};
        QTest::newRow("group of two") << "Team: a@x.org, Bob <b@y.org>;"
                                      << L{bare("a@x.org"), named("Bob", "b@y.org")};
        // Inside quotes, commas, semicolons and brackets are plain text and split nothing.
        QTest::newRow("quoted specials") << "\"Doe, John; <boss>\" <john@x.org>"
                                         << L{named("Doe, John; <boss>", "john@x.org")};
        QTest::newRow("escaped quote") << "\"Say \\\"hi\\\", Al\" <al@x.org>, b@y.org"
                                       << L{named("Say \"hi\", Al", "al@x.org"), bare("b@y.org")};
        // Without a name before the address, the comment serves as the name, and its comma doesn't
        // split the list.
        QTest::newRow("comma in comment") << "al@x.org (Smith, Al), b@y.org"
                                          << L{named("Smith, Al", "al@x.org"), bare("b@y.org")};
        QTest::newRow("encoded name") << "=?UTF-8?B?WsO2ZQ==?= <zoe@x.org>" << L{named("Zöe", "zoe@x.org")};
        // The underscore decodes to a space, which leaves no name at all rather than an empty one.
        QTest::newRow("name empty after decoding") << "=?utf-8?q?_?= <z@x.org>" << L{bare("z@x.org")};
        // Brackets are enough to accept an address without "@"; the same word standing alone is
        // dropped.
        QTest::newRow("brackets without at") << "Local <postmaster>, postmaster"
                                             << L{named("Local", "postmaster")};
        QTest::newRow("comment kept untrimmed") << "a@x.org ( Al )" << L{named(" Al ", "a@x.org")};
        QTest::newRow("comment without at") << "nobody (Al)" << L{};
        QTest::newRow("colon inside brackets") << "Link <sip:a@x.org>" << L{named("Link", "sip:a@x.org")};
        QTest::newRow("semicolon separates") << "a@x.org; b@y.org" << L{bare("a@x.org"), bare("b@y.org")};
        // A bracket that never closes isn't treated as one, so the whole text becomes the email.
        QTest::newRow("unclosed bracket is bare") << "a@x.org <" << L{bare("a@x.org <")};
        // CR and LF each turn into a space, hence two spaces, and the NUL is dropped.
        QTest::newRow("line break in encoded name") << "=?utf-8?q?A=0D=0AB=00?= <a@x.org>"
                                                    << L{named("A  B", "a@x.org")};
    }
    void parseList()
    {
        QFETCH(QString, text);
        QFETCH(QList<MailAddress>, expected);
        QCOMPARE(parseAddressList(text), expected);
    }

    void display_data()
    {
        QTest::addColumn<MailAddress>("address");
        QTest::addColumn<QString>("shortName");
        QTest::addColumn<QString>("formatted");
        QTest::addColumn<QString>("initials");
        QTest::newRow("plain name") << named("Ada Lovelace", "ada@x.org") << "Ada" << "Ada Lovelace <ada@x.org>" << "AL";
        // With no name, the part before "@" stands in for it, and a dot splits it for the
        // initials; the next row does the same with an underscore.
        QTest::newRow("no name") << bare("john.smith@x.org") << "john.smith" << "john.smith@x.org" << "JS";
        QTest::newRow("empty name") << named("", "jo_ann@x.org") << "jo_ann" << "jo_ann@x.org" << "JA";
        // The short name is cut at the first space only, so the comma stays. The full form needs
        // quotes because of the comma, with the inner quotes escaped. Three words still give two
        // initials.
        QTest::newRow("comma name") << named("Doe, Jane \"JD\"", "j@x.org") << "Doe,"
                                    << "\"Doe, Jane \\\"JD\\\"\" <j@x.org>" << "DJ";
        // Spaces count as a name, so they are written out before the brackets, but they hold no
        // word to take an initial from.
        QTest::newRow("spaces only") << named("   ", "s@x.org") << "   " << "    <s@x.org>" << "";
        QTest::newRow("one word") << named("ćma", "c@x.org") << "ćma" << "ćma <c@x.org>" << "Ć";
        // The letter and its combining accent are two code units but one visible character; taking
        // just the first unit would lose the accent.
        QTest::newRow("grapheme initial") << named("e\u0301va x", "e@x.org") << "e\u0301va" << "e\u0301va x <e@x.org>"
                                          << "E\u0301X";
    }
    void display()
    {
        QFETCH(MailAddress, address);
        QTEST(address.shortName(), "shortName");
        QTEST(address.formatted(), "formatted");
        QTEST(address.initials(), "initials");
    }

    void json()
    {
        const MailAddress full = named("Ada", "ada@x.org");
        // The extra parentheses keep the commas inside the braces from being read as separate
        // macro arguments.
        QCOMPARE(full.toJson(), (QJsonObject{{"name", "Ada"}, {"email", "ada@x.org"}}));
        QVERIFY(!bare("a@x").toJson().contains("name"));
        QCOMPARE(MailAddress::fromJson(full.toJson()), full);
        QCOMPARE(MailAddress::fromJson(QJsonObject{{"email", "a@x"}}), bare("a@x"));
        QCOMPARE(MailAddress::fromJson(QJsonObject{{"name", "Ada"}}), std::nullopt);
        QCOMPARE(MailAddress::fromJson(QJsonObject{{"email", 3}}), std::nullopt);
        // A null name counts as absent, while the next line's number makes the whole object
        // invalid.
        QCOMPARE(MailAddress::fromJson(QJsonObject{{"email", "a@x"}, {"name", QJsonValue::Null}}), bare("a@x"));
        QCOMPARE(MailAddress::fromJson(QJsonObject{{"email", "a@x"}, {"name", 1}}), std::nullopt);
        // Keys are case-sensitive, so "Name" is ignored and its wrong type does no harm.
        QCOMPARE(MailAddress::fromJson(QJsonObject{{"email", "a@x"}, {"Name", 1}}), bare("a@x"));
        // An empty name is a different value from no name.
        QVERIFY(named("", "a@x") != bare("a@x"));
        // The hash must agree with equality: the two bare values collapse into one and the empty
        // name stays apart, so three entries give a set of two.
        QSet<MailAddress> set{named("", "a@x"), bare("a@x"), bare("a@x")};
        QCOMPARE(set.size(), 2);
    }
};

QTEST_APPLESS_MAIN(TestMailAddress)
#include "tst_MailAddress.moc"
