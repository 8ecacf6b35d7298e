#pragma once

#include "app/Clock.h"
#include "app/ComposeDraft.h"
#include "app/MessageListModel.h"
#include "app/Page.h"
#include "app/PendingSend.h"
#include "app/SiblingHandOff.h"
#include "app/Toast.h"
#include "mail/HandSignature.h"
#include "mail/OutgoingMessage.h"
#include "mail/ParsedMessage.h"
#include "model/Account.h"
#include "model/MailCategory.h"
#include "model/MailScope.h"
#include "model/MessageSummary.h"
#include "model/Preferences.h"
#include "store/MailStore.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QUuid>
#include <QtQmlIntegration>

#include <chrono>
#include <memory>
#include <optional>

namespace solvane {

class UserDefaults;

// The one view model of the windowed application: what the main window shows (page, scope,
// selection, smart-inbox tab, search text), its overlays (compose draft, hand-signature editor,
// the message held for undo send, the toast, add-account and onboarding) and a little memory of
// the run. Main thread only, over the store and preferences it was made with.
//
// Every property notifies only when its value really changes; setting an equal value stores it
// silently (except `collapsedProviders`, which is written to the user defaults every time).
class AppModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The application makes the one model at start-up")

    Q_PROPERTY(solvane::MailStore *store READ store CONSTANT)
    Q_PROPERTY(solvane::Preferences *preferences READ preferences CONSTANT)
    // The page by its raw value: "inbox", "starred", "sent", "settings", "subscriptions", "spam".
    Q_PROPERTY(QString section READ sectionName WRITE setSectionName NOTIFY sectionChanged)
    // The scope: kind "all", "provider" or "account", and the provider's raw id or the account's
    // UUID for the two narrow kinds.
    Q_PROPERTY(QString scopeKind READ scopeKind NOTIFY scopeChanged)
    Q_PROPERTY(QString scopeProvider READ scopeProvider NOTIFY scopeChanged)
    Q_PROPERTY(QString scopeAccount READ scopeAccount NOTIFY scopeChanged)
    Q_PROPERTY(QStringList collapsedProviders READ collapsedProviderList WRITE setCollapsedProviderList NOTIFY collapsedProvidersChanged)
    // The selected message key; "" when nothing is selected.
    Q_PROPERTY(QString selectedID READ selectedKey WRITE setSelectedKey NOTIFY selectedIDChanged)
    // The smart-inbox tab by its raw value: "important", "updates", "promotions", "social".
    Q_PROPERTY(QString inboxTab READ inboxTabName WRITE setInboxTabName NOTIFY inboxTabChanged)
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
    // The open draft (meaningful while `composing`); QML edits its fields in place.
    Q_PROPERTY(solvane::ComposeDraft compose READ composeDraft WRITE setComposeDraft NOTIFY composeChanged)
    Q_PROPERTY(bool composing READ composing NOTIFY composeChanged)
    // The account whose hand signature is being edited; "" closes the editor.
    Q_PROPERTY(QString handSignatureAccount READ handSignatureAccountText WRITE setHandSignatureAccountText NOTIFY handSignatureAccountChanged)
    Q_PROPERTY(bool pendingSend READ hasPendingSend NOTIFY pendingSendChanged)
    // Whether a debounced server search is waiting to start.
    Q_PROPERTY(bool serverSearchWaiting READ serverSearchWaiting NOTIFY serverSearchTaskChanged)
    // The toast shown (meaningful while `hasToast`).
    Q_PROPERTY(solvane::Toast toast READ currentToast NOTIFY toastChanged)
    Q_PROPERTY(bool hasToast READ hasToast NOTIFY toastChanged)
    Q_PROPERTY(bool addingAccount READ addingAccount WRITE setAddingAccount NOTIFY addingAccountChanged)
    Q_PROPERTY(bool onboarding READ onboarding WRITE setOnboarding NOTIFY onboardingChanged)
    Q_PROPERTY(QStringList imagesAllowed READ imagesAllowedList NOTIFY imagesAllowedChanged)
    Q_PROPERTY(int searchFocusRequest READ searchFocusRequest WRITE setSearchFocusRequest NOTIFY searchFocusRequestChanged)
    // Drafts whose delivery failed while another draft was open; each reopens in turn.
    Q_PROPERTY(int waitingDrafts READ waitingDraftCount NOTIFY waitingDraftsChanged)

    // Derived state for the screens.
    Q_PROPERTY(solvane::MessageListModel *visibleList READ visibleList CONSTANT)
    Q_PROPERTY(solvane::MessageListModel *serverResultList READ serverResultList CONSTANT)
    Q_PROPERTY(bool isSearchingServer READ isSearchingServer NOTIFY isSearchingServerChanged)
    Q_PROPERTY(QString scopeTitle READ scopeTitle NOTIFY scopeTitleChanged)
    Q_PROPERTY(QUrl siblingAppPageURL READ siblingAppPage CONSTANT)
    Q_PROPERTY(int undoWindowSeconds READ undoWindowSeconds CONSTANT)

public:
    // What the model waits on and where it keeps its one stored setting; tests replace them.
    struct Environment {
        std::shared_ptr<Clock> clock;          // empty: the system clock
        std::shared_ptr<UserDefaults> defaults; // empty: the standard user defaults
        std::chrono::milliseconds searchDelay{650};
        std::chrono::milliseconds undoWindow{10000};
        SiblingDesktop desktop;                 // the hand-off's desktop facilities
        // Puts text on the clipboard (a secret when `secret`: clipboard managers keep no
        // history of it); answers whether the clipboard holds the text afterwards. Empty: the
        // system clipboard.
        std::function<bool(const QString &text, bool secret)> copy;
    };

    AppModel(MailStore *store, Preferences *preferences, QObject *parent = nullptr);
    AppModel(MailStore *store, Preferences *preferences, Environment environment,
             QObject *parent = nullptr);
    ~AppModel() override;

    MailStore *store() const { return storeField; }
    Preferences *preferences() const { return preferencesField; }
    const Environment &environment() const { return env; }

    // --- state (AppModel.cpp) ----------------------------------------------------------------
    Page section() const { return sectionField; }
    void setSection(Page page);
    QString sectionName() const { return pageRawValue(sectionField); }
    void setSectionName(const QString &raw);

    const MailScope &scope() const { return scopeField; }
    // A change clears the selection and, with a search text, restarts the server search.
    void setScope(const MailScope &scope);
    QString scopeKind() const;
    QString scopeProvider() const;
    QString scopeAccount() const;

    const QSet<QString> &collapsedProviders() const { return collapsedProvidersField; }
    // Every call writes the whole set to the user defaults, an equal set too.
    void setCollapsedProviders(const QSet<QString> &providers);
    QStringList collapsedProviderList() const;
    void setCollapsedProviderList(const QStringList &providers);
    Q_INVOKABLE void setProviderCollapsed(const QString &providerID, bool collapsed);
    Q_INVOKABLE bool isProviderCollapsed(const QString &providerID) const;

    const std::optional<QString> &selectedID() const { return selectedIDField; }
    void setSelectedID(const std::optional<QString> &key);
    QString selectedKey() const { return selectedIDField.value_or(QString()); }
    void setSelectedKey(const QString &key);

    MailCategory inboxTab() const { return inboxTabField; }
    // A change clears the selection.
    void setInboxTab(MailCategory tab);
    QString inboxTabName() const { return rawValue(inboxTabField); }
    void setInboxTabName(const QString &raw);

    const QString &query() const { return queryField; }
    // A change restarts or clears the server search.
    void setQuery(const QString &query);

    const std::optional<ComposeDraft> &compose() const { return composeField; }
    void setCompose(const std::optional<ComposeDraft> &draft);
    ComposeDraft composeDraft() const { return composeField.value_or(ComposeDraft()); }
    void setComposeDraft(const ComposeDraft &draft);
    bool composing() const { return composeField.has_value(); }
    // Closes the compose card; a draft that failed to send meanwhile opens next.
    Q_INVOKABLE void closeCompose();

    const std::optional<QUuid> &handSignatureAccount() const { return handSignatureAccountField; }
    void setHandSignatureAccount(const std::optional<QUuid> &accountID);
    QString handSignatureAccountText() const;
    void setHandSignatureAccountText(const QString &accountID);

    const std::optional<PendingSend> &pendingSend() const { return pendingSendField; }
    bool hasPendingSend() const { return pendingSendField.has_value(); }

    const std::shared_ptr<Clock::Timer> &serverSearchTask() const { return serverSearchTaskField; }
    bool serverSearchWaiting() const;

    const std::optional<Toast> &toast() const { return toastField; }
    void setToast(const std::optional<Toast> &toast);
    Toast currentToast() const { return toastField.value_or(Toast()); }
    bool hasToast() const { return toastField.has_value(); }
    // Runs the shown toast's action button, when it has one.
    Q_INVOKABLE void runToastAction();

    bool addingAccount() const { return addingAccountField; }
    void setAddingAccount(bool value);
    bool onboarding() const { return onboardingField; }
    void setOnboarding(bool value);

    const QSet<QString> &imagesAllowed() const { return imagesAllowedField; }
    QStringList imagesAllowedList() const;
    Q_INVOKABLE void allowImages(const QString &messageKey);
    Q_INVOKABLE bool areImagesAllowed(const QString &messageKey) const;

    int searchFocusRequest() const { return searchFocusRequestField; }
    void setSearchFocusRequest(int value);
    Q_INVOKABLE void requestSearchFocus();

    int waitingDraftCount() const { return int(waitingDraftsField.size()); }
    const QList<ComposeDraft> &waitingDrafts() const { return waitingDraftsField; }

    // Restarts or clears the debounced server search for the current text and scope.
    void updateServerSearch();

    // --- lists, selection and navigation (AppModelNavigation.cpp) ----------------------------
    QList<MessageSummary> visibleMessages() const;
    QList<MessageSummary> serverOnlyResults() const;
    bool isSearchingServer() const;
    MessageListModel *visibleList() const { return visibleListField; }
    MessageListModel *serverResultList() const { return serverResultListField; }

    void select(const std::optional<MessageSummary> &message);
    // By key; "" or an unknown key clears the selection.
    Q_INVOKABLE void select(const QString &messageKey);
    Q_INVOKABLE void moveSelection(int step);
    std::optional<MessageSummary> neighbor(const MessageSummary &message) const;
    Q_INVOKABLE void openMessage(const QString &messageKey);
    void showPage(Page page);
    Q_INVOKABLE void showPage(const QString &page);
    void selectScope(const MailScope &scope);
    Q_INVOKABLE void selectAllInboxes();
    Q_INVOKABLE void selectProviderScope(const QString &providerID);
    Q_INVOKABLE void selectAccountScope(const QString &accountID);
    QString scopeTitle() const;
    // Get New Mail: the page's folder kinds of every account.
    QCoro::Task<void> refresh();
    // The same, started from QML and not awaited.
    Q_INVOKABLE void startRefresh();

    // --- message actions (AppModelActions.cpp) ------------------------------------------------
    Q_INVOKABLE void archive();
    Q_INVOKABLE void trash();
    Q_INVOKABLE void markSpam();
    Q_INVOKABLE void markNotSpam();
    Q_INVOKABLE void toggleStar();
    Q_INVOKABLE void toggleRead();
    Q_INVOKABLE void copyCode(const QString &code);
    void setSenderCategory(const MessageSummary &message, MailCategory category);
    Q_INVOKABLE void setSenderCategory(const QString &messageKey, const QString &category);
    // The sibling-app hand-off of a message by key; "opened", "copiedAndLaunched" or
    // "notInstalled"; "" for a key the store does not know.
    Q_INVOKABLE QString handOffToSiblingApp(const QString &messageKey);

    // --- toasts and undo send (AppModelSend.cpp) ---------------------------------------------
    void showToast(const Toast &toast, double seconds);
    // A plain toast of the text, for the screens' results.
    Q_INVOKABLE void showToast(const QString &message, double seconds = 2.4);
    void send(const OutgoingMessage &message, const Account &account, const ComposeDraft &draft);
    void deliverPendingSend(const QUuid &pendingID);
    // Starts delivering the held message now; the task ends with the delivery, whatever its
    // outcome. None when nothing is held.
    std::optional<QCoro::Task<void>> commitPendingSend();
    Q_INVOKABLE void undoSend();

    // --- compose drafts (AppModelCompose.cpp) ------------------------------------------------
    Q_INVOKABLE void newMessage(const QString &to = QString());
    Q_INVOKABLE void reply(bool all);
    Q_INVOKABLE void forward();
    void switchComposeAccount(const QUuid &accountID);
    Q_INVOKABLE void switchComposeAccount(const QString &accountID);
    std::optional<QString> accountSignature(const std::optional<QUuid> &accountID) const;
    std::optional<HandSignature> accountHandSignature(const std::optional<QUuid> &accountID) const;

    static ComposeDraft replyBody(const MessageSummary &message,
                                  const std::optional<ParsedMessage> &loaded, bool all,
                                  const QList<Account> &accounts);
    static ComposeDraft forwardBody(const MessageSummary &message,
                                    const std::optional<ParsedMessage> &loaded);
    static void placeSignature(ComposeDraft &draft, const std::optional<QString> &block);

    QUrl siblingAppPage() const { return siblingAppPageURL(); }
    int undoWindowSeconds() const;

Q_SIGNALS:
    void sectionChanged();
    void scopeChanged();
    void collapsedProvidersChanged();
    void selectedIDChanged();
    void inboxTabChanged();
    void queryChanged();
    void composeChanged();
    void handSignatureAccountChanged();
    void pendingSendChanged();
    void serverSearchTaskChanged();
    void toastChanged();
    void addingAccountChanged();
    void onboardingChanged();
    void imagesAllowedChanged();
    void searchFocusRequestChanged();
    void waitingDraftsChanged();
    void isSearchingServerChanged();
    void scopeTitleChanged();

private:
    void setPendingSend(std::optional<PendingSend> value);
    void setServerSearchTask(std::shared_ptr<Clock::Timer> task);
    QCoro::Task<void> deliver(PendingSend record);
    QCoro::Task<void> openLoadedDraft(MessageSummary message, bool isReply, bool all);
    void openDraft(const ComposeDraft &draft);
    void waitForTurn(const ComposeDraft &draft);
    bool isInCachedLists(const QString &messageKey) const;
    std::optional<MessageSummary> selectedMessage() const;
    void refreshDerived();
    void connectStore();

    MailStore *const storeField;
    Preferences *const preferencesField;
    Environment env;

    Page sectionField = Page::inbox;
    MailScope scopeField;
    QSet<QString> collapsedProvidersField;
    std::optional<QString> selectedIDField;
    MailCategory inboxTabField = MailCategory::important;
    QString queryField;
    std::optional<ComposeDraft> composeField;
    std::optional<QUuid> handSignatureAccountField;
    std::optional<PendingSend> pendingSendField;
    std::shared_ptr<Clock::Timer> serverSearchTaskField;
    std::optional<Toast> toastField;
    bool addingAccountField = false;
    bool onboardingField = false;
    QSet<QString> imagesAllowedField;
    int searchFocusRequestField = 0;
    QList<ComposeDraft> waitingDraftsField;

    MessageListModel *visibleListField;
    MessageListModel *serverResultListField;
    bool isSearchingServerCache = false;
    QString scopeTitleCache;
    // Counts the drafts asked for; a reply or forward still loading opens only if none came after.
    quint64 draftRequests = 0;
};

// The helpers of the compose drafts (AppModelCompose.cpp).
// The subject of a reply or forward: the prefix unless the subject already begins with it.
QString prefixedSubject(const QString &prefix, const QString &subject);
// Puts the signature block ("-- \n" + trimmed signature) at the very top of a fresh body.
void insertSignatureBlock(const std::optional<QString> &signature, ComposeDraft &draft);
// "-- \n" + the signature trimmed of white space and line breaks; none when nothing is left.
std::optional<QString> signatureBlock(const std::optional<QString> &signature);

} // namespace solvane
