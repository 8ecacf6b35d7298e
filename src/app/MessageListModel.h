#pragma once

#include "model/MessageSummary.h"

#include <QAbstractListModel>
#include <QList>
#include <QtQmlIntegration>

namespace solvane {

// A list of message summaries for a QML list view, one row per message in display order. The
// owner hands it the current list; rows that stay keep their identity so views keep their
// place.
class MessageListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Lists come from the application model")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role {
        KeyRole = Qt::UserRole + 1,
        AccountIDRole,
        KindRole,
        SubjectRole,
        DisplaySubjectRole,
        SenderNameRole,
        SenderEmailRole,
        CorrespondentRole,
        DateRole,
        SnippetRole,
        IsSeenRole,
        IsFlaggedRole,
        IsAnsweredRole,
        HasAttachmentsRole,
        SignInCodeRole,
        IsBulkRole,
    };
    Q_ENUM(Role)

    explicit MessageListModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(rows.size()); }
    const QList<MessageSummary> &messages() const { return rows; }
    // Replaces the rows; nothing is signalled when the list is unchanged.
    void setMessages(const QList<MessageSummary> &messages);
    // The key of the row, "" outside the list.
    Q_INVOKABLE QString keyAt(int row) const;
    // The row of the key, -1 when it is not listed.
    Q_INVOKABLE int indexOf(const QString &key) const;

Q_SIGNALS:
    void countChanged();

private:
    QList<MessageSummary> rows;
};

} // namespace solvane
