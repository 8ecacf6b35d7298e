#include "screens/setup/SetupViewState.h"

#include "screens/setup/AppSetupModel.h"
#include "store/MailStore.h"

namespace solvane {

void SetupViewState::setApp(AppModel *value)
{
    appField = value;
    setModel(value ? new AppSetupModel(value, this) : nullptr);
    setStore(value ? value->store() : nullptr);
    Q_EMIT appChanged();
}

void SetupViewState::setStore(MailStore *value)
{
    QObject::disconnect(storeConnection);
    store = value;
    if (store)
        storeConnection = QObject::connect(store, &MailStore::accountsChanged, this,
                                           [this] { accountsUpdated(false); });
    accountsUpdated(true);
}

void SetupViewState::setModel(SetupModel *value)
{
    model = value;
}

int SetupViewState::accountCount() const
{
    return store ? int(store->accounts().size()) : 0;
}

} // namespace solvane
