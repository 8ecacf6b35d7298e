// The account form without the network: the servers it fills in and infers, when Connect is
// possible, the account it builds, the local duplicate refusal and the one-sentence errors.
#include "FakeSetupModel.h"
#include "SetupTestSupport.h"

#include "mail/MailError.h"
#include "model/Preferences.h"
#include "platform/PlatformError.h"
#include "screens/setup/AccountForm.h"
#include "store/DuplicateAccount.h"
#include "store/KeychainFailure.h"
#include "store/MailStore.h"

#include <QTemporaryDir>
#include <QTest>

using namespace solvane;
using ID = Provider::ID;

namespace {

// A form with everything Connect needs.
void fillIn(AccountForm &form, const QString &email)
{
    // The address goes in first because setEmail can rewrite both hosts; set earlier, the hosts
    // here could be replaced by inferred ones. The provider and the ports stay as the form starts
    // with them.
    form.setEmail(email);
    form.setPassword(QStringLiteral("secret"));
    form.setImapHost(QStringLiteral("imap.example.org"));
    form.setSmtpHost(QStringLiteral("smtp.example.org"));
}

} // namespace

// Qt Test runs each _data slot first and then its partner once per row. Tests that need a form
// build their own, so nothing typed in one row reaches the next; what they share is the temporary
// home and the preferences.
class TestAccountForm : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void startsFromThePreset_data();
    void startsFromThePreset();
    void presetAddressPicksRegionalServers_data();
    void presetAddressPicksRegionalServers();
    void otherInfersServersFromTheDomain_data();
    void otherInfersServersFromTheDomain();
    void userNameFollowsTheAddressUntilEdited();
    void canConnect_data();
    void canConnect();
    void passwordIsCleanedForGmailOnly_data();
    void passwordIsCleanedForGmailOnly();
    void newAccountTakesTrimmedFields();
    void savesSentMailFollowsTheServingPreset_data();
    void savesSentMailFollowsTheServingPreset();
    void duplicateIsRefusedBeforeAnyConnection_data();
    void duplicateIsRefusedBeforeAnyConnection();
    void wordingDependsOnAccountsOfThePreset_data();
    void wordingDependsOnAccountsOfThePreset();
    void errorMessage_data();
    void errorMessage();

private:
    // Declared before the preferences so that it is destroyed after them: members go in reverse
    // order, and the folder is deleted with this object.
    QTemporaryDir home;
    std::unique_ptr<Preferences> preferences;
};

void TestAccountForm::initTestCase()
{
    // The environment has to point at the temporary home before Preferences is built, so that
    // folders looked up from then on are not the user's own. If this check fails, initTestCase
    // returns early and Qt Test skips the test functions, so none of them meets the null
    // preferences pointer.
    QVERIFY(test::useTemporaryHome(home));
    preferences = std::make_unique<Preferences>();
}

void TestAccountForm::startsFromThePreset_data()
{
    // Column types must match what each row streams in; Qt Test stores a plain string literal as a
    // QString, so the literals below fit the QString columns.
    QTest::addColumn<ID>("provider");
    QTest::addColumn<QString>("imapHost");
    QTest::addColumn<QString>("smtpHost");
    QTest::addColumn<QString>("smtpPort");
    QTest::addColumn<bool>("startTLS");
    QTest::addColumn<bool>("showsServers");
    QTest::newRow("gmail") << ID::gmail << "imap.gmail.com" << "smtp.gmail.com" << "465" << false << false;
    QTest::newRow("icloud") << ID::icloud << "imap.mail.me.com" << "smtp.mail.me.com" << "587" << true << false;
    QTest::newRow("gmx") << ID::gmx << "imap.gmx.net" << "mail.gmx.net" << "587" << true << false;
    // With Other the server fields are open from the start, since no provider settles them; the
    // three presets above keep them closed.
    QTest::newRow("other opens the servers") << ID::other << "" << "" << "465" << false << true;
}

void TestAccountForm::startsFromThePreset()
{
    QFETCH(ID, provider);
    QFETCH(QString, imapHost);
    QFETCH(QString, smtpHost);
    QFETCH(QString, smtpPort);
    QFETCH(bool, startTLS);
    QFETCH(bool, showsServers);
    AccountForm form;
    form.setProvider(provider);
    QCOMPARE(form.imapHost(), imapHost);
    // The IMAP port has no column because 993 is expected in each row, while the SMTP port and
    // STARTTLS vary together: 465 without it, 587 with it.
    QCOMPARE(form.imapPort(), QStringLiteral("993"));
    QCOMPARE(form.smtpHost(), smtpHost);
    QCOMPARE(form.smtpPort(), smtpPort);
    QCOMPARE(form.smtpStartTLS(), startTLS);
    QCOMPARE(form.showsServers(), showsServers);
    // Choosing a provider fills in servers and nothing personal, and it doesn't raise an error by
    // itself.
    QVERIFY(form.email().isEmpty() && form.password().isEmpty() && !form.hasError());
}

void TestAccountForm::presetAddressPicksRegionalServers_data()
{
    QTest::addColumn<ID>("provider");
    QTest::addColumn<QString>("email");
    QTest::addColumn<QString>("imapHost");
    QTest::addColumn<QString>("smtpHost");
    QTest::newRow("zoho.eu") << ID::zoho << "a@zoho.eu" << "imap.zoho.eu" << "smtp.zoho.eu";
    QTest::newRow("zohomail.eu in capitals") << ID::zoho << " A@ZohoMail.EU " << "imap.zoho.eu" << "smtp.zoho.eu";
    QTest::newRow("zoho.com stays") << ID::zoho << "a@zoho.com" << "imap.zoho.com" << "smtp.zoho.com";
    QTest::newRow("gmx.com") << ID::gmx << "a@gmx.com" << "imap.gmx.com" << "mail.gmx.com";
    // The address's domain need not appear in the host: gmx.us is served by the gmx.com servers,
    // whereas gmx.de below stays with the preset's gmx.net.
    QTest::newRow("gmx.us") << ID::gmx << "a@gmx.us" << "imap.gmx.com" << "mail.gmx.com";
    QTest::newRow("gmx.de stays") << ID::gmx << "a@gmx.de" << "imap.gmx.net" << "mail.gmx.net";
    // A domain the preset doesn't know is no reason to infer imap.example.org; under a named
    // preset the preset's own hosts win.
    QTest::newRow("foreign domain keeps the preset") << ID::gmail << "a@example.org" << "imap.gmail.com" << "smtp.gmail.com";
}

void TestAccountForm::presetAddressPicksRegionalServers()
{
    QFETCH(ID, provider);
    QFETCH(QString, email);
    QFETCH(QString, imapHost);
    QFETCH(QString, smtpHost);
    AccountForm form;
    form.setProvider(provider);
    // Ports that differ from the presets' 993, 465 and 587 make it visible if setEmail touches
    // them.
    form.setImapPort(QStringLiteral("1993"));
    form.setSmtpPort(QStringLiteral("2465"));
    form.setSmtpHost(QStringLiteral("typed.example.org"));
    form.setEmail(email);
    QCOMPARE(form.imapHost(), imapHost);
    QCOMPARE(form.smtpHost(), smtpHost);
    // Only the hosts follow the address here; the ports typed above survive. Under Other a served
    // domain does change the SMTP port, as the next test shows.
    QCOMPARE(form.imapPort(), QStringLiteral("1993"));
    QCOMPARE(form.smtpPort(), QStringLiteral("2465"));
}

void TestAccountForm::otherInfersServersFromTheDomain_data()
{
    QTest::addColumn<QString>("email");
    QTest::addColumn<QString>("imapHost");
    QTest::addColumn<QString>("smtpHost");
    QTest::addColumn<QString>("smtpPort");
    QTest::addColumn<bool>("startTLS");
    // Before each row the fields hold typed.example.org, 1993 and 2465 with SSL/TLS.
    QTest::newRow("unknown domain") << "me@example.org" << "imap.example.org" << "smtp.example.org" << "2465" << false;
    // The domain goes into the host names with its letters unchanged, so Mail.Example.ORG gives
    // imap.Mail.Example.ORG.
    QTest::newRow("letters kept as typed") << "me@Mail.Example.ORG" << "imap.Mail.Example.ORG" << "smtp.Mail.Example.ORG" << "2465" << false;
    QTest::newRow("no @: the whole text") << "example.net" << "imap.example.net" << "smtp.example.net" << "2465" << false;
    // The closing @ doesn't make the domain empty: example.org is still found, and the hosts
    // become imap.example.org and smtp.example.org.
    QTest::newRow("trailing @ ignored") << "me@example.org@" << "imap.example.org" << "smtp.example.org" << "2465" << false;
    // A domain without a dot is not enough to infer from, so half-typed addresses such as this
    // leave the typed hosts alone.
    QTest::newRow("no dot: nothing changes") << "me@localhost" << "typed.example.org" << "typed.example.org" << "2465" << false;
    QTest::newRow("only @: nothing changes") << "@@" << "typed.example.org" << "typed.example.org" << "2465" << false;
    // A domain that belongs to a preset brings the preset's hosts, SMTP port and STARTTLS setting,
    // even though the chosen provider is still Other: 2465 with SSL/TLS becomes 587 with STARTTLS.
    QTest::newRow("served domain takes the preset") << "me@icloud.com" << "imap.mail.me.com" << "smtp.mail.me.com" << "587" << true;
    QTest::newRow("coming soon preset too") << "me@hotmail.com" << "outlook.office365.com" << "smtp-mail.outlook.com" << "587" << true;
    // Regional servers apply when the Zoho preset itself is chosen. Under Other the same zoho.eu
    // address gets the preset's .com hosts, and the SMTP port goes from 2465 to 465.
    QTest::newRow("no regional servers here") << "me@zoho.eu" << "imap.zoho.com" << "smtp.zoho.com" << "465" << false;
}

void TestAccountForm::otherInfersServersFromTheDomain()
{
    QFETCH(QString, email);
    QFETCH(QString, imapHost);
    QFETCH(QString, smtpHost);
    QFETCH(QString, smtpPort);
    QFETCH(bool, startTLS);
    AccountForm form;
    // The order matters: the provider comes first because it fills in servers of its own, then the
    // typed values go over them, and the address comes last because setting it starts the
    // inference being tested.
    form.setProvider(ID::other);
    form.setImapHost(QStringLiteral("typed.example.org"));
    form.setSmtpHost(QStringLiteral("typed.example.org"));
    form.setImapPort(QStringLiteral("1993"));
    form.setSmtpPort(QStringLiteral("2465"));
    form.setEmail(email);
    QCOMPARE(form.imapHost(), imapHost);
    QCOMPARE(form.smtpHost(), smtpHost);
    QCOMPARE(form.smtpPort(), smtpPort);
    QCOMPARE(form.smtpStartTLS(), startTLS);
    // The IMAP port stays as typed in each row, including those where a served domain replaces the
    // SMTP port.
    QCOMPARE(form.imapPort(), QStringLiteral("1993"));
}

// setEmail copies the trimmed address into the user name until editUsername is called. What ends
// the copying is the edit itself, not whether any text is left afterwards.
void TestAccountForm::userNameFollowsTheAddressUntilEdited()
{
    AccountForm form;
    form.setProvider(ID::fastmail);
    form.setEmail(QStringLiteral("  me@fastmail.com\t"));
    QCOMPARE(form.username(), QStringLiteral("me@fastmail.com"));
    // From here on the name belongs to the user: the new address on the next line must not
    // overwrite it.
    form.editUsername(QStringLiteral("me"));
    form.setEmail(QStringLiteral("you@fastmail.com"));
    QCOMPARE(form.username(), QStringLiteral("me"));
    // Emptied by hand it stays empty, and the account signs in with its address.
    form.editUsername(QString());
    form.setEmail(QStringLiteral("them@fastmail.com"));
    QVERIFY(form.username().isEmpty());
    // The fallback happens when the account is built; the field itself remains empty, as the line
    // above checks.
    QCOMPARE(form.newAccount().username, QStringLiteral("them@fastmail.com"));
}

void TestAccountForm::canConnect_data()
{
    QTest::addColumn<QString>("email");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("imapHost");
    QTest::addColumn<QString>("imapPort");
    QTest::addColumn<QString>("smtpPort");
    QTest::addColumn<bool>("can");
    QTest::newRow("complete") << "a@b.org" << "pw" << "imap.b.org" << "993" << "465" << true;
    QTest::newRow("no @") << "a.b.org" << "pw" << "imap.b.org" << "993" << "465" << false;
    QTest::newRow("no password") << "a@b.org" << "" << "imap.b.org" << "993" << "465" << false;
    // The password is tested for being empty, without trimming, because a space can be part of a
    // real password.
    QTest::newRow("space password counts") << "a@b.org" << " " << "imap.b.org" << "993" << "465" << true;
    QTest::newRow("no host") << "a@b.org" << "pw" << "" << "993" << "465" << false;
    // Both ends of the port range are allowed, 1 for IMAP and 65535 for SMTP; the next two rows
    // step just outside, to 0 and 65536.
    QTest::newRow("lowest port") << "a@b.org" << "pw" << "imap.b.org" << "1" << "65535" << true;
    QTest::newRow("port 0") << "a@b.org" << "pw" << "imap.b.org" << "0" << "465" << false;
    QTest::newRow("port 65536") << "a@b.org" << "pw" << "imap.b.org" << "993" << "65536" << false;
    // A port has to consist of digits alone. This row and the sign rows below hold a readable 993
    // and are still refused, so a lenient number parser isn't enough.
    QTest::newRow("leading space") << "a@b.org" << "pw" << "imap.b.org" << " 993" << "465" << false;
    QTest::newRow("letter") << "a@b.org" << "pw" << "imap.b.org" << "99a" << "465" << false;
    QTest::newRow("plus sign") << "a@b.org" << "pw" << "imap.b.org" << "+993" << "465" << false;
    QTest::newRow("minus sign") << "a@b.org" << "pw" << "imap.b.org" << "-993" << "465" << false;
    QTest::newRow("empty port") << "a@b.org" << "pw" << "imap.b.org" << "993" << "" << false;
    // This number is too large even for 64 bits. It must count as invalid and not wrap round into
    // the allowed range.
    QTest::newRow("huge port") << "a@b.org" << "pw" << "imap.b.org" << "99999999999999999999" << "465" << false;
    // These characters spell 993 and are digits to Unicode, so a check by character class would
    // accept them; the form takes 0 to 9 only.
    QTest::newRow("arabic-indic digits") << "a@b.org" << "pw" << "imap.b.org" << QString::fromUtf8("٩٩٣") << "465" << false;
}

void TestAccountForm::canConnect()
{
    QFETCH(QString, email);
    QFETCH(QString, password);
    QFETCH(QString, imapHost);
    QFETCH(QString, imapPort);
    QFETCH(QString, smtpPort);
    AccountForm form;
    form.setProvider(ID::other);
    form.setEmail(email);
    form.setPassword(password);
    form.setImapHost(imapHost);
    form.setSmtpHost(QStringLiteral("smtp.b.org"));
    form.setImapPort(imapPort);
    form.setSmtpPort(smtpPort);
    // QTEST compares with the named column of the current row, which is why "can" isn't fetched
    // above.
    QTEST(form.canConnect(), "can");
}

// For Gmail, spaces are removed wherever they stand, so a password typed in groups of four is sent
// as one word. Other whitespace stays, and the Yahoo and Other rows expect the password exactly as
// typed, spaces at the ends included.
void TestAccountForm::passwordIsCleanedForGmailOnly_data()
{
    QTest::addColumn<ID>("provider");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("sent");
    QTest::newRow("gmail groups") << ID::gmail << "abcd efgh ijkl mnop" << "abcdefghijklmnop";
    QTest::newRow("gmail around") << ID::gmail << " abcd  efgh " << "abcdefgh";
    QTest::newRow("gmail keeps a tab") << ID::gmail << "ab\tcd" << "ab\tcd";
    QTest::newRow("yahoo keeps spaces") << ID::yahoo << "abcd efgh ijkl mnop" << "abcd efgh ijkl mnop";
    QTest::newRow("other not trimmed") << ID::other << " pass word " << " pass word ";
}

void TestAccountForm::passwordIsCleanedForGmailOnly()
{
    QFETCH(ID, provider);
    QFETCH(QString, typed);
    AccountForm form;
    form.setProvider(provider);
    form.setPassword(typed);
    QTEST(form.cleanedPassword(), "sent");
}

void TestAccountForm::newAccountTakesTrimmedFields()
{
    AccountForm form;
    form.setProvider(ID::other);
    form.setEmail(QStringLiteral(" Me@Example.org\t"));
    form.setName(QStringLiteral("  Jane Doe "));
    // A nickname of nothing but whitespace must come out as no nickname, not as a blank one; the
    // check below expects nullopt.
    form.setNickname(QStringLiteral(" \t "));
    form.setImapHost(QStringLiteral(" imap.example.org "));
    form.setSmtpHost(QStringLiteral("\tsmtp.example.org"));
    // 143 and 587 are typed as text and must arrive as numbers. The port doesn't decide the
    // security: IMAP stays on tls at 143, and SMTP gets startTLS from the switch set below.
    form.setImapPort(QStringLiteral("143"));
    form.setSmtpPort(QStringLiteral("587"));
    form.setSmtpStartTLS(true);
    const Account a = form.newAccount();
    QVERIFY(!a.id.isNull());
    QCOMPARE(a.email, QStringLiteral("Me@Example.org"));
    QCOMPARE(a.senderName, QStringLiteral("Jane Doe"));
    QCOMPARE(a.nickname, std::nullopt);
    QCOMPARE(a.provider, ID::other);
    // The user name was never edited, so it is the trimmed address, with its capitals kept.
    QCOMPARE(a.username, QStringLiteral("Me@Example.org"));
    QCOMPARE(a.imap, (ServerSettings{QStringLiteral("imap.example.org"), 143, ConnectionSecurity::tls}));
    QCOMPARE(a.smtp, (ServerSettings{QStringLiteral("smtp.example.org"), 587, ConnectionSecurity::startTLS}));
    QCOMPARE(a.signature, std::nullopt);
    QCOMPARE(a.handSignature, std::nullopt);
    form.setNickname(QStringLiteral(" Work "));
    QCOMPARE(form.newAccount().nickname, std::optional<QString>(QStringLiteral("Work")));
    // Each call to newAccount makes a new id, so two calls on an unchanged form describe two
    // different accounts. Code that needs one identity has to build the account once and keep it.
    QVERIFY(form.newAccount().id != a.id);
}

void TestAccountForm::savesSentMailFollowsTheServingPreset_data()
{
    QTest::addColumn<ID>("provider");
    QTest::addColumn<QString>("email");
    QTest::addColumn<bool>("savesSentMail");
    QTest::newRow("gmail") << ID::gmail << "a@gmail.com" << true;
    QTest::newRow("icloud") << ID::icloud << "a@icloud.com" << false;
    // The address decides here, not the chosen provider: googlemail.com is served by the Gmail
    // preset, so the flag is set as in the first row although the form says Other.
    QTest::newRow("gmail address under other") << ID::other << "a@googlemail.com" << true;
    QTest::newRow("unknown domain under other") << ID::other << "a@example.org" << false;
}

void TestAccountForm::savesSentMailFollowsTheServingPreset()
{
    QFETCH(ID, provider);
    QFETCH(QString, email);
    AccountForm form;
    form.setProvider(provider);
    form.setEmail(email);
    QTEST(form.newAccount().savesSentMail, "savesSentMail");
}

void TestAccountForm::duplicateIsRefusedBeforeAnyConnection_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("error");
    QTest::newRow("same") << "ann@example.org" << "ann@example.org is already in Solvane.";
    // Case and outer whitespace don't make an address new. The sentence shows the address as
    // typed, trimmed but with its own capitals, and not the stored spelling.
    QTest::newRow("other case, trimmed") << " ANN@example.ORG\t" << "ANN@example.ORG is already in Solvane.";
}

void TestAccountForm::duplicateIsRefusedBeforeAnyConnection()
{
    QFETCH(QString, typed);
    QFETCH(QString, error);
    MailStore store(preferences.get(), false);
    // The stored spelling differs in case from both rows, so an exact comparison would let either
    // of them through.
    store.setAccounts({test::stored(QStringLiteral("Ann@Example.org"), ID::other)});
    test::FakeSetupModel model;
    AccountForm form;
    // The form is handed plain pointers. Store and model are declared before it and therefore
    // outlive it; keep that order.
    form.setStore(&store);
    form.setModel(&model);
    // With the other fields complete, the refusal below can't come from missing input.
    fillIn(form, typed);
    form.connect();
    // Checked straight after the call, without running the event loop: the refusal is immediate,
    // and the form is not left in its connecting state.
    QVERIFY(!form.connecting());
    QCOMPARE(form.error(), error);
    QCOMPARE(store.accounts().size(), 1);
    // A refused duplicate must not reach the application model either: no page change, no toast,
    // no change of the adding or onboarding flags.
    QVERIFY(model.calls.isEmpty());
}

void TestAccountForm::wordingDependsOnAccountsOfThePreset_data()
{
    QTest::addColumn<ID>("provider");
    QTest::addColumn<QList<ID>>("existing");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("passwordPlaceholder");
    QTest::addColumn<QString>("nicknamePlaceholder");
    QTest::addColumn<QString>("footer");
    const QString optional = QStringLiteral("Name this inbox (optional)");
    const QString like = QStringLiteral("Name this inbox, like Work or Shop");
    // An account of another provider doesn't count: with iCloud alone in the store, this is still
    // the first Gmail and the nickname is still optional.
    QTest::newRow("first gmail") << ID::gmail << QList<ID>{ID::icloud} << "Add Gmail" << "App password" << optional
                                 << "Solvane checks the details with Gmail once, then fetches your newest mail.";
    QTest::newRow("second gmail") << ID::gmail << QList<ID>{ID::gmail} << "Add another Gmail" << "App password" << like
                                  << "Solvane checks the details with Gmail once, then fetches your newest mail.";
    QTest::newRow("gmx") << ID::gmx << QList<ID>{} << "Add GMX" << "Password" << optional
                         << "Solvane checks the details with GMX once, then fetches your newest mail.";
    // Other stands for unrelated servers, so a second one gets the same title and nickname text as
    // the first. The footer says "your server" where the presets put their name.
    QTest::newRow("other never another") << ID::other << QList<ID>{ID::other} << "Add a mailbox" << "Password" << optional
                                         << "Solvane checks the details with your server once, then fetches your newest mail.";
}

void TestAccountForm::wordingDependsOnAccountsOfThePreset()
{
    QFETCH(ID, provider);
    QFETCH(QList<ID>, existing);
    MailStore store(preferences.get(), false);
    QList<Account> accounts;
    for (ID id : existing)
        accounts << test::stored(QStringLiteral("x%1@example.org").arg(accounts.size()), id);
    store.setAccounts(accounts);
    AccountForm form;
    form.setStore(&store);
    form.setProvider(provider);
    QTEST(form.title(), "title");
    QTEST(form.passwordPlaceholder(), "passwordPlaceholder");
    QTEST(form.nicknamePlaceholder(), "nicknamePlaceholder");
    QTEST(form.footer(), "footer");
}

void TestAccountForm::errorMessage_data()
{
    QTest::addColumn<ID>("provider");
    QTest::addColumn<std::exception_ptr>("error");
    QTest::addColumn<QString>("message");
    // Wraps a bare code in a network error, the domain in which the form gives codes a wording of
    // its own.
    auto network = [](int code) { return std::make_exception_ptr(PlatformError::network(code)); };
    // Shared by the three sign-in rows. The server's own reply must not show up in their messages,
    // which depend on the provider instead.
    const auto rejected = std::make_exception_ptr(MailError::authentication(QStringLiteral("[AUTHENTICATIONFAILED] no")));
    QTest::newRow("auth, app password") << ID::gmail << rejected
        << "Gmail didn't accept that password. It needs an app password, not your usual one.";
    QTest::newRow("auth, mailbox password") << ID::gmx << rejected
        << "The server didn't accept that email and password. Check that mail apps (IMAP) are allowed in your mailbox's settings.";
    QTest::newRow("auth, other") << ID::other << rejected
        << "The server didn't accept that email and password. Check that mail apps (IMAP) are allowed in your mailbox's settings.";
    // A mail error that isn't about signing in gets no advice for the provider and shows its own
    // sentence, even for Gmail.
    QTest::newRow("other mail error") << ID::gmail << std::make_exception_ptr(MailError::closed())
        << "The connection to the mail server was closed.";
    // The sentence inside the KeychainError is passed on unchanged, its code included.
    QTest::newRow("keyring") << ID::gmail
        << std::make_exception_ptr(KeychainFailure(KeychainError{KeychainError::Kind::saveFailed, 5,
                                                                 QStringLiteral("The keychain couldn't save the password (5).")}))
        << "The keychain couldn't save the password (5).";
    // The same sentence as the form's local refusal, so the user reads one wording whichever check
    // finds the duplicate.
    QTest::newRow("duplicate") << ID::other << std::make_exception_ptr(DuplicateAccount(QStringLiteral("A@b.org")))
        << "A@b.org is already in Solvane.";
    QTest::newRow("offline") << ID::other << network(-1009) << "You're offline.";
    QTest::newRow("host not found") << ID::other << network(-1003) << "Couldn't find that server. Check the server settings.";
    // A time-out and a refused connection, the next row, share one sentence, as the server and
    // port are what to check in both cases.
    QTest::newRow("time-out") << ID::other << network(-1001) << "The server didn't answer. Check the server and port.";
    QTest::newRow("refused") << ID::other << network(-1004) << "The server didn't answer. Check the server and port.";
    // Compared with PlatformError's own text for the code, so this row follows a change of wording
    // there; the certificate rows below pin their sentences literally.
    QTest::newRow("tls -1200") << ID::other << network(-1200) << PlatformError::textForCode(-1200);
    QTest::newRow("tls -1201") << ID::other << network(-1201) << "The server's certificate has expired.";
    QTest::newRow("tls -1202") << ID::other << network(-1202) << "The server's certificate is not trusted.";
    QTest::newRow("tls -1203") << ID::other << network(-1203) << "The server's certificate has an unknown root.";
    QTest::newRow("tls -1204") << ID::other << network(-1204) << "The server's certificate is not yet valid.";
    // The domain has to be looked at before the code: -1009 means offline only in the network
    // domain, so here the error's own text is expected and not "You're offline."
    QTest::newRow("posix code -1009 is no network row") << ID::other
        << std::make_exception_ptr(PlatformError(PlatformError::Domain::posix, -1009, QStringLiteral("Own text.")))
        << "Own text.";
}

void TestAccountForm::errorMessage()
{
    QFETCH(ID, provider);
    QFETCH(std::exception_ptr, error);
    // errorMessage is static and needs just the preset and the exception, so these rows run
    // without a form, a store or a connection.
    QTEST(AccountForm::errorMessage(Provider::preset(provider), error), "message");
}

// Starts a QCoreApplication without a GUI, so the test runs without a display. The moc include
// below is needed because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestAccountForm)
#include "tst_AccountForm.moc"
