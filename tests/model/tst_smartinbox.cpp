/*
 * Checks how solvane::categorize picks a pile for one message and how pile names convert to and
 * from their raw text. categorize_data() holds one message per row, and categorize() builds a
 * MessageSummary and the sender rules from it, then compares the raw name of the result. The rows
 * follow the numbered steps of the classifier. Many of them also carry values that a later step
 * would read differently, so they pin the order of the steps as well as their outcome.
 */
#include "model/MessageSummary.h"
#include "model/SmartInbox.h"

#include <QTest>

using namespace solvane;

namespace {

// Stands for a missing sender, because a QString column cannot hold an absent value. categorize()
// leaves summary.from unset when it meets this text.
const QString nobody = QStringLiteral("<none>");

// "key=pile;key=pile"
SenderRules rulesFrom(const QString &text)
{
    SenderRules rules;
    for (const QString &entry : text.split(u';', Qt::SkipEmptyParts)) {
        const QStringList parts = entry.split(u'=');
        // value() on the result insists on a known pile, so a misspelt name in a row throws
        // instead of quietly testing without that rule.
        rules.insert(parts.value(0), mailCategoryFromRaw(parts.value(1)).value());
    }
    return rules;
}

} // namespace

// Qt Test pairs each slot with the _data slot of the same name and runs it once per row.
class SmartInboxTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void categorize_data();
    void categorize();
    void rawValues_data();
    void rawValues();
};

void SmartInboxTest::categorize_data()
{
    // Every row must stream its values in this column order and with these types; Qt Test checks
    // the types only at run time.
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("subject");
    QTest::addColumn<bool>("flagged");
    QTest::addColumn<bool>("hasCode");
    QTest::addColumn<int>("bulk"); // -1: absent, as in old cache records
    QTest::addColumn<QString>("rules");
    QTest::addColumn<QString>("expected");

    // 1. No sender: updates, before anything else is looked at.
    QTest::newRow("no sender") << nobody << "Your code is 1234" << true << true << 0 << "" << "updates";

    // 3–4. Rules: address before domain, domain before everything the message says.
    QTest::newRow("address rule") << "Ann@Shop.Example" << "Hi" << false << false << 0
                                  << "ann@shop.example=social" << "social";
    // Both rules match here. The domain rule comes first in the text, so the address rule cannot
    // win merely by being listed earlier.
    QTest::newRow("address rule beats domain rule") << "ann@shop.example" << "Hi" << false << false << 0
                                                    << "@shop.example=promotions;ann@shop.example=updates" << "updates";
    QTest::newRow("domain rule") << "bob@shop.example" << "Hi" << false << false << 0
                                 << "@shop.example=promotions;ann@shop.example=updates" << "promotions";
    // Flag, code and subject would each give important, yet the rule decides. The capital in the
    // sender's domain shows that domain rules ignore case too.
    QTest::newRow("domain rule beats flag and code") << "bob@Shop.example" << "Your verification code" << true << true << 1
                                                     << "@shop.example=social" << "social";
    // A domain rule covers exactly its own domain: mail.shop.example is not caught by
    // @shop.example, so the message falls through to the last step.
    QTest::newRow("rule for a subdomain only") << "bob@mail.shop.example" << "Hi" << false << false << 0
                                               << "@shop.example=promotions" << "important";

    // 5–6. Flag, code and security wording beat the sender's kind.
    QTest::newRow("flagged social") << "notification@facebookmail.com" << "New friend" << true << false << 1 << "" << "important";
    QTest::newRow("code from a shop") << "noreply@shop.example" << "Big sale" << false << true << 1 << "" << "important";
    QTest::newRow("security phrase from social") << "security@linkedin.com" << "New sign-in to your account" << false << false << 1 << "" << "important";
    QTest::newRow("polish security phrase") << "noreply@bank.example" << "Twój KOD jednorazowy" << false << false << 1 << "" << "important";
    QTest::newRow("phrase with its trailing space") << "news@shop.example" << "Sign in to win" << false << false << 1 << "" << "important";
    // "sign in tomorrow" begins like the phrase in the row above, but an "m" stands where the
    // phrase has its space. Without a match, bulk mail ends in promotions.
    QTest::newRow("phrase needs its trailing space") << "news@shop.example" << "sign in tomorrow" << false << false << 1 << "" << "promotions";

    // 7. Social domains and their subdomains, not look-alikes.
    QTest::newRow("social") << "info@instagram.com" << "See what's new" << false << false << 1 << "" << "social";
    QTest::newRow("social subdomain") << "a@em.linkedin.com" << "Weekly" << false << false << 0 << "" << "social";
    // The text ends in linkedin.com, but no dot precedes it. A plain suffix test would wrongly
    // call this social.
    QTest::newRow("social look-alike") << "a@notlinkedin.com" << "Weekly" << false << false << 0 << "" << "important";
    QTest::newRow("short social domain") << "info@x.com" << "Trending" << false << false << 0 << "" << "social";
    // box.com ends in x.com, the same trap for a short name. The expected pile is updates because
    // info@ counts as an automated sender.
    QTest::newRow("ends like a short domain") << "info@box.com" << "Trending" << false << false << 0 << "" << "updates";

    // 8. Bulk mail: word lists, else promotions.
    QTest::newRow("bulk order") << "shop@store.example" << "Your order has shipped" << false << false << 1 << "" << "updates";
    QTest::newRow("bulk nothing") << "hello@store.example" << "Spring stories" << false << false << 1 << "" << "promotions";
    // "order" alone gives updates, as in the first bulk row, so this one fixes which word list is
    // tried first.
    QTest::newRow("promotion beats update") << "shop@store.example" << "Your order: 20% off next time" << false << false << 1 << "" << "promotions";
    QTest::newRow("capital SALE") << "shop@store.example" << "SUMMER SALE" << false << false << 1 << "" << "promotions";
    // The emoji takes two UTF-16 units, and neither it nor the capitals may hide the word "order".
    QTest::newRow("emoji subject") << "shop@store.example" << "\U0001F381 Your ORDER is ready" << false << false << 1 << "" << "updates";
    QTest::newRow("polish update") << "sklep@store.example" << "Twoja PRZESYŁKA jest w drodze" << false << false << 1 << "" << "updates";
    QTest::newRow("promotion address word") << "news@store.example" << "Spring stories" << false << false << 0 << "" << "promotions";
    // "Spring stories" matches no list and would leave bulk mail in promotions, so in this row and
    // the next two the address must decide.
    QTest::newRow("update address word") << "it-support@corp.example" << "Spring stories" << false << false << 1 << "" << "updates";
    // "billing" appears only once the dot is taken out of the address.
    QTest::newRow("stripped address") << "bill.ing@corp.example" << "Spring stories" << false << false << 1 << "" << "updates";
    QTest::newRow("sign-in provider notices") << "no-reply@accounts.idp.example" << "Spring stories" << false << false << 1 << "" << "updates";

    // 9. Automated senders: word lists, else updates.
    QTest::newRow("no-reply") << "no-reply@service.example" << "Hello there" << false << false << 0 << "" << "updates";
    QTest::newRow("do_not_reply") << "Do_Not_Reply@service.example" << "Hello there" << false << false << 0 << "" << "updates";
    QTest::newRow("automated word inside") << "shop-newsletter-eu@service.example" << "Hello there" << false << false << 0 << "" << "promotions";
    QTest::newRow("automated with sale") << "info@service.example" << "Winter sale" << false << false << 0 << "" << "promotions";
    QTest::newRow("bulk absent, automated") << "noreply@service.example" << "Hello" << false << false << -1 << "" << "updates";

    // 10. People.
    QTest::newRow("person with sale") << "ann@friends.example" << "Garage sale on Sunday" << false << false << 0 << "" << "important";
    // "sale" would mean promotions if an absent bulk mark were treated as true.
    QTest::newRow("bulk absent counts as not bulk") << "ann@friends.example" << "Garage sale" << false << false << -1 << "" << "important";
    QTest::newRow("address without @") << "notifications" << "Hello" << false << false << 0 << "" << "updates";
    QTest::newRow("address without @ is its own domain") << "Instagram.com" << "Hello" << false << false << 0 << "" << "social";
    // Taking the text after the last @ would give an empty domain here, and the social match would
    // be lost.
    QTest::newRow("trailing @ ignored for domain") << "ann@twitter.com@" << "Hello" << false << false << 0 << "" << "social";
}

void SmartInboxTest::categorize()
{
    QFETCH(QString, from);
    QFETCH(QString, subject);
    QFETCH(bool, flagged);
    QFETCH(bool, hasCode);
    QFETCH(int, bulk);
    QFETCH(QString, rules);
    QFETCH(QString, expected);

    MessageSummary summary;
    if (from != nobody)
        summary.from = MailAddress{QStringLiteral("Sender"), from};
    summary.subject = subject;
    summary.isFlagged = flagged;
    if (hasCode)
        summary.signInCode = QStringLiteral("123456");
    // Three states come out of the number: -1 leaves isBulk unset, 0 stores false and 1 stores
    // true.
    if (bulk >= 0)
        summary.isBulk = bulk == 1;
    // Fields the classifier must not read.
    summary.listUnsubscribe = QStringLiteral("<https://list.example/u>");
    summary.oneClickUnsubscribe = true;

    // The namespace must be spelled out, since the slot of the same name hides the free function
    // inside this class. Comparing raw text makes a failure show the pile names.
    QCOMPARE(rawValue(solvane::categorize(summary, rulesFrom(rules))), expected);
}

void SmartInboxTest::rawValues_data()
{
    QTest::addColumn<QString>("raw");
    QTest::addColumn<bool>("valid");
    QTest::newRow("important") << "important" << true;
    QTest::newRow("social") << "social" << true;
    // Raw names are matched exactly, unlike addresses and domains, where case is ignored.
    QTest::newRow("capital") << "Important" << false;
    QTest::newRow("retired pile") << "other" << false;
    QTest::newRow("empty") << "" << false;
}

void SmartInboxTest::rawValues()
{
    QFETCH(QString, raw);
    QFETCH(bool, valid);
    const auto category = mailCategoryFromRaw(raw);
    QCOMPARE(category.has_value(), valid);
    // Only a valid row has a value to convert back; it must return the very text it came from.
    if (category)
        QCOMPARE(rawValue(*category), raw);
    // Does not depend on the row. It pins both the set of piles and their order.
    QCOMPARE(allMailCategories(),
             (QList<MailCategory>{MailCategory::important, MailCategory::updates,
                                  MailCategory::promotions, MailCategory::social}));
}

// The tests need no application object, so none is created.
QTEST_APPLESS_MAIN(SmartInboxTest)
#include "tst_smartinbox.moc"
