#pragma once

#include "app/AppModel.h"
#include "app/Page.h"
#include "model/MailCategory.h"
#include "model/MailScope.h"
#include "model/MessageSummary.h"
#include "screens/mailbox/ListCalendar.h"
#include "screens/mailbox/MessageRowsModel.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace solvane {

class MailStore;

// Everything the message list pane shows, worked out from the store and the application
// model's page, scope, tab, query, selection and lists: the header texts, the tab row, which
// body stands (rows or an empty state) with its texts, the subscriptions card and the rows.
// Recomputed whenever an input or the store changes; the view only lays these out.
class MessageListState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // The application model the inputs follow and the commands go to; its store is the store.
    Q_PROPERTY(solvane::AppModel *model READ model WRITE setModel NOTIFY modelChanged)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY changed)
    Q_PROPERTY(bool syncing READ syncing NOTIFY changed)
    Q_PROPERTY(bool showsTabs READ showsTabs NOTIFY changed)
    Q_PROPERTY(QVariantList tabs READ tabs NOTIFY changed)
    Q_PROPERTY(int searchFieldTopPadding READ searchFieldTopPadding NOTIFY changed)
    Q_PROPERTY(QString query READ query NOTIFY changed)
    Q_PROPERTY(bool showsClearButton READ showsClearButton NOTIFY changed)
    Q_PROPERTY(bool showsRows READ showsRows NOTIFY changed)
    Q_PROPERTY(bool showsServerSection READ showsServerSection NOTIFY changed)
    Q_PROPERTY(bool isSearchingServer READ isSearchingServer NOTIFY changed)
    Q_PROPERTY(bool showsSubscriptionsEntry READ showsSubscriptionsEntry NOTIFY changed)
    Q_PROPERTY(QString subscriptionsCaption READ subscriptionsCaption NOTIFY changed)
    Q_PROPERTY(QString emptyCase READ emptyCase NOTIFY changed)
    Q_PROPERTY(QString emptyIcon READ emptyIcon NOTIFY changed)
    Q_PROPERTY(QString emptyTitle READ emptyTitle NOTIFY changed)
    Q_PROPERTY(QString emptyDetail READ emptyDetail NOTIFY changed)
    Q_PROPERTY(solvane::MessageRowsModel *rows READ rows CONSTANT)

public:
    struct Inputs {
        Page page = Page::inbox;
        MailScope scope;
        MailCategory tab = MailCategory::important;
        QString query;
        QString selectedID;
        QList<MessageSummary> visible;
        QList<MessageSummary> serverOnly;
        bool isSearchingServer = false;
    };
    using Clock = std::function<QDateTime()>;

    explicit MessageListState(QObject *parent = nullptr);

    // The store the counts, accounts and sync state come from; its changes recompute.
    void setStore(MailStore *store);
    void setInputs(Inputs inputs);
    // Tests fix the present instant and the calendar; by default the system's.
    void setClock(Clock clock, std::optional<ListCalendar> calendar);
    // Recomputes from the current inputs (the day titles read the clock afresh).
    Q_INVOKABLE void update();

    AppModel *model() const { return appModel; }
    void setModel(AppModel *model);

    // What the pane's controls do; every one goes to the application model or the store.
    Q_INVOKABLE void selectRow(const QString &key);
    Q_INVOKABLE void chooseTab(const QString &category);
    Q_INVOKABLE void clearQuery();
    // Every edit of the search field.
    Q_INVOKABLE void setQuery(const QString &text);
    Q_INVOKABLE void checkForMail();
    Q_INVOKABLE void showSubscriptions();
    // One item of `MessageRowsModel::contextMenu` for the message of the row: selects the
    // message first where the item says so; `category` names the pile of a submenu item.
    Q_INVOKABLE void runMenuCommand(int row, const QString &command, const QString &code,
                                    const QString &category);

    QString title() const { return view.title; }
    QString subtitle() const { return view.subtitle; }
    bool syncing() const { return view.syncing; }
    bool showsTabs() const { return view.showsTabs; }
    QVariantList tabs() const { return view.tabs; }
    int searchFieldTopPadding() const { return view.searchFieldTopPadding; }
    QString query() const { return in.query; }
    bool showsClearButton() const { return !in.query.isEmpty(); }
    bool showsRows() const { return view.showsRows; }
    bool showsServerSection() const { return view.showsServerSection; }
    bool isSearchingServer() const { return in.isSearchingServer; }
    bool showsSubscriptionsEntry() const { return view.showsSubscriptionsEntry; }
    QString subscriptionsCaption() const { return view.subscriptionsCaption; }
    QString emptyCase() const { return view.emptyCase; }
    QString emptyIcon() const { return view.emptyIcon; }
    QString emptyTitle() const { return view.emptyTitle; }
    QString emptyDetail() const { return view.emptyDetail; }
    MessageRowsModel *rows() const { return rowsModel; }

Q_SIGNALS:
    void changed();
    void modelChanged();
    // The model asks for keyboard focus in the search field ("/", Find).
    void searchFocusRequested();

private:
    struct View {
        QString title, subtitle;
        bool syncing = false, showsTabs = false;
        QVariantList tabs;
        int searchFieldTopPadding = 16;
        bool showsRows = false, showsServerSection = false, showsSubscriptionsEntry = false;
        QString subscriptionsCaption;
        QString emptyCase, emptyIcon, emptyTitle, emptyDetail;
    };

    int pageCount() const;
    void pullFromModel();
    void updateEmptyState(bool smartInbox);

    QPointer<AppModel> appModel;
    QPointer<MailStore> store;
    Inputs in;
    View view;
    Clock clock;
    std::optional<ListCalendar> calendar;
    MessageRowsModel *rowsModel;
};

} // namespace solvane
