#pragma once

#include "screens/setup/SetupViewState.h"
#include "screens/setup/SetupModel.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace solvane {

class MailStore;

// The first-run flow: welcome, privacy, adding an inbox, ready. It moves on by itself when the
// number of accounts grows on the add step, and ends by recording onboarding as done and
// opening the inbox. A new flow always starts at welcome; the views animate each step change.
class OnboardingView : public SetupViewState
{
    Q_OBJECT
    QML_NAMED_ELEMENT(OnboardingState) // the view of the same name draws it
    Q_PROPERTY(int step READ stepValue NOTIFY stepChanged)
    Q_PROPERTY(QString addTitle READ addTitle NOTIFY accountsCountChanged)
    Q_PROPERTY(QString addSubtitle READ addSubtitle CONSTANT)

public:
    enum class Step { welcome = 0, privacy = 1, add = 2, ready = 3 };
    Q_ENUM(Step)

    explicit OnboardingView(QObject *parent = nullptr);

    Step step() const { return stepField; }
    int stepValue() const { return int(stepField); }
    // 0…3; any other value is no step.
    static std::optional<Step> stepFromRaw(int raw);

    Q_INVOKABLE void goToStep(int raw);
    void goToStep(Step step);
    // The add step's "Back": ready once an account exists, privacy before.
    Q_INVOKABLE void backFromAdd();
    // Only growth on the add step moves the flow (to ready).
    void accountsChanged(int oldCount, int newCount);
    // Records onboarding as done and opens the inbox.
    Q_INVOKABLE void finish();

    QString addTitle() const;
    static QString addSubtitle();

Q_SIGNALS:
    void stepChanged();
    void accountsCountChanged();

private:
    void accountsUpdated(bool replaced) override;

    Step stepField = Step::welcome;
    int seenAccounts = 0;
};

} // namespace solvane
