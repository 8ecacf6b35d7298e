#pragma once

#include "app/Page.h"

#include <QObject>
#include <QString>

namespace solvane {

// What adding an account and the first-run flow need of the application model: the two flags
// that decide what the main window shows, the page switch and the toast. The application model
// provides it; tests record the calls.
class SetupModel : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    virtual bool addingAccount() const = 0;
    virtual void setAddingAccount(bool value) = 0;
    virtual bool onboarding() const = 0;
    // The main window animates the change itself.
    virtual void setOnboarding(bool value) = 0;
    virtual void showPage(Page page) = 0;
    // A toast with a message only (no action, no countdown), shown for `seconds`.
    virtual void showToast(const QString &message, double seconds) = 0;
};

} // namespace solvane
