#pragma once

#include "screens/mailbox/SidebarModelLink.h"
#include "model/Subscription.h"

#include <QAbstractListModel>
#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace solvane {

class AppModel;

// The subscriptions page: the scope's list senders with their unsubscribe states, and each
// row's own Archive All progress, kept by the sender's address so that a recomputed list
// never resets a row mid-action. Every action calls a store operation.
class SubscriptionsPageState : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(solvane::AppModel *model READ model WRITE setModel NOTIFY modelChanged)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString back READ back CONSTANT)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY changed)
    Q_PROPERTY(bool hasSubscriptions READ hasSubscriptions NOTIFY changed)
    Q_PROPERTY(QString footnote READ footnote CONSTANT)
    Q_PROPERTY(QString emptyText READ emptyText CONSTANT)

public:
    enum Role {
        EmailRole = Qt::UserRole + 1, LabelRole, NameRole, OpenedLineRole, RateRole,
        BarLabelRole, TrailingRole, TrailingTextRole, DimmedRole, HasArchivePartRole,
        ArchivePartRole, ArchivedTextRole, ArchivingRole, UnsubscribeHelpRole, ArchiveHelpRole,
        MenuRole, PillTitleRole, AccessibleNameRole,
    };

    // A row's own progress of Archive All.
    struct Local {
        bool archiving = false;
        std::optional<int> archived;
    };

    explicit SubscriptionsPageState(QObject *parent = nullptr);

    AppModel *model() const { return appModel; }
    void setModel(AppModel *model);

    static QString title();
    static QString back();
    static QString footnote();
    static QString emptyText();
    QString subtitle() const { return subtitleText; }
    bool hasSubscriptions() const { return !list.isEmpty(); }
    const QList<Subscription> &subscriptions() const { return list; }
    Local local(const QString &email) const { return locals.value(email); }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // The opened bar's fill for a rate in a width.
    Q_INVOKABLE static double barFill(double rate, double width);

    Q_INVOKABLE void goBack();
    Q_INVOKABLE void unsubscribe(int row);
    // Ignored while the row's Archive All runs.
    Q_INVOKABLE void archiveAll(int row);
    Q_INVOKABLE void openUnsubscribePage(int row);
    // The task behind archiveAll, for callers that wait for it.
    QCoro::Task<void> archiveAllFrom(Subscription subscription);
    QCoro::Task<void> unsubscribeFrom(Subscription subscription);

    Q_INVOKABLE void update();

Q_SIGNALS:
    void changed();
    void modelChanged();

private:
    void setLocal(const QString &email, const Local &value);
    void rowChanged(const QString &email);

    QPointer<AppModel> appModel;
    QList<Subscription> list;
    QHash<QString, Local> locals;
    QString subtitleText;
    SidebarModelLink link;
};

} // namespace solvane
