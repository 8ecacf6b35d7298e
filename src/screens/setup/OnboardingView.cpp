#include "screens/setup/OnboardingView.h"

#include "app/AppModel.h"
#include "screens/setup/AppSetupModel.h"

#include "model/Preferences.h"
#include "store/MailStore.h"

namespace solvane {

void OnboardingView::setApp(AppModel *value)
{
    appField = value;
    setModel(value ? new AppSetupModel(value, this) : nullptr);
    setStore(value ? value->store() : nullptr);
    Q_EMIT appChanged();
}

OnboardingView::OnboardingView(QObject *parent) : QObject(parent) {}

void OnboardingView::setStore(MailStore *value)
{
    QObject::disconnect(storeConnection);
    store = value;
    seenAccounts = accountCount();
    if (store) {
        storeConnection = QObject::connect(store, &MailStore::accountsChanged, this, [this] {
            const int old = seenAccounts;
            seenAccounts = accountCount();
            if (seenAccounts != old)
                accountsChanged(old, seenAccounts);
            Q_EMIT accountsCountChanged();
        });
    }
    Q_EMIT accountsCountChanged();
}

void OnboardingView::setModel(SetupModel *value)
{
    model = value;
}

int OnboardingView::accountCount() const
{
    return store ? int(store->accounts().size()) : 0;
}

std::optional<OnboardingView::Step> OnboardingView::stepFromRaw(int raw)
{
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
    if (newCount > oldCount && stepField == Step::add)
        goToStep(Step::ready);
}

void OnboardingView::finish()
{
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
