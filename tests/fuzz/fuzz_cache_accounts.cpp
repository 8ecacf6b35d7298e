// The accounts file as it is read back: every record decoded, and each account that decodes
// must survive being written and read again unchanged (a later save must not lose it).
#include "FuzzTarget.h"

#include "model/Account.h"

#include <QJsonArray>
#include <QJsonDocument>

using namespace solvane;

SOLVANE_FUZZ_TARGET(cache_accounts)
{
    const QJsonDocument document = QJsonDocument::fromJson(input);
    const QJsonArray records = document.isArray() ? document.array() : QJsonArray{document.object()};
    for (const QJsonValue &record : records) {
        const std::optional<Account> account = Account::fromJson(record);
        if (!account)
            continue;
        if (Account::fromJson(account->toJson()) != account)
            __builtin_trap();
    }
}
