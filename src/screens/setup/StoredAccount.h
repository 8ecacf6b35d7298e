#pragma once

#include "model/Account.h"
#include "store/MailStore.h"

#include <QUuid>

#include <optional>

namespace solvane {

// The store's current copy of an account; none once it has left the store (or without one).
inline std::optional<Account> storedAccount(const MailStore *store, const QUuid &accountID)
{
    if (store)
        for (const Account &account : store->accounts())
            if (account.id == accountID)
                return account;
    return std::nullopt;
}

} // namespace solvane
