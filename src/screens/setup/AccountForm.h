#pragma once

#include "screens/setup/SetupViewState.h"
#include "mail/ConnectionSecurity.h"
#include "model/Account.h"
#include "model/Provider.h"
#include "screens/setup/SetupModel.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <exception>
#include <optional>

namespace solvane {

class MailStore;

// The sign-in form for one service: its fields, the servers it fills in or infers from the
// address, whether Connect is possible, and the connection check through the store. One
// instance per choice of service, so every choice starts with fresh state; everything it keeps
// dies with it except what the store's add-account operation stores.
class AccountForm : public SetupViewState
{
    Q_OBJECT
    QML_NAMED_ELEMENT(AccountFormState) // the view of the same name draws it
    Q_PROPERTY(QString providerID READ providerID WRITE setProviderID NOTIFY changed)
    Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY changed)
    Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY changed)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY changed)
    Q_PROPERTY(QString nickname READ nickname WRITE setNickname NOTIFY changed)
    Q_PROPERTY(QString username READ username NOTIFY changed)
    Q_PROPERTY(QString imapHost READ imapHost WRITE setImapHost NOTIFY changed)
    Q_PROPERTY(QString imapPort READ imapPort WRITE setImapPort NOTIFY changed)
    Q_PROPERTY(QString smtpHost READ smtpHost WRITE setSmtpHost NOTIFY changed)
    Q_PROPERTY(QString smtpPort READ smtpPort WRITE setSmtpPort NOTIFY changed)
    Q_PROPERTY(bool smtpStartTLS READ smtpStartTLS WRITE setSmtpStartTLS NOTIFY changed)
    Q_PROPERTY(bool showsServers READ showsServers WRITE setShowsServers NOTIFY changed)
    Q_PROPERTY(bool connecting READ connecting NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(bool hasError READ hasError NOTIFY changed)
    Q_PROPERTY(bool addsAnother READ addsAnother NOTIFY changed)
    Q_PROPERTY(bool canConnect READ canConnect NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString passwordPlaceholder READ passwordPlaceholder NOTIFY changed)
    Q_PROPERTY(QString nicknamePlaceholder READ nicknamePlaceholder NOTIFY changed)
    Q_PROPERTY(QString footer READ footer NOTIFY changed)
    Q_PROPERTY(QString providerName READ providerName NOTIFY changed)
    Q_PROPERTY(QString hint READ hint NOTIFY changed)
    Q_PROPERTY(bool hasAppPasswordPage READ hasAppPasswordPage NOTIFY changed)
    // The form's fixed words, by the place they appear.
    Q_PROPERTY(QVariantMap texts READ texts CONSTANT)

public:
    explicit AccountForm(QObject *parent = nullptr);

    const Provider &provider() const { return preset; }
    // Takes the preset's servers, as when the form is first shown.
    void setProvider(Provider::ID id);
    QString providerID() const { return rawValue(preset.id); }
    void setProviderID(const QString &raw);

    const QString &email() const { return emailField; }
    const QString &password() const { return passwordField; }
    const QString &name() const { return nameField; }
    const QString &nickname() const { return nicknameField; }
    const QString &username() const { return usernameField; }
    bool usernameEdited() const { return usernameEditedField; }
    const QString &imapHost() const { return imapHostField; }
    const QString &imapPort() const { return imapPortField; }
    const QString &smtpHost() const { return smtpHostField; }
    const QString &smtpPort() const { return smtpPortField; }
    ConnectionSecurity smtpSecurity() const { return smtpSecurityField; }
    bool smtpStartTLS() const { return smtpSecurityField == ConnectionSecurity::startTLS; }
    bool showsServers() const { return showsServersField; }
    bool connecting() const { return connectingField; }
    QString error() const { return errorField.value_or(QString()); }
    bool hasError() const { return errorField.has_value(); }

    // A change of the address runs emailChanged with the new text.
    void setEmail(const QString &value);
    void setPassword(const QString &value);
    void setName(const QString &value);
    void setNickname(const QString &value);
    // The user typed in the user-name field: from now on the address is no longer copied there.
    Q_INVOKABLE void editUsername(const QString &value);
    void setImapHost(const QString &value);
    void setImapPort(const QString &value);
    void setSmtpHost(const QString &value);
    void setSmtpPort(const QString &value);
    void setSmtpSecurity(ConnectionSecurity value);
    void setSmtpStartTLS(bool value);
    void setShowsServers(bool value);

    // Fills the user name and the servers from a new address (the preset's regional servers, or
    // for "Other" the servers of whichever preset serves the domain, else imap./smtp.+domain).
    void emailChanged(const QString &text);
    // Complete details: an address with "@", a password, both hosts and two ports of digits
    // only within 1…65535.
    bool canConnect() const;
    // Checks the details with the server through the store and adds the account.
    Q_INVOKABLE void connect();
    // One sentence for a failed sign-in.
    static QString errorMessage(const Provider &provider, const std::exception_ptr &error);

    // True when an account of this preset already exists (never for "Other").
    bool addsAnother() const;
    QString title() const;
    QString passwordPlaceholder() const;
    QString nicknamePlaceholder() const;
    QString footer() const;
    QString providerName() const { return preset.name; }
    QString hint() const { return preset.hint; }
    bool hasAppPasswordPage() const { return preset.appPasswordURL.has_value(); }
    // "Make an app password": the service's page in the user's browser.
    Q_INVOKABLE bool openAppPasswordPage() const;
    static QVariantMap texts();

    // A port as the form accepts it: digits only, 1…65535.
    static std::optional<int> port(const QString &text);
    // The account connect() would add, before the duplicate check.
    Account newAccount() const;
    // The password as sent: a Gmail app password is shown in groups with spaces.
    QString cleanedPassword() const;

Q_SIGNALS:
    void changed();

private:
    void accountsUpdated(bool replaced) override;
    void assign(QString &field, const QString &value);
    static QCoro::Task<void> signIn(QPointer<AccountForm> form, QPointer<MailStore> store,
                                    QPointer<SetupModel> model, Account account,
                                    QString password);

    Provider preset = Provider::preset(Provider::ID::other);

    QString emailField;
    QString passwordField;
    QString nameField;
    QString nicknameField;
    QString usernameField;
    bool usernameEditedField = false;
    QString imapHostField;
    QString imapPortField = QStringLiteral("993");
    QString smtpHostField;
    QString smtpPortField = QStringLiteral("465");
    ConnectionSecurity smtpSecurityField = ConnectionSecurity::tls;
    bool showsServersField = false;
    bool connectingField = false;
    std::optional<QString> errorField;
};

} // namespace solvane
