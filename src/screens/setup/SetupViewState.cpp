#include "screens/setup/SetupViewState.h"

#include "screens/setup/AppSetupModel.h"
#include "store/MailStore.h"

namespace solvane {

void SetupViewState::setApp(AppModel *value)
{
    appField = value;
    // One adapter per application model, owned by it: a sign-in still running when its form
    // has gone reports its success through it.
    SetupModel *adapter = nullptr;
    if (value) {
        adapter = value->findChild<AppSetupModel *>(QString(), Qt::FindDirectChildrenOnly);
        if (!adapter)
            adapter = new AppSetupModel(value, value);
    }
    setModel(adapter);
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
