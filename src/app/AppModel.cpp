/*
 * Holds the window's state behind setters that share one pattern: assign() stores a differing
 * value and reports the change, and the setter then emits its signal. Changes to page, scope, tab
 * or search text also end in refreshDerived(), after the selection and server search have been
 * dealt with. Scope and search text feed a debounced server search, whose timer handle lives in
 * the model while its results live in the store. The text setters for QML translate raw strings
 * and pass them to the typed setters, so both routes follow the same rules.
 */
#include "app/AppModel.h"

#include "app/HorizontalSpace.h"
#include "platform/UserDefaults.h"

namespace solvane {

namespace {

const QString collapsedKey = QStringLiteral("collapsedProviders");

// The stored array of provider ids. The INI file keeps a one-element list as a bare text, so a
// text reads as that one id; anything else is no folded group.
QSet<QString> readCollapsed(const UserDefaults &defaults)
{
    const QVariant stored = defaults.value(collapsedKey);
    switch (stored.typeId()) {
    case QMetaType::QStringList: {
        const QStringList list = stored.toStringList();
        return QSet<QString>(list.begin(), list.end());
    }
    // An empty text gives an empty set, not a set holding one empty id.
    case QMetaType::QString:
        return stored.toString().isEmpty() ? QSet<QString>() : QSet<QString>{stored.toString()};
    case QMetaType::QVariantList: {
        QSet<QString> set;
        for (const QVariant &item : stored.toList()) {
            // One item that is not a text voids the whole list: an array of two ids and a number
            // reads as no folded group, not as the two ids.
            if (item.typeId() != QMetaType::QString)
                return {};
            set.insert(item.toString());
        }
        return set;
    }
    // An invalid variant lands here too.
    default:
        return {};
    }
}

// The value is stored before the caller emits, so a handler already reads the new one. A handler
// that sets the same value again gets false, which ends the round of notifications.
template <typename T> bool assign(T &field, const T &value)
{
    if (field == value)
        return false;
    field = value;
    return true;
}

} // namespace

AppModel::AppModel(MailStore *store, Preferences *preferences, QObject *parent)
    : AppModel(store, preferences, Environment(), parent)
{
}

// The store and the preferences are borrowed and have to outlive the model; the two list models
// are its children and go with it.
AppModel::AppModel(MailStore *store, Preferences *preferences, Environment environment,
                   QObject *parent)
    : QObject(parent), storeField(store), preferencesField(preferences),
      env(std::move(environment)), visibleListField(new MessageListModel(this)),
      serverResultListField(new MessageListModel(this))
{
    // Both fallbacks come first because later code uses the clock and the defaults without a null
    // check, readCollapsed() just below included.
    if (!env.clock)
        env.clock = Clock::system();
    if (!env.defaults)
        env.defaults = std::make_shared<UserDefaults>();
    collapsedProvidersField = readCollapsed(*env.defaults);
    connectStore();
    refreshDerived();
}

AppModel::~AppModel() = default;

void AppModel::setSection(Page page)
{
    if (assign(sectionField, page)) {
        Q_EMIT sectionChanged();
        refreshDerived();
    }
}

void AppModel::setSectionName(const QString &raw)
{
    // An unknown name is ignored and the current page stays.
    if (const auto page = pageFromRawValue(raw))
        setSection(*page);
}

void AppModel::setScope(const MailScope &scope)
{
    if (!assign(scopeField, scope))
        return;
    Q_EMIT scopeChanged();
    setSelectedID(std::nullopt);
    // With an empty text there is nothing to restart: setQuery() already cleared the search when
    // the text became empty.
    if (!queryField.isEmpty())
        updateServerSearch();
    refreshDerived();
}

QString AppModel::scopeKind() const
{
    switch (scopeField.kind) {
    case MailScope::Kind::all: return QStringLiteral("all");
    case MailScope::Kind::provider: return QStringLiteral("provider");
    case MailScope::Kind::account: return QStringLiteral("account");
    }
    return {};
}

QString AppModel::scopeProvider() const
{
    return scopeField.kind == MailScope::Kind::provider ? rawValue(scopeField.providerID) : QString();
}

QString AppModel::scopeAccount() const
{
    return scopeField.kind == MailScope::Kind::account
             ? scopeField.accountID.toString(QUuid::WithoutBraces)
             : QString();
}

void AppModel::setCollapsedProviders(const QSet<QString> &providers)
{
    const bool changed = assign(collapsedProvidersField, providers);
    env.defaults->setValue(collapsedKey, collapsedProviderList());
    if (changed)
        Q_EMIT collapsedProvidersChanged();
}

QStringList AppModel::collapsedProviderList() const
{
    QStringList list(collapsedProvidersField.begin(), collapsedProvidersField.end());
    list.sort(); // no order is promised; a sorted file is easier to read and to diff
    return list;
}

void AppModel::setCollapsedProviderList(const QStringList &providers)
{
    setCollapsedProviders(QSet<QString>(providers.begin(), providers.end()));
}

void AppModel::setProviderCollapsed(const QString &providerID, bool collapsed)
{
    // Works on a copy because setCollapsedProviders() compares with the field; editing the field
    // in place would make the two equal and the signal would not be sent.
    QSet<QString> set = collapsedProvidersField;
    if (collapsed)
        set.insert(providerID);
    else
        set.remove(providerID);
    setCollapsedProviders(set);
}

bool AppModel::isProviderCollapsed(const QString &providerID) const
{
    return collapsedProvidersField.contains(providerID);
}

void AppModel::setSelectedID(const std::optional<QString> &key)
{
    if (assign(selectedIDField, key))
        Q_EMIT selectedIDChanged();
}

void AppModel::setSelectedKey(const QString &key)
{
    setSelectedID(key.isEmpty() ? std::nullopt : std::optional<QString>(key));
}

void AppModel::setInboxTab(MailCategory tab)
{
    if (!assign(inboxTabField, tab))
        return;
    Q_EMIT inboxTabChanged();
    // The server search depends on text and scope, not on the tab, so it is left as it is here.
    setSelectedID(std::nullopt);
    refreshDerived();
}

void AppModel::setInboxTabName(const QString &raw)
{
    if (const auto tab = mailCategoryFromRaw(raw))
        setInboxTab(*tab);
}

void AppModel::setQuery(const QString &query)
{
    if (!assign(queryField, query))
        return;
    Q_EMIT queryChanged();
    // Runs before refreshDerived(), so the derived state is worked out after a text that is too
    // short has reset the store's search.
    updateServerSearch();
    refreshDerived();
}

void AppModel::setCompose(const std::optional<ComposeDraft> &draft)
{
    std::optional<ComposeDraft> next = draft;
    // Closing the card (or sending it) makes room for a draft whose delivery failed meanwhile.
    if (!next && !waitingDraftsField.isEmpty()) {
        // Oldest first: with A and B waiting, closing the card opens A and leaves B, and
        // `composing` stays true. Handlers of waitingDraftsChanged still see the previous draft,
        // as composeField is assigned further down.
        next = waitingDraftsField.takeFirst();
        // Counts as a newer request, so a reply or forward still loading does not open over this
        // draft.
        ++draftRequests;
        Q_EMIT waitingDraftsChanged();
    }
    if (assign(composeField, next))
        Q_EMIT composeChanged();
}

void AppModel::setComposeDraft(const ComposeDraft &draft)
{
    setCompose(draft);
}

void AppModel::closeCompose()
{
    setCompose(std::nullopt);
}

void AppModel::setHandSignatureAccount(const std::optional<QUuid> &accountID)
{
    if (assign(handSignatureAccountField, accountID))
        Q_EMIT handSignatureAccountChanged();
}

QString AppModel::handSignatureAccountText() const
{
    return handSignatureAccountField ? handSignatureAccountField->toString(QUuid::WithoutBraces)
                                     : QString();
}

void AppModel::setHandSignatureAccountText(const QString &accountID)
{
    // A malformed text parses to a null UUID, so it closes the editor just as "" does.
    const QUuid id(accountID);
    setHandSignatureAccount(id.isNull() ? std::nullopt : std::optional<QUuid>(id));
}

void AppModel::setPendingSend(std::optional<PendingSend> value)
{
    if (assign(pendingSendField, value))
        Q_EMIT pendingSendChanged();
}

void AppModel::setServerSearchTask(std::shared_ptr<Clock::Timer> task)
{
    // Has to be read before the move, since serverSearchWaiting() looks at the handle being
    // replaced.
    const bool wasWaiting = serverSearchWaiting();
    serverSearchTaskField = std::move(task);
    if (wasWaiting != serverSearchWaiting())
        Q_EMIT serverSearchTaskChanged();
}

bool AppModel::serverSearchWaiting() const
{
    return serverSearchTaskField && serverSearchTaskField->isActive();
}

void AppModel::setToast(const std::optional<Toast> &toast)
{
    // Equal by id: the same toast again notifies nobody, but its other fields are stored.
    const bool changed = toastField != toast;
    toastField = toast;
    if (changed)
        Q_EMIT toastChanged();
}

void AppModel::runToastAction()
{
    if (toastField && toastField->action) {
        const auto action = toastField->action; // the action may replace the toast
        action();
    }
}

void AppModel::setAddingAccount(bool value)
{
    if (assign(addingAccountField, value))
        Q_EMIT addingAccountChanged();
}

void AppModel::setOnboarding(bool value)
{
    if (assign(onboardingField, value))
        Q_EMIT onboardingChanged();
}

QStringList AppModel::imagesAllowedList() const
{
    // The order is that of the hash set and may differ between runs.
    return QStringList(imagesAllowedField.begin(), imagesAllowedField.end());
}

void AppModel::allowImages(const QString &messageKey)
{
    if (messageKey.isEmpty() || imagesAllowedField.contains(messageKey))
        return;
    imagesAllowedField.insert(messageKey);
    Q_EMIT imagesAllowedChanged();
}

bool AppModel::areImagesAllowed(const QString &messageKey) const
{
    return imagesAllowedField.contains(messageKey);
}

void AppModel::setSearchFocusRequest(int value)
{
    if (assign(searchFocusRequestField, value))
        Q_EMIT searchFocusRequestChanged();
}

void AppModel::requestSearchFocus()
{
    // Only the change matters, not the number: going from 1 to 2 notifies even when the focus was
    // already requested, which a bool left at true would not.
    setSearchFocusRequest(searchFocusRequestField + 1);
}

void AppModel::updateServerSearch()
{
    // Leaves at most one search waiting: with the default 650 ms delay, typing "ab" and then "abc"
    // at once searches for "abc" alone. Earlier results stay in the store until the new search
    // starts.
    if (serverSearchTaskField)
        serverSearchTaskField->cancel();
    const QString text = trimHorizontalSpace(queryField);
    if (graphemeCount(text) >= 2 && sectionField != Page::settings
        && sectionField != Page::subscriptions) {
        // Text and scope are copied so that the search uses the values it was scheduled with; the
        // weak pointer covers a timer that fires after the model is gone.
        const MailScope scope = scopeField;
        QPointer<AppModel> weak(this);
        setServerSearchTask(env.clock->after(env.searchDelay, [weak, text, scope] {
            if (!weak)
                return;
            // Not awaited: the store records the search as running and fills in its results.
            QCoro::Task<void> search = weak->storeField->search(text, scope);
            Q_UNUSED(search);
        }));
        return;
    }
    setServerSearchTask(serverSearchTaskField); // the cancelled handle stays until replaced
    storeField->setServerSearch(std::nullopt);
}

int AppModel::undoWindowSeconds() const
{
    // Whole seconds, cut off and not rounded: 10000 ms gives 10, 1500 ms gives 1.
    return int(std::chrono::duration_cast<std::chrono::seconds>(env.undoWindow).count());
}

} // namespace solvane
