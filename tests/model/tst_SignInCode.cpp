/*
 * Checks how a sign-in code is found in a message's subject and body, and how a found code is
 * spaced for display. The first table holds realistic texts, including numbers that must not be
 * taken for codes. The second measures how far a number may stand from its keyword, and the third
 * where a long body is cut. The tables work on return values alone and share no state, so rows can
 * be added or reordered freely.
 */
#include "model/SmartInbox.h"

#include <QTest>

using namespace solvane;

class SignInCodeTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void extracts_data();
    void extracts();
    void distanceLimits_data();
    void distanceLimits();
    void bodyIsCutAtCharacters_data();
    void bodyIsCutAtCharacters();
    void displayCode_data();
    void displayCode();
};

namespace {
// Marks rows that call extractSignInCode() with the subject alone, which an empty string could not
// do without being confused with an empty body.
const QString noBody = QStringLiteral("<none>");
}

void SignInCodeTest::extracts_data()
{
    QTest::addColumn<QString>("subject");
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("expected"); // empty: no code

    // Subjects as services send them.
    QTest::newRow("english verification code") << "Your verification code is 482913" << noBody << "482913";
    QTest::newRow("code first") << "482913 is your Acme sign-in code" << noBody << "482913";
    // The separator is dropped from the result: 123-456 comes back as 123456, and a prefix such as
    // G- is dropped as well.
    QTest::newRow("split by hyphen") << "Your code: 123-456" << noBody << "123456";
    QTest::newRow("split by space") << "Your login code is 123 456" << noBody << "123456";
    QTest::newRow("capital prefix") << "Kod weryfikacyjny: G-482913" << noBody << "482913";
    QTest::newRow("keyword at very start") << "Code 7391" << noBody << "7391";
    QTest::newRow("polish login") << "Twój kod do logowania to 739104" << noBody << "739104";
    // The 10 of "10 minut" must not compete with the real code.
    QTest::newRow("polish one-time") << "Kod jednorazowy: 5521, ważny przez 10 minut" << noBody << "5521";
    QTest::newRow("german") << "Ihr Bestätigungscode lautet 830217" << noBody << "830217";
    QTest::newRow("german security code") << "Ihr Sicherheitscode: 66120" << noBody << "66120";
    QTest::newRow("letters and digits") << "Your one-time passcode: K7Q2MX" << noBody << "K7Q2MX";

    // Years, amounts and postal codes next to sign-in wording.
    QTest::newRow("year 1999") << "Your code of conduct for 1999" << noBody << "";
    QTest::newRow("year 2099") << "Confirm the 2099 plan" << noBody << "";
    // 1899 and 2100 pass while 2099 is refused, so the upper edge of the year range is exact; a
    // shift by one would break one of these rows.
    QTest::newRow("just below years") << "Your code is 1899" << noBody << "1899";
    QTest::newRow("just above years") << "Your code is 2100" << noBody << "2100";
    // A currency word after the number, spaced or glued, or a sign before it makes it an amount.
    QTest::newRow("zloty") << "Potwierdź płatność 1500 zł" << noBody << "";
    QTest::newRow("zloty glued") << "Potwierdź płatność 1500zł" << noBody << "";
    QTest::newRow("pln") << "Potwierdzenie zapłaty 2400 PLN" << noBody << "";
    QTest::newRow("euro") << "Confirm your order of 4999 EUR" << noBody << "";
    QTest::newRow("dollar sign before") << "Confirm your payment of $4999" << noBody << "";
    QTest::newRow("percent") << "Security update: 2500 % faster" << noBody << "";
    // Only the amount is ruled out, not the whole text, so a later number can still be the code.
    QTest::newRow("amount then code") << "Potwierdź płatność 1500 zł kodem 829104" << noBody << "829104";
    // "kod" is a keyword by itself, but followed by the word for postal it must not count, in the
    // inflected form below too.
    QTest::newRow("polish postal code") << "Zmiana adresu: kod pocztowy 30500" << noBody << "";
    QTest::newRow("polish postal inflected") << "Podaj kodu pocztowego 30500" << noBody << "";
    QTest::newRow("zip code") << "Update your zip code 94105" << noBody << "";
    QTest::newRow("postcode") << "Check the postcode 94105" << noBody << "";
    // "barcode" ends in a keyword but is not one, although "passcode" and the German compounds
    // above are accepted.
    QTest::newRow("keyword inside a word") << "Your barcode 123456" << noBody << "";
    QTest::newRow("no keyword") << "Order 123456 has shipped" << noBody << "";

    // Shapes that are never candidates.
    QTest::newRow("nine digits") << "Your code 123456789" << noBody << "";
    // The number is refused whole; cutting it to 1234 at the point would invent a code.
    QTest::newRow("decimal part") << "Your code 1234.56" << noBody << "";
    QTest::newRow("lower-case letters") << "Your code ab12cd34" << noBody << "";
    QTest::newRow("digits then space digit") << "Your code 1234 5" << noBody << "";

    // Bodies: links, footers and the choice between candidates.
    QTest::newRow("number in a link") << "Verify your email"
        << "Open https://example.com/verify?token=482913 to continue." << "";
    QTest::newRow("code beside a link") << "Verify your email"
        << "Your code is 482913 or open www.example.com/v/551234" << "482913";
    QTest::newRow("street line") << "Confirm your email"
        << "Thanks for joining!\nAcme Inc, 1200 Harbor Road, Springfield" << "";
    QTest::newRow("us state and zip") << "Your login code"
        << "Acme Inc., San Francisco, CA 94103" << "";
    QTest::newRow("unsubscribe line") << "Security notice"
        << "To unsubscribe reply with 482913" << "";
    QTest::newRow("copyright sign") << "Security notice" << "\u00a9 Acme 482913 Ltd" << "";
    // The footer holds 1455 and 94103, both of a code's length, yet the code above it must
    // survive.
    QTest::newRow("code with footer below") << "Sign in to Acme"
        << "Your code is 739104.\r\n\r\n\u00a9 Acme. 1455 Market Street, San Francisco, CA 94103" << "739104";
    QTest::newRow("polish footer") << "Kod logowania"
        << "Twój kod: 551902\nAcme sp. z o.o., ul. Prosta 51, 00-838 Warszawa, KRS 0000123456" << "551902";
    // Both numbers have six digits and stand one space from the keyword, so the scores tie.
    QTest::newRow("equal scores first wins") << "482913 code 739104" << noBody << "482913";
    // The distances are equal again, but six digits earn 8 points off: 1 - 8 = -7 beats 1, and the
    // lower score wins over the earlier place.
    QTest::newRow("six digits preferred") << "12345 code 123456" << noBody << "123456";
}

void SignInCodeTest::extracts()
{
    QFETCH(QString, subject);
    QFETCH(QString, body);
    QFETCH(QString, expected);
    const auto code = body == noBody ? extractSignInCode(subject) : extractSignInCode(subject, body);
    QCOMPARE(code.value_or(QString()), expected);
    // value_or() turns "no code" into an empty string, so this second check is what catches an
    // optional that holds empty text.
    QCOMPARE(code.has_value(), !expected.isEmpty());
}

void SignInCodeTest::distanceLimits_data()
{
    QTest::addColumn<QString>("subject");
    QTest::addColumn<QString>("expected");

    // Spaces are not collapsed before measuring, so n is exactly the distance between keyword and
    // candidate.
    const auto gap = [](int n) { return QString(n, u' '); };
    QTest::newRow("numeric at 140") << "code" + gap(140) + "482913" << "482913";
    QTest::newRow("numeric at 141") << "code" + gap(141) + "482913" << "";
    QTest::newRow("numeric before keyword at 140") << "482913" + gap(140) + "code" << "482913";
    // A code with letters has half the reach of a numeric one, 70 instead of 140.
    QTest::newRow("letters at 70") << "code" + gap(70) + "K7Q2MX" << "K7Q2MX";
    QTest::newRow("letters at 71") << "code" + gap(71) + "K7Q2MX" << "";
    // 100 - 8 = 92 against 10 + 60 - 8 = 62: the letter-and-digit code is nearer by score.
    QTest::newRow("near letters beat far digits") << "482913" + gap(100) + "code" + gap(10) + "K7Q2MX"
                                                 << "K7Q2MX";
    // 20 - 8 = 12 against 10 + 60 - 8 = 62.
    QTest::newRow("near digits beat near letters") << "482913" + gap(20) + "code" + gap(10) + "K7Q2MX"
                                                  << "482913";
}

void SignInCodeTest::distanceLimits()
{
    QFETCH(QString, subject);
    QFETCH(QString, expected);
    QCOMPARE(extractSignInCode(subject).value_or(QString()), expected);
}

void SignInCodeTest::bodyIsCutAtCharacters_data()
{
    QTest::addColumn<int>("fillers");
    QTest::addColumn<QString>("filler");
    QTest::addColumn<int>("tail");
    QTest::addColumn<QString>("expected");
    // Each filler is two characters but three code units; the cut counts characters.
    const QString thumb = QStringLiteral("\U0001F44D ");
    // 1994 fillers make 3988 characters and "code 123456" adds 11, which gives 3999. One filler
    // more gives 4001, so the 6 is lost and 12345 is left. Counting code units would reach 5982
    // before the keyword and find nothing.
    QTest::newRow("code ends at character 3999") << 1994 << thumb << 0 << "123456";
    QTest::newRow("last digit is character 4001") << 1995 << thumb << 0 << "12345";
    QTest::newRow("keyword past the cut") << 2000 << thumb << 0 << "";
    // Long bodies: the characters are counted in a window, not over the whole text.
    QTest::newRow("long body, code ends at character 3999") << 1994 << thumb << 50000 << "123456";
    QTest::newRow("long body, last digit is character 4001") << 1995 << thumb << 50000 << "12345";
    // Ten code units per two characters: the 4000th character lies past the first window.
    const QString marked = QStringLiteral("e\u0301\u0302\u0303\u0304\u0305\u0306\u0307\u0308 ");
    // 1994 of these fillers are still 3988 characters but take 19940 code units.
    QTest::newRow("marked letters, code ends at character 3999") << 1994 << marked << 50000 << "123456";
    QTest::newRow("marked letters, last digit is character 4001") << 1995 << marked << 50000 << "12345";
}

void SignInCodeTest::bodyIsCutAtCharacters()
{
    QFETCH(int, fillers);
    QFETCH(QString, filler);
    QFETCH(int, tail);
    QFETCH(QString, expected);
    // " and more" is nine units long, so a tail of 50000 gives 5555 repeats and a tail of 0 adds
    // nothing.
    const QString body = filler.repeated(fillers) + QStringLiteral("code 123456")
        + QStringLiteral(" and more").repeated(tail / 9);
    // "Hello" holds neither keyword nor number, so the result comes from the body alone.
    QCOMPARE(extractSignInCode(QStringLiteral("Hello"), body).value_or(QString()), expected);
}

void SignInCodeTest::displayCode_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("expected");
    QTest::newRow("six digits") << "482913" << "482 913";
    // Six and eight digits split into equal halves; the other lengths here and codes with letters
    // stay as they are.
    QTest::newRow("eight digits") << "12345678" << "1234 5678";
    QTest::newRow("seven digits") << "1234567" << "1234567";
    QTest::newRow("four digits") << "7391" << "7391";
    QTest::newRow("letters") << "K7Q2MX" << "K7Q2MX";
    // Digits of other scripts are grouped too, so the digit test must not be limited to 0 to 9.
    QTest::newRow("arabic-indic digits") << "\u0664\u0668\u0662\u0669\u0661\u0663" << "\u0664\u0668\u0662 \u0669\u0661\u0663";
    QTest::newRow("empty") << "" << "";
}

void SignInCodeTest::displayCode()
{
    QFETCH(QString, code);
    QFETCH(QString, expected);
    // The namespace is needed: inside this class, plain displayCode would name the test function.
    QCOMPARE(solvane::displayCode(code), expected);
}

// No application object is created, so the functions under test must not depend on one.
QTEST_APPLESS_MAIN(SignInCodeTest)
#include "tst_SignInCode.moc"
