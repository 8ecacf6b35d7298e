/*
 * Moves freshly built demo mail into a store through its public setters, so every step notifies
 * observers.
 */
#include "store/DemoData.h"

#include "store/MailStore.h"

namespace solvane {

void DemoData::fill(MailStore &store)
{
    const DemoData data = build(QDateTime::currentDateTimeUtc());
    store.setAccounts(data.accounts);
    for (const Account &account : data.accounts)
        store.setSnapshot(account.id, data.snapshots.value(account.id));
}

} // namespace solvane
