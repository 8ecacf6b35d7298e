/*
 * Keeps the two flags in memory, so a getter answers with what its setter last stored or the test
 * wrote into the field. Setters, page requests and toasts also append text to one shared list,
 * which lets a test check their order against each other; reading a flag leaves no trace.
 */
#pragma once

#include "screens/setup/SetupModel.h"

#include <QList>
#include <QPair>
#include <QStringList>

namespace solvane::test {

// The application model's side of adding an account and onboarding, recording every call.
class FakeSetupModel : public SetupModel
{
public:
    bool adding = false;
    bool inOnboarding = false;
    QStringList calls;                        // in order: "addingAccount=false", "showPage(inbox)", …
    QList<QPair<QString, double>> toasts;

    bool addingAccount() const override { return adding; }
    void setAddingAccount(bool value) override
    {
        adding = value;
        calls << QStringLiteral("addingAccount=%1").arg(value ? "true" : "false");
    }
    bool onboarding() const override { return inOnboarding; }
    void setOnboarding(bool value) override
    {
        inOnboarding = value;
        calls << QStringLiteral("onboarding=%1").arg(value ? "true" : "false");
    }
    void showPage(Page page) override { calls << QStringLiteral("showPage(%1)").arg(pageRawValue(page)); }
    void showToast(const QString &message, double seconds) override
    {
        toasts << qMakePair(message, seconds);
        // The list gets the bare word; text and duration sit in toasts, in the same order.
        calls << QStringLiteral("toast");
    }
};

} // namespace solvane::test
