/*
 * Keeps a copy of the message summaries and offers each as a row whose fields QML reads by role
 * name. New lists enter through `setMessages`, which compares them with the current rows and
 * signals nothing, single changed rows or a full reset. Message ids serve as the keys that decide
 * between these and that callers use to find rows.
 */
#include "app/MessageListModel.h"

namespace solvane {

MessageListModel::MessageListModel(QObject *parent) : QAbstractListModel(parent) {}

int MessageListModel::rowCount(const QModelIndex &parent) const
{
    // The list is flat: a valid parent is itself a row, and rows have no children.
    return parent.isValid() ? 0 : int(rows.size());
}

QVariant MessageListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rows.size())
        return {};
    const MessageSummary &m = rows.at(index.row());
    switch (role) {
    case KeyRole: return m.id();
    case AccountIDRole: return m.accountID.toString(QUuid::WithoutBraces);
    case KindRole: return rawValue(m.kind);
    case SubjectRole: return m.subject;
    case Qt::DisplayRole:
    case DisplaySubjectRole: return m.displaySubject();
    // A message without a sender gives empty text, so QML gets a string rather than undefined.
    case SenderNameRole: return m.from ? m.from->name.value_or(QString()) : QString();
    case SenderEmailRole: return m.from ? m.from->email : QString();
    case CorrespondentRole: {
        const auto who = m.correspondent();
        // A missing or empty name falls back to the address, which the sender name role does not
        // do.
        return who ? (who->name && !who->name->isEmpty() ? *who->name : who->email) : QString();
    }
    case DateRole: return m.date;
    case SnippetRole: return m.snippet.value_or(QString());
    case IsSeenRole: return m.isSeen;
    case IsFlaggedRole: return m.isFlagged;
    case IsAnsweredRole: return m.isAnswered;
    case HasAttachmentsRole: return m.hasAttachments;
    case SignInCodeRole: return m.signInCode.value_or(QString());
    case IsBulkRole: return m.isBulk.value_or(false);
    default: return {};
    }
}

QHash<int, QByteArray> MessageListModel::roleNames() const
{
    // Replaces the base class's names, so QML can reach just these roles by name; a new role needs
    // an entry here as well as a case in `data`.
    return {{KeyRole, "key"},
            {AccountIDRole, "accountID"},
            {KindRole, "kind"},
            {SubjectRole, "subject"},
            {DisplaySubjectRole, "displaySubject"},
            {SenderNameRole, "senderName"},
            {SenderEmailRole, "senderEmail"},
            {CorrespondentRole, "correspondent"},
            {DateRole, "date"},
            {SnippetRole, "snippet"},
            {IsSeenRole, "isSeen"},
            {IsFlaggedRole, "isFlagged"},
            {IsAnsweredRole, "isAnswered"},
            {HasAttachmentsRole, "hasAttachments"},
            {SignInCodeRole, "signInCode"},
            {IsBulkRole, "isBulk"}};
}

void MessageListModel::setMessages(const QList<MessageSummary> &messages)
{
    if (messages == rows)
        return;
    const int before = count();
    // Same keys in the same order (a flag or a snippet changed): update the rows in place so
    // views keep their delegates and scroll position.
    bool sameKeys = messages.size() == rows.size();
    // `sameKeys` starts false when the sizes differ, so the loop never reads past the shorter
    // list.
    for (qsizetype i = 0; sameKeys && i < rows.size(); ++i)
        sameKeys = rows.at(i).id() == messages.at(i).id();
    if (sameKeys) {
        for (qsizetype i = 0; i < rows.size(); ++i) {
            if (rows.at(i) == messages.at(i))
                continue;
            rows[i] = messages.at(i);
            // If the second of three messages is starred, row 1 alone is signalled. No roles are
            // named, so views read all of them again.
            Q_EMIT dataChanged(index(int(i)), index(int(i)));
        }
        return;
    }
    // Reached when a row was added, removed or moved. The rows must change between the two calls,
    // as views drop what they hold about the old ones.
    beginResetModel();
    rows = messages;
    endResetModel();
    // Replacing three messages with three others resets the rows but leaves the count alone.
    if (before != count())
        Q_EMIT countChanged();
}

QString MessageListModel::keyAt(int row) const
{
    return row >= 0 && row < rows.size() ? rows.at(row).id() : QString();
}

// Searches from the top, so the first row wins if a key occurs twice.
int MessageListModel::indexOf(const QString &key) const
{
    for (qsizetype i = 0; i < rows.size(); ++i)
        if (rows.at(i).id() == key)
            return int(i);
    return -1;
}

} // namespace solvane
