#pragma once

#include "model/Account.h"
#include "model/MailCategory.h"
#include "model/MessageSummary.h"
#include "screens/mailbox/ListCalendar.h"

#include <QAbstractListModel>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace solvane {

// The message list's rows: the page's visible messages, each under its day title, then the
// messages only the servers found under their own section. A row's texts are worked out when
// the view asks for them, so only rows that scroll into view cost anything.
class MessageRowsModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString selectedID READ selectedID WRITE setSelectedID NOTIFY selectedIDChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    Q_PROPERTY(bool hasServerRows READ hasServerRows NOTIFY countChanged)
    Q_PROPERTY(QString serverSection READ serverSection CONSTANT)

public:
    enum Role {
        keyRole = Qt::UserRole + 1, senderRole, subjectRole, previewRole, dateRole, unreadRole,
        flaggedRole, attachmentsRole, codeRole, displayCodeRole, accountRole, accountLabelRole,
        accountProviderRole, accessibleNameRole, sectionRole,
        selectedRole, serverResultRole
    };
    Q_ENUM(Role)

    // Everything a refill needs besides the messages; `now` and `calendar` are taken once per
    // refill, so every row of one pass reads the same day.
    struct Rows {
        QList<MessageSummary> visible;
        QList<MessageSummary> serverOnly;  // shown only when `showsServerRows`
        bool showsServerRows = false;
        bool showAccountTag = false;       // more than one account in scope
        QList<Account> accounts;
        QHash<QUuid, QString> accountNames; // the store's display name of each account
        SenderRules senderRules;           // for the context menu's current pile
        QDateTime now;
        std::optional<ListCalendar> calendar;
    };

    explicit MessageRowsModel(QObject *parent = nullptr);

    void setRows(Rows rows);
    const MessageSummary *message(int row) const;

    QString selectedID() const { return selected; }
    void setSelectedID(const QString &key);
    int count() const { return int(messages.size()); }
    bool hasServerRows() const { return messages.size() > visibleCount; }
    // The section value of the server results' rows (its heading, in capitals).
    static QString serverSection();

    // The row of a message key; -1 when it is not listed.
    Q_INVOKABLE int indexOfKey(const QString &key) const;
    // The row's context menu as maps of text, command, selectsFirst, code, category and
    // children (the same maps), for the view to build its menu from.
    Q_INVOKABLE QVariantList contextMenu(int row) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    void selectedIDChanged();
    void countChanged();

private:
    std::optional<Account> rowAccount(const MessageSummary &message) const;
    QString accountName(const Account &account) const;

    Rows config;
    QList<MessageSummary> messages; // visible, then the shown server results
    qsizetype visibleCount = 0;
    QHash<QString, int> rowOfKey;
    QString selected;
};

} // namespace solvane
