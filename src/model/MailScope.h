#pragma once

#include "model/Provider.h"

#include <QUuid>

namespace solvane {

// Which accounts a view or query covers: all of them, those of one provider preset, or one.
// Resolving a scope into accounts is the store's job.
struct MailScope {
    enum class Kind { all, provider, account };
    Kind kind = Kind::all;
    Provider::ID providerID = Provider::ID::other; // meaningful for Kind::provider only
    QUuid accountID;                               // meaningful for Kind::account only

    static MailScope everything() { return {}; }
    static MailScope provider(Provider::ID id) { return {Kind::provider, id, {}}; }
    static MailScope account(const QUuid &id) { return {Kind::account, Provider::ID::other, id}; }

    friend bool operator==(const MailScope &a, const MailScope &b)
    {
        if (a.kind != b.kind)
            return false;
        switch (a.kind) {
        case Kind::all: return true;
        case Kind::provider: return a.providerID == b.providerID;
        case Kind::account: return a.accountID == b.accountID;
        }
        return false;
    }
};

inline size_t qHash(const MailScope &scope, size_t seed = 0) noexcept
{
    switch (scope.kind) {
    case MailScope::Kind::all: return qHashMulti(seed, 0);
    case MailScope::Kind::provider: return qHashMulti(seed, 1, scope.providerID);
    case MailScope::Kind::account: return qHashMulti(seed, 2, scope.accountID);
    }
    return seed;
}

} // namespace solvane
