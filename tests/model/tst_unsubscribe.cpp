/*
 * Checks how a List-Unsubscribe header becomes an UnsubscribeMethod and how Subscription::group
 * gathers messages into one entry per sender. The header tests are rows of text, with describe()
 * flattening the result into one comparable string. The grouping tests build their mail with
 * listMail(), whose minutes argument sets the age of each message, and then check the merged
 * fields, the choice of method, the ranking and the messages left out.
 */
#include "model/Subscription.h"
#include "model/UnsubscribeMethod.h"

#include <QTest>

using namespace solvane;

namespace {

// Stands for a header that is not there. The empty string cannot serve, because a header present
// with an empty value has a row of its own.
const QString absent = QStringLiteral("<absent>");

// Writes all three targets in a fixed order and leaves a missing one blank after its "=".
// "nothing" is kept for an absent method, so it cannot be confused with a method whose targets are
// blank.
QString describe(const std::optional<UnsubscribeMethod> &method)
{
    if (!method)
        return QStringLiteral("nothing");
    QStringList parts;
    // The parentheses are needed because + binds tighter than ?: and would otherwise become part
    // of the condition.
    parts << QStringLiteral("oneClick=") + (method->oneClickURL ? method->oneClickURL->toString() : QString());
    parts << QStringLiteral("mailto=")
                 + (method->mailto ? method->mailto->address + u'|' + method->mailto->subject + u'|' + method->mailto->body
                                   : QString());
    parts << QStringLiteral("web=") + (method->webURL ? method->webURL->toString() : QString());
    return parts.join(u' ');
}

const QUuid accountA = QUuid::fromString(u"{6f1c2d3e-0000-4000-8000-00000000000a}");
const QUuid accountB = QUuid::fromString(u"{6f1c2d3e-0000-4000-8000-00000000000b}");

// The defaults make a list message of account A; tests pass a header or account only where it
// matters.
MessageSummary listMail(const QString &from, qint64 minutes, bool seen,
                        const std::optional<QString> &header = QStringLiteral("<https://list.example/u>"),
                        const QUuid &account = accountA)
{
    // Counts up across all tests in the process, so no two messages share a uid even when sender,
    // date and header are equal.
    static quint32 uid = 0;
    MessageSummary s;
    s.accountID = account;
    s.folder = QStringLiteral("INBOX");
    s.uid = ++uid;
    s.from = MailAddress{std::nullopt, from};
    // A larger number of minutes means a newer message: 30 gives 1700001800. The fixed start and
    // UTC keep results independent of the clock and time zone.
    s.date = QDateTime::fromSecsSinceEpoch(1700000000 + minutes * 60, Qt::UTC);
    s.isSeen = seen;
    s.listUnsubscribe = header;
    // Without the one-click mark the method has no oneClick target, which is why the grouping
    // tests expect that part blank.
    s.oneClickUnsubscribe = false;
    return s;
}

} // namespace

// Rows are used only for the header; the other slots each build their own mail.
class UnsubscribeTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsHeader_data();
    void readsHeader();
    void groupsBySender();
    void newerMessageMethod();
    void ranks();
    void skipsNonListMail();
};

void UnsubscribeTest::readsHeader_data()
{
    QTest::addColumn<QString>("header");
    QTest::addColumn<bool>("oneClick");
    QTest::addColumn<QString>("expected");

    QTest::newRow("absent") << absent << true << "nothing";
    QTest::newRow("https with one-click") << "<https://list.example/u?id=7>" << true
        << "oneClick=https://list.example/u?id=7 mailto= web=https://list.example/u?id=7";
    QTest::newRow("https without one-click") << "<https://list.example/u?id=7>" << false
        << "oneClick= mailto= web=https://list.example/u?id=7";
    // The first web address is taken even though an https one follows. Being plain http, it cannot
    // serve for one-click, and the second address is not used in its place.
    QTest::newRow("http then https, one-click") << "<http://list.example/a>, <https://list.example/b>" << true
        << "oneClick= mailto= web=http://list.example/a";
    // Percent escapes are decoded: %20 becomes a space and %21 an exclamation mark.
    QTest::newRow("mailto with query") << "<mailto:leave@list.example?subject=Remove%20me&body=Bye%21>" << false
        << "oneClick= mailto=leave@list.example|Remove me|Bye! web=";
    QTest::newRow("mailto defaults") << "<mailto:leave@list.example>" << false
        << "oneClick= mailto=leave@list.example|unsubscribe|unsubscribe web=";
    // A blank subject falls back to the default word, while BODY is recognised despite its
    // capitals.
    QTest::newRow("empty subject counts as missing") << "<mailto:leave@list.example?subject=&BODY=x>" << false
        << "oneClick= mailto=leave@list.example|unsubscribe|x web=";
    QTest::newRow("first subject item wins") << "<mailto:leave@list.example?Subject=one&subject=two>" << false
        << "oneClick= mailto=leave@list.example|one|unsubscribe web=";
    QTest::newRow("mailto and https") << "<mailto:leave@list.example>, <https://list.example/u>" << true
        << "oneClick=https://list.example/u mailto=leave@list.example|unsubscribe|unsubscribe web=https://list.example/u";
    QTest::newRow("second mailto ignored") << "<mailto:a@list.example>,<mailto:b@list.example>" << false
        << "oneClick= mailto=a@list.example|unsubscribe|unsubscribe web=";
    // An address without @ is passed over and does not use up the place of the first mailto.
    QTest::newRow("mailto without @ then another") << "<mailto:leave>,<mailto:b@list.example>" << false
        << "oneClick= mailto=b@list.example|unsubscribe|unsubscribe web=";
    QTest::newRow("only a mailto without @") << "<mailto:leave.list.example>" << true << "nothing";
    // One complete bracket pair is enough to make brackets the rule, so the bare https address in
    // front is ignored.
    QTest::newRow("brackets around some targets") << "https://bare.example/u, <mailto:leave@list.example>" << true
        << "oneClick= mailto=leave@list.example|unsubscribe|unsubscribe web=";
    // With no complete pair the text is split at commas and trimmed instead. The web target is
    // a.example because it comes first.
    QTest::newRow("no complete bracket pair") << " https://a.example/u , mailto:leave@list.example, <https://b.example" << true
        << "oneClick=https://a.example/u mailto=leave@list.example|unsubscribe|unsubscribe web=https://a.example/u";
    QTest::newRow("unknown schemes only") << "<leave@list.example>, <ftp://list.example/u>" << true << "nothing";
    // Schemes match in any case. QUrl lower-cases the host but keeps the path, and the mail
    // address stays as written.
    QTest::newRow("upper-case prefixes") << "<MAILTO:Leave@List.Example>, <HTTPS://List.Example/U/AbC>" << true
        << "oneClick=https://list.example/U/AbC mailto=Leave@List.Example|unsubscribe|unsubscribe web=https://list.example/U/AbC";
    QTest::newRow("folded header line") << "<https://list.example/u>,\r\n <mailto:leave@list.example>" << false
        << "oneClick= mailto=leave@list.example|unsubscribe|unsubscribe web=https://list.example/u";
    // A space in the host makes the URL invalid, so the search moves on to the next target.
    QTest::newRow("unparsable url then a good one") << "<https://bad host.example/u>, <https://list.example/u>" << false
        << "oneClick= mailto= web=https://list.example/u";
    QTest::newRow("empty value") << "" << true << "nothing";
}

void UnsubscribeTest::readsHeader()
{
    QFETCH(QString, header);
    QFETCH(bool, oneClick);
    QFETCH(QString, expected);
    // Turns the marker back into a header that is absent; "" stays a present, empty value.
    const std::optional<QString> value = header == absent ? std::nullopt : std::optional<QString>(header);
    QCOMPARE(describe(UnsubscribeMethod::fromHeader(value, oneClick)), expected);
}

void UnsubscribeTest::groupsBySender()
{
    // Newest first, as the store passes them; letter case differs between messages.
    const QList<MessageSummary> mail{
        listMail(QStringLiteral("News@Shop.Example"), 30, true, QStringLiteral("<https://shop.example/u>"), accountB),
        listMail(QStringLiteral("news@shop.example"), 20, false, QStringLiteral("<https://shop.example/u>"), accountA),
        listMail(QStringLiteral("NEWS@shop.example"), 10, true, QStringLiteral("<https://shop.example/u>"), accountB),
    };
    // Three spellings over two accounts must collapse into one group, so the key ignores case and
    // account.
    const QList<Subscription> groups = Subscription::group(mail);
    QCOMPARE(groups.size(), 1);
    const Subscription &s = groups.first();
    QCOMPARE(s.email, QStringLiteral("news@shop.example"));
    // email is the lower-cased key, whereas address keeps the spelling of the newest message.
    QCOMPARE(s.address.email, QStringLiteral("News@Shop.Example"));
    QCOMPARE(s.count, 3);
    // Counts the seen messages, here those at minutes 30 and 10.
    QCOMPARE(s.opened, 2);
    QCOMPARE(s.latest, mail[0].date);
    QCOMPARE(s.newest, mail[0]);
    // Each account appears once, in the order first met: B, A, B gives B, A.
    QCOMPARE(s.accountIDs, (QList<QUuid>{accountB, accountA}));
}

void UnsubscribeTest::newerMessageMethod()
{
    // Given oldest first, so every later message is newer and gets its say on the method.
    const QString sender = QStringLiteral("letters@paper.example");
    // value(0) returns a default Subscription when no group was formed, so the comparison fails
    // normally instead of indexing an empty list.
    const auto methodOf = [&](const QList<MessageSummary> &mail) {
        return describe(Subscription::group(mail).value(0).method);
    };
    // The newer header has only an ftp target and yields no method, so the older usable one must
    // survive.
    QCOMPARE(methodOf({listMail(sender, 1, false, QStringLiteral("<https://paper.example/old>")),
                       listMail(sender, 2, false, QStringLiteral("<ftp://paper.example/x>"))}),
             QStringLiteral("oneClick= mailto= web=https://paper.example/old"));
    QCOMPARE(methodOf({listMail(sender, 1, false, QStringLiteral("<https://paper.example/old>")),
                       listMail(sender, 2, false, QStringLiteral("<https://paper.example/new>"))}),
             QStringLiteral("oneClick= mailto= web=https://paper.example/new"));
    // An older message never replaces the newest one's method, nor its address.
    const QList<Subscription> groups = Subscription::group(
        {listMail(QStringLiteral("Letters@paper.example"), 5, false, QStringLiteral("<https://paper.example/new>")),
         listMail(sender, 2, false, QStringLiteral("<https://paper.example/old>"))});
    // Here the newest message comes first, at minute 5, and the one at minute 2 follows.
    QCOMPARE(describe(groups.value(0).method), QStringLiteral("oneClick= mailto= web=https://paper.example/new"));
    QCOMPARE(groups.value(0).address.email, QStringLiteral("Letters@paper.example"));
}

// The order is by share of unread mail, then by count, then by date. The shares are 10 of 10, 1 of
// 1, 1 of 1, 1 of 2 and 0 of 1.
void UnsubscribeTest::ranks()
{
    QList<MessageSummary> mail;
    for (int i = 0; i < 10; ++i)
        mail << listMail(QStringLiteral("ten@unread.example"), i, false);
    // At minute 100 this is the newest of all, yet it ranks below the ten messages that end at
    // minute 9: count outweighs date.
    mail << listMail(QStringLiteral("one@unread.example"), 100, false);
    mail << listMail(QStringLiteral("half@read.example"), 50, true) << listMail(QStringLiteral("half@read.example"), 40, false);
    // Newer than half@read but fully read, so it comes last.
    mail << listMail(QStringLiteral("all@read.example"), 60, true);
    // Same rate and count as one@unread: the more recent comes first.
    mail << listMail(QStringLiteral("older@unread.example"), 5, false);

    QStringList order;
    for (const Subscription &s : Subscription::group(mail))
        order << s.email;
    QCOMPARE(order, (QStringList{QStringLiteral("ten@unread.example"), QStringLiteral("one@unread.example"),
                                 QStringLiteral("older@unread.example"), QStringLiteral("half@read.example"),
                                 QStringLiteral("all@read.example")}));
}

void UnsubscribeTest::skipsNonListMail()
{
    // Has a valid header, so the missing sender is the only reason to leave it out.
    MessageSummary noSender = listMail(QStringLiteral("x@list.example"), 1, false);
    noSender.from.reset();
    const QList<MessageSummary> mail{
        listMail(QStringLiteral("person@home.example"), 1, false, std::nullopt),
        listMail(QStringLiteral("list.example"), 1, false),
        noSender,
    };
    // One message lacks the header, one has an address without @ and one has no sender; none may
    // form a group.
    QVERIFY(Subscription::group(mail).isEmpty());
}

QTEST_APPLESS_MAIN(UnsubscribeTest)
#include "tst_unsubscribe.moc"
