/*
 * Holds the text of a sign-in form, derives server settings from the chosen preset and the typed
 * address, and turns the result into an account that the store adds. A preset fills the server
 * fields first; each change of address then refines them through emailChanged(). connect() checks
 * the fields, refuses an address already set up, and hands copies of everything to the signIn()
 * coroutine, which can outlive the form. Titles and placeholders are computed on each read, so one
 * changed() signal refreshes them all.
 */
#include "screens/setup/AccountForm.h"

#include "mail/MailError.h"
#include "platform/Browser.h"
#include "screens/setup/UserFullName.h"
#include "store/DuplicateAccount.h"
#include "store/MailStore.h"

namespace solvane {
namespace {

// The form trims spaces and tabs only: a line break is never part of what it strips.
QString trimmed(const QString &s)
{
    // The range is half open: " ann " gives begin 1 and end 4, so three characters are kept. On
    // blank text begin meets end, the second loop does not run, and the result is empty.
    qsizetype begin = 0, end = s.size();
    while (begin < end && (s[begin] == u' ' || s[begin] == u'\t'))
        ++begin;
    while (end > begin && (s[end - 1] == u' ' || s[end - 1] == u'\t'))
        --end;
    return s.mid(begin, end - begin);
}

} // namespace

AccountForm::AccountForm(QObject *parent)
    : SetupViewState(parent), nameField(userFullName())
{
    // Loads the servers of "Other" and opens the server fields, which the header's default leaves
    // closed.
    setProvider(Provider::ID::other);
}

void AccountForm::accountsUpdated(bool)
{
    // The title and the nickname placeholder depend on the store's accounts but are not cached
    // here, so the signal alone brings them up to date.
    Q_EMIT changed();
}

void AccountForm::setProvider(Provider::ID id)
{
    // Overwrites hosts, ports and security, including any the user typed; the address, password,
    // names and user name stay.
    preset = Provider::preset(id);
    imapHostField = preset.imap.host;
    imapPortField = QString::number(preset.imap.port);
    smtpHostField = preset.smtp.host;
    smtpPortField = QString::number(preset.smtp.port);
    smtpSecurityField = preset.smtp.security;
    // The "Other" preset has no hosts, so its server fields open at once.
    showsServersField = preset.id == Provider::ID::other;
    Q_EMIT changed();
}

void AccountForm::setProviderID(const QString &raw)
{
    // An id that matches no preset falls back to "Other", where the user can enter the servers by
    // hand.
    setProvider(providerIDFromRaw(raw).value_or(Provider::ID::other));
}

void AccountForm::assign(QString &field, const QString &value)
{
    // An unchanged value sends no signal, so a text field that writes back what it has just read
    // does not start another round.
    if (field == value)
        return;
    field = value;
    Q_EMIT changed();
}

void AccountForm::setEmail(const QString &value)
{
    if (emailField == value)
        return;
    emailField = value;
    // The new address is stored before this call because emailChanged() signals by itself, and
    // whoever reads the form then must already see it.
    emailChanged(value);
    Q_EMIT changed();
}

void AccountForm::setPassword(const QString &value) { assign(passwordField, value); }
void AccountForm::setName(const QString &value) { assign(nameField, value); }
void AccountForm::setNickname(const QString &value) { assign(nicknameField, value); }
void AccountForm::setImapHost(const QString &value) { assign(imapHostField, value); }
void AccountForm::setImapPort(const QString &value) { assign(imapPortField, value); }
void AccountForm::setSmtpHost(const QString &value) { assign(smtpHostField, value); }
void AccountForm::setSmtpPort(const QString &value) { assign(smtpPortField, value); }

void AccountForm::editUsername(const QString &value)
{
    // Set even when the text equals the current user name and assign() returns early: from the
    // first edit on, emailChanged() leaves this field alone.
    usernameEditedField = true;
    assign(usernameField, value);
}

void AccountForm::setSmtpSecurity(ConnectionSecurity value)
{
    if (smtpSecurityField == value)
        return;
    smtpSecurityField = value;
    Q_EMIT changed();
}

void AccountForm::setSmtpStartTLS(bool value)
{
    setSmtpSecurity(value ? ConnectionSecurity::startTLS : ConnectionSecurity::tls);
}

void AccountForm::setShowsServers(bool value)
{
    if (showsServersField == value)
        return;
    showsServersField = value;
    Q_EMIT changed();
}

void AccountForm::emailChanged(const QString &text)
{
    if (!usernameEditedField)
        usernameField = trimmed(text);
    // A named preset takes only the hosts from the address; ports and security stay as
    // setProvider() or the user left them.
    if (preset.id != Provider::ID::other) {
        const Provider::Servers servers = preset.servers(trimmed(text));
        imapHostField = servers.imap.host;
        smtpHostField = servers.smtp.host;
    } else {
        const QStringList segments = text.split(QLatin1Char('@'), Qt::SkipEmptyParts);
        if (segments.isEmpty() || !segments.last().contains(QLatin1Char('.'))) {
            Q_EMIT changed();
            return;
        }
        if (const std::optional<Provider> known = Provider::detect(text)) {
            // The incoming port stays: every preset uses 993, and the user may have changed it.
            imapHostField = known->imap.host;
            smtpHostField = known->smtp.host;
            smtpPortField = QString::number(known->smtp.port);
            smtpSecurityField = known->smtp.security;
        } else {
            imapHostField = QStringLiteral("imap.") + segments.last();
            smtpHostField = QStringLiteral("smtp.") + segments.last();
        }
    }
    Q_EMIT changed();
}

std::optional<int> AccountForm::port(const QString &text)
{
    // Digits only, so " 993", "+993" and "99a" never reach a socket; five digits at most
    // before the range check keeps the number small.
    if (text.isEmpty() || text.size() > 5)
        return std::nullopt;
    for (QChar c : text)
        if (c < u'0' || c > u'9')
            return std::nullopt;
    // Five digits are at most 99999, so the conversion cannot overflow. The range check then drops
    // 0 and 70000, while "0993" passes as 993.
    const int value = text.toInt();
    if (value < 1 || value > 65535)
        return std::nullopt;
    return value;
}

bool AccountForm::canConnect() const
{
    // The ports are tested for having a value at all; port() has already done the range check.
    return emailField.contains(QLatin1Char('@')) && !passwordField.isEmpty()
           && !imapHostField.isEmpty() && !smtpHostField.isEmpty() && port(imapPortField)
           && port(smtpPortField);
}

Account AccountForm::newAccount() const
{
    const QString address = trimmed(emailField);
    Account account;
    // Each call makes a new id, so two calls on the same form give two different accounts.
    account.id = QUuid::createUuid();
    account.email = address;
    account.senderName = trimmed(nameField);
    const QString nick = trimmed(nicknameField);
    account.nickname = nick.isEmpty() ? std::nullopt : std::optional<QString>(nick);
    account.provider = preset.id;
    // An empty user name means signing in with the trimmed address.
    account.username = usernameField.isEmpty() ? address : usernameField;
    // The fallback port 0 appears only when a port does not parse, which connect() rules out
    // through canConnect(). Incoming mail is fixed to TLS; only the outgoing side has a choice.
    account.imap = {trimmed(imapHostField), port(imapPortField).value_or(0), ConnectionSecurity::tls};
    account.smtp = {trimmed(smtpHostField), port(smtpPortField).value_or(0), smtpSecurityField};
    // An address of a known service set up under "Other" files its sent mail the way that
    // service does; otherwise a service that keeps its own copy would get every message twice.
    const std::optional<Provider> known =
        preset.id == Provider::ID::other ? Provider::detect(address) : std::nullopt;
    account.savesSentMail = known ? known->savesSentMail : preset.savesSentMail;
    return account;
}

QString AccountForm::cleanedPassword() const
{
    // Spaces are dropped for Gmail alone, so "abcd efgh" is sent as "abcdefgh". For other services
    // a space may be part of the password, so it is sent as typed.
    if (preset.id != Provider::ID::gmail)
        return passwordField;
    QString cleaned = passwordField;
    cleaned.remove(QLatin1Char(' '));
    return cleaned;
}

void AccountForm::connect()
{
    // The second test keeps a repeated click from starting a second sign-in while the first is
    // running.
    if (!canConnect() || connectingField)
        return;
    const QString address = trimmed(emailField);
    if (store) {
        for (const Account &account : store->accounts()) {
            if (account.email.toLower() == address.toLower()) {
                errorField = DuplicateAccount::text(address);
                Q_EMIT changed();
                return;
            }
        }
    }
    // This state must be set before signIn() is called: the coroutine starts running at once and,
    // without a store, finishes before it returns. Setting the flag afterwards would leave the
    // form connecting for good.
    errorField.reset();
    connectingField = true;
    Q_EMIT changed();
    // The returned task is dropped and the coroutine runs on by itself, which is why it is static
    // and takes values and guarded pointers instead of using this form.
    signIn(QPointer<AccountForm>(this), store, model, newAccount(), cleanedPassword());
}

QCoro::Task<void> AccountForm::signIn(QPointer<AccountForm> form, QPointer<MailStore> store,
                                      QPointer<SetupModel> model, Account account,
                                      QString password)
{
    // Looked up again from the account, so that the error sentence does not need the form, which
    // may be gone by then.
    const Provider provider = Provider::preset(account.provider);
    std::exception_ptr failure;
    if (store) {
        try {
            co_await store->addAccount(account, password);
        } catch (...) {
            // Kept for later, so that a failed add and a missing store share the one error path
            // below.
            failure = std::current_exception();
        }
    } else {
        failure = std::make_exception_ptr(MailError::closed());
    }
    if (failure) {
        // A form the user has left shows nothing: its failure goes with it.
        if (form) {
            form->connectingField = false;
            form->errorField = errorMessage(provider, failure);
            Q_EMIT form->changed();
        }
        co_return;
    }
    // The account is in. Only the form that asked closes the page: once it is gone the user is
    // somewhere else, perhaps in the form of another service, and that stays open.
    if (form) {
        form->connectingField = false;
        Q_EMIT form->changed();
        if (model) {
            model->setAddingAccount(false);
            model->showPage(Page::inbox);
        }
    }
    // Shown even when the form is gone, since the account was added all the same. The pointers are
    // tested again because their objects may have been destroyed during the wait.
    if (model)
        model->showToast(QStringLiteral("Added ") + account.email, 2.4);
    if (store)
        store->startRefreshLoop();
}

bool AccountForm::addsAnother() const
{
    // Without a store there are no accounts to compare with, so the wording stays that of a first
    // account.
    if (preset.id == Provider::ID::other || !store)
        return false;
    for (const Account &account : store->accounts())
        if (account.provider == preset.id)
            return true;
    return false;
}

QString AccountForm::title() const
{
    if (preset.id == Provider::ID::other)
        return QStringLiteral("Add a mailbox");
    return (addsAnother() ? QStringLiteral("Add another ") : QStringLiteral("Add ")) + preset.name;
}

QString AccountForm::passwordPlaceholder() const
{
    // A preset with an app password page is taken as one that wants an app password;
    // errorMessage() uses the same mark.
    return preset.appPasswordURL ? QStringLiteral("App password") : QStringLiteral("Password");
}

QString AccountForm::nicknamePlaceholder() const
{
    return addsAnother() ? QStringLiteral("Name this inbox, like Work or Shop")
                         : QStringLiteral("Name this inbox (optional)");
}

QString AccountForm::footer() const
{
    const QString who = preset.id == Provider::ID::other ? QStringLiteral("your server") : preset.name;
    return QStringLiteral("Solvane checks the details with ") + who
           + QStringLiteral(" once, then fetches your newest mail.");
}

} // namespace solvane

namespace solvane {

QVariantMap AccountForm::texts()
{
    // The view looks these up by key, so a renamed key must be renamed there too. The property is
    // constant, so the words cannot change while the form is shown.
    return {{QStringLiteral("back"), QStringLiteral("All services")},
            {QStringLiteral("appPasswordLink"), QStringLiteral("Make an app password \u2197")},
            {QStringLiteral("email"), QStringLiteral("Email address")},
            {QStringLiteral("name"), QStringLiteral("Your name, as people see it")},
            {QStringLiteral("servers"), QStringLiteral("Server settings")},
            {QStringLiteral("incoming"), QStringLiteral("Incoming (IMAP)")},
            {QStringLiteral("outgoing"), QStringLiteral("Outgoing (SMTP)")},
            {QStringLiteral("userName"), QStringLiteral("User name")},
            {QStringLiteral("userNamePlaceholder"), QStringLiteral("Usually your email address")},
            {QStringLiteral("server"), QStringLiteral("Server")},
            {QStringLiteral("port"), QStringLiteral("Port")},
            {QStringLiteral("tls"), QStringLiteral("SSL/TLS")},
            {QStringLiteral("startTLS"), QStringLiteral("STARTTLS")},
            {QStringLiteral("connect"), QStringLiteral("Connect")},
            {QStringLiteral("connecting"), QStringLiteral("Connecting")}};
}

bool AccountForm::openAppPasswordPage() const
{
    // Gives false without opening anything when the preset has no such page; the address is read
    // only after that test.
    return preset.appPasswordURL && openInBrowser(*preset.appPasswordURL);
}

} // namespace solvane
