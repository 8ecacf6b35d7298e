/*
 * Turns the mail model's state into the lists and flags the sidebar binds to, and turns clicks
 * back into calls on the model or its store. Each followed change signal leads to update(), which
 * recomputes everything from scratch, hands the provider and account rows to groupRows, and emits
 * changed() only when the page rows or flags differ. Click handlers write nothing to the sidebar's
 * own fields: they call the model or store, and a new look arrives through those signals. The row
 * handlers go through rowAt(), so a null row also covers a missing model.
 */
#include "screens/mailbox/SidebarState.h"

#include "app/AppModel.h"
#include "app/design/Motion.h"
#include "screens/mailbox/ListMotion.h"

#include <QVariantMap>

namespace solvane {

SidebarState::SidebarState(QObject *parent)
    : QObject(parent), groupRows(new ProviderGroupRows(this))
{
    // Duration and easing are static getters without a stored value, so forwarding this signal is
    // what makes bindings read them again when reduced motion is switched.
    connect(Motion::instance(), &Motion::reduceMotionChanged, this, &SidebarState::foldMotionChanged);
}

// Setting the model already held is a no-op, which avoids following its signals anew and a
// needless modelChanged(). A null model is accepted: update() then empties the rows and clears the
// flags.
void SidebarState::setModel(AppModel *model)
{
    if (appModel == model)
        return;
    appModel = model;
    // The three lists are signals of the store, the model and the preferences, in that order. A
    // new input read in update() needs its change signal here, or the sidebar keeps showing the
    // old value.
    link.follow(model, this, [this] { update(); }, {{&MailStore::accountsChanged, &MailStore::snapshotsChanged,
                                                      &MailStore::problemsChanged, &MailStore::pendingRemovalsChanged},
                                                     {&AppModel::sectionChanged, &AppModel::scopeChanged,
                                                      &AppModel::addingAccountChanged, &AppModel::collapsedProvidersChanged},
                                                     {&Preferences::smartInboxChanged, &Preferences::senderRulesChanged}});
    Q_EMIT modelChanged();
    update();
}

// Builds the next state in locals and compares it with the fields at the end. Without a model the
// locals keep their initial values, giving no rows and four false flags.
void SidebarState::update()
{
    QVariantList nextPages;
    bool nextAccounts = false;
    QList<ProviderGroupRow> rows;
    if (appModel) {
        const MailStore *store = appModel->store();
        const MailScope scope = appModel->scope();
        nextAccounts = !store->accounts().isEmpty();
        const int unread = store->unreadCount(scope);
        const int starred = int(store->starred(scope).size());
        for (const SidebarPages::Row &row : SidebarPages::rows()) {
            // An empty count becomes a trailing of kind none, so the view gets an empty text
            // instead of a 0.
            const std::optional<int> count = SidebarPages::count(row.page, unread, starred);
            const SidebarTrailing trailing = count ? SidebarTrailing::ofCount(*count) : SidebarTrailing::none();
            nextPages << QVariantMap{
                {QStringLiteral("page"), pageRawValue(row.page)},
                {QStringLiteral("title"), row.title},
                {QStringLiteral("symbol"), row.symbol},
                {QStringLiteral("trailingKind"), trailing.kindName()},
                {QStringLiteral("trailingText"), trailing.shown()},
                {QStringLiteral("selected"),
                 SidebarPages::pageSelected(row.page, appModel->section(), appModel->addingAccount())},
            };
        }
        // The row builder gets plain values plus two lookups that ask the store, so it needs no
        // access to the model itself.
        ProviderGroupRow::Inputs in;
        in.groups = store->accountsByProvider();
        for (const Account &account : store->orderedAccounts())
            in.order << account.id;
        in.collapsed = appModel->collapsedProviders();
        in.scope = scope;
        in.problems = store->problems();
        in.unread = [store](const MailScope &s) { return store->unreadCount(s); };
        in.displayName = [store](const Account &a) { return store->displayName(a); };
        rows = ProviderGroupRow::build(in);
    }
    // Done before the early return below, because a fold or a new problem can change these rows
    // while the page rows and flags stay equal.
    groupRows->setRows(rows);
    // An unchanged list keeps the page rows' views (and their hover state).
    const Flags nextFlags{nextAccounts,
                          appModel && SidebarPages::settingsSelected(appModel->section(), appModel->addingAccount()),
                          appModel && SidebarPages::addInboxSelected(nextAccounts, appModel->addingAccount()),
                          appModel && SidebarPages::addInboxIconQuiet(nextAccounts, appModel->addingAccount())};
    if (nextPages == pages && nextFlags == flags)
        return;
    // Both fields are replaced before the signal, since bindings read them back through the
    // getters as soon as it is emitted.
    pages = nextPages;
    flags = nextFlags;
    Q_EMIT changed();
}

QString SidebarState::newMessageShortcut() { return SidebarPages::newMessageShortcut(); }
QString SidebarState::settingsShortcut() { return SidebarPages::settingsShortcut(); }
QString SidebarState::newMessageTitle() { return SidebarPages::newMessageTitle(); }
QString SidebarState::inboxesTitle() { return SidebarPages::inboxesTitle(); }
QString SidebarState::addInboxTitle() { return SidebarPages::addInboxTitle(); }
QString SidebarState::addInboxHelp() { return SidebarPages::addInboxHelp(); }
QString SidebarState::settingsTitle() { return SidebarPages::settingsTitle(); }
int SidebarState::foldDuration() { return ListMotion::scrollDuration(); }
QEasingCurve SidebarState::foldEasing() { return ListMotion::scrollEasing(); }

void SidebarState::newMessage()
{
    if (appModel)
        appModel->newMessage(QString());
}

// A name that is no known page gives an empty optional and is ignored.
void SidebarState::showPage(const QString &page)
{
    if (const std::optional<Page> p = pageFromRawValue(page); p && appModel)
        appModel->showPage(*p);
}

void SidebarState::addInbox()
{
    // Without accounts the add-account page already shows; the row does nothing.
    if (appModel && flags.hasAccounts)
        appModel->setAddingAccount(true);
}

void SidebarState::openSettings()
{
    if (appModel)
        appModel->showPage(Page::settings);
}

// The result points into the rows of groupRows and is no copy, so it must not be kept across
// anything that may replace them.
const ProviderGroupRow *SidebarState::rowAt(int row) const
{
    if (!appModel || row < 0 || row >= groupRows->rows().size())
        return nullptr;
    return &groupRows->rows()[row];
}

void SidebarState::selectRow(int row)
{
    if (const ProviderGroupRow *r = rowAt(row))
        appModel->selectScope(r->scope);
}

// Sends the opposite of the fold state the row was built with; account rows have no fold and are
// ignored.
void SidebarState::toggleFold(int row)
{
    const ProviderGroupRow *r = rowAt(row);
    if (r && r->kind == ProviderGroupRow::Kind::provider)
        appModel->setProviderCollapsed(r->key, !r->collapsed);
}

void SidebarState::newMessageFrom(int row)
{
    const ProviderGroupRow *r = rowAt(row);
    if (!r || r->kind != ProviderGroupRow::Kind::account)
        return;
    // Copied out first because newMessage() can change the model, and a resulting update() may
    // replace the rows that r points into.
    const QUuid id = r->scope.accountID;
    QPointer<AppModel> model(appModel);
    model->newMessage(QString());
    // The account is switched only if the model outlived the call and a compose is really open.
    if (model && model->compose())
        model->switchComposeAccount(id);
}

void SidebarState::checkMail(int row)
{
    const ProviderGroupRow *r = rowAt(row);
    if (!r || r->kind != ProviderGroupRow::Kind::account)
        return;
    // Not awaited: the outcome shows through the store (footer, counts, attention dot).
    QCoro::Task<void> checking = appModel->store()->sync(r->scope.accountID, {MailboxKind::inbox});
    Q_UNUSED(checking);
}

} // namespace solvane
