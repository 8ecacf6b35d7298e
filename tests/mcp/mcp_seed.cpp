// The windowed program's side of the end-to-end tests, as a separate process would do it:
//   mcp_seed account <email> <user> <password> <port> [<port of a second instance>]
//       adds an IMAPS account on 127.0.0.1 to the accounts file (private XDG_DATA_HOME) and
//       its password to the keyring on DBUS_SESSION_BUS_ADDRESS; prints the account's id.
//   mcp_seed permission on|off
//       writes the "Let Claude archive, star and mark mail" setting.
#include "model/Account.h"
#include "model/Keychain.h"
#include "model/MailCache.h"
#include "model/Preferences.h"

#include <QCoreApplication>
#include <QTextStream>

using namespace solvane;

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    QTextStream err(stderr);
    if (args.value(0) == QLatin1String("permission") && args.size() == 2) {
        Preferences preferences;
        preferences.setClaudeCanChangeMail(args.at(1) == QLatin1String("on"));
        return 0;
    }
    if (args.value(0) == QLatin1String("account") && args.size() == 5) {
        Account account;
        account.id = QUuid::createUuid();
        account.email = args.at(1);
        account.username = args.at(2);
        account.senderName = args.at(2);
        account.provider = Provider::ID::other;
        account.imap = ServerSettings{QStringLiteral("127.0.0.1"), args.at(4).toLongLong(), ConnectionSecurity::tls};
        account.smtp = ServerSettings{QStringLiteral("127.0.0.1"), 1, ConnectionSecurity::tls};
        if (const auto failed = Keychain::savePassword(args.at(3), account.id)) {
            err << "mcp_seed: the keyring refused the password\n";
            return 1;
        }
        QList<Account> accounts = MailCache::loadAccounts().accounts;
        accounts.append(account);
        if (const auto failed = MailCache::saveAccounts(accounts)) {
            err << "mcp_seed: " << *failed << "\n";
            return 1;
        }
        QTextStream(stdout) << account.id.toString(QUuid::WithoutBraces).toUpper() << "\n";
        return 0;
    }
    err << "usage: mcp_seed account <email> <user> <password> <port> | permission on|off\n";
    return 2;
}
