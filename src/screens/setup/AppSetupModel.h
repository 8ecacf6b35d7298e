/*
 * Passes each SetupModel call on to the application model, so the setup screens can work without
 * knowing AppModel. It keeps no state of its own.
 */
#pragma once

#include "app/AppModel.h"
#include "screens/setup/SetupModel.h"

#include <QPointer>

namespace solvane {

// The application model as adding an account and the first-run flow use it.
class AppSetupModel : public SetupModel
{
    Q_OBJECT
public:
    explicit AppSetupModel(AppModel *app, QObject *parent = nullptr) : SetupModel(parent), app(app) {}

    bool addingAccount() const override { return app && app->addingAccount(); }
    void setAddingAccount(bool value) override { if (app) app->setAddingAccount(value); }
    bool onboarding() const override { return app && app->onboarding(); }
    void setOnboarding(bool value) override { if (app) app->setOnboarding(value); }
    void showPage(Page page) override { if (app) app->showPage(page); }
    void showToast(const QString &message, double seconds) override
    {
        if (app)
            app->showToast(message, seconds);
    }

private:
    // Turns null by itself when the AppModel is destroyed. From then on the getters answer false
    // and the other calls do nothing.
    QPointer<AppModel> app;
};

} // namespace solvane
