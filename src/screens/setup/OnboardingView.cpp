/*
 * Moves the first-run flow from step to step and ends it. Every move passes through
 * goToStep(Step), whether it comes from a button or from accountsUpdated noticing a new account.
 * finish() then stores the result and hands over to the inbox.
 */
#include "screens/setup/OnboardingView.h"

#include "model/Preferences.h"
#include "store/MailStore.h"

namespace solvane {

OnboardingView::OnboardingView(QObject *parent) : SetupViewState(parent) {}

void OnboardingView::accountsUpdated(bool replaced)
{
    // The accounts of a newly given store are the first appearance, not a change.
    const int old = seenAccounts;
    // Stored before accountsChanged runs, so the next update compares against this count.
    seenAccounts = accountCount();
    if (!replaced && seenAccounts != old)
        accountsChanged(old, seenAccounts);
    Q_EMIT accountsCountChanged();
}

std::optional<OnboardingView::Step> OnboardingView::stepFromRaw(int raw)
{
    // Checked before the cast, so a number such as 4 or -1 from QML never becomes a Step.
    if (raw < int(Step::welcome) || raw > int(Step::ready))
        return std::nullopt;
    return Step(raw);
}

void OnboardingView::goToStep(int raw)
{
    if (const std::optional<Step> step = stepFromRaw(raw))
        goToStep(*step);
}

void OnboardingView::goToStep(Step step)
{
    // Asking for the current step emits nothing, so no step change is animated.
    if (stepField == step)
        return;
    stepField = step;
    Q_EMIT stepChanged();
}

void OnboardingView::backFromAdd()
{
    goToStep(accountCount() > 0 ? Step::ready : Step::privacy);
}

void OnboardingView::accountsChanged(int oldCount, int newCount)
{
    // Going from 0 to 1 account on the add step leads to ready; going from 2 to 1, or growing on
    // another step, moves nothing.
    if (newCount > oldCount && stepField == Step::add)
        goToStep(Step::ready);
}

void OnboardingView::finish()
{
    // Recorded first, and even when no model is set to show the inbox.
    if (store && store->preferences())
        store->preferences()->setOnboarded(true);
    if (!model)
        return;
    if (model->addingAccount())
        model->setAddingAccount(false);
    if (model->onboarding())
        model->setOnboarding(false);
    model->showPage(Page::inbox);
}

QString OnboardingView::addTitle() const
{
    return accountCount() > 0 ? QStringLiteral("Add another inbox.")
                              : QStringLiteral("Add your first inbox.");
}

QString OnboardingView::addSubtitle()
{
    return QStringLiteral("Pick where your mail lives. Solvane fills in the rest, and you can add more any time.");
}

} // namespace solvane
