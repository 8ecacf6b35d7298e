#pragma once

#include "app/AppModel.h"
#include "screens/setup/SetupModel.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace solvane {

class MailStore;

// What every view of adding an account and of the first-run flow reads and acts through: the
// store's accounts and the application model. Views get both from the window's model; tests
// give a store and a recording model directly.
class SetupViewState : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(solvane::AppModel *app READ app WRITE setApp NOTIFY appChanged)

public:
    using QObject::QObject;

    AppModel *app() const { return appField; }
    void setApp(AppModel *app);
    void setStore(MailStore *store);
    void setModel(SetupModel *model);

Q_SIGNALS:
    void appChanged();

protected:
    // After a new store was given (`replaced`) and after every change of its accounts.
    virtual void accountsUpdated(bool replaced) = 0;
    int accountCount() const;

    QPointer<MailStore> store;
    QPointer<SetupModel> model;

private:
    QPointer<AppModel> appField;
    QMetaObject::Connection storeConnection;
};

} // namespace solvane
