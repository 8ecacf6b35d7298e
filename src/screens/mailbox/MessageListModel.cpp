/*
 * Offers the list's messages to the views as one flat item model: the visible ones first, then the
 * server-only results when those are shown. A call to setRows replaces the whole content, together
 * with the time, calendar, accounts and rules that data() later uses to word each row. The
 * selection is kept apart as a key, so it outlives a refill. Row numbers link the pieces:
 * visibleCount marks where server results begin, and rowOfKey leads from a key to its row.
 */
#include "screens/mailbox/MessageListModel.h"

#include "model/SmartInbox.h"
#include "screens/mailbox/DayGroups.h"
#include "screens/mailbox/ListContent.h"
#include "screens/mailbox/MessageRowText.h"
#include "screens/mailbox/RowContextMenu.h"

#include <QMetaEnum>
#include <QVariantMap>

namespace solvane {

namespace {

QVariantMap menuMap(const RowMenuEntry &entry)
{
    // Submenus are converted by the same function, to whatever depth the entries nest.
    QVariantList children;
    for (const RowMenuEntry &child : entry.children)
        children.append(menuMap(child));
    const QMetaEnum commands = QMetaEnum::fromType<RowMenuEntry::Command>();
    return {
        {QStringLiteral("text"), entry.text},
        {QStringLiteral("command"), QString::fromLatin1(commands.valueToKey(int(entry.command)))},
        {QStringLiteral("selectsFirst"), entry.selectsFirst},
        {QStringLiteral("code"), entry.code},
        {QStringLiteral("category"),
         entry.category ? rawValue(*entry.category) : QString()},
        {QStringLiteral("children"), children},
    };
}

} // namespace

MessageListModel::MessageListModel(QObject *parent) : QAbstractListModel(parent) {}

void MessageListModel::setRows(Rows rows)
{
    // Taken before the reset, so that countChanged is sent only when the number of rows really
    // differs.
    const int before = count();
    beginResetModel();
    config = std::move(rows);
    // Filled in here because data() dereferences the calendar without a check.
    if (!config.calendar)
        config.calendar = ListCalendar::current();
    messages = config.visible;
    // Must be read before the server results are appended. With 3 visible and 2 server-only
    // messages it is 3, so rows 3 and 4 fall under the server heading.
    visibleCount = messages.size();
    if (config.showsServerRows)
        messages.append(config.serverOnly);
    rowOfKey.clear();
    rowOfKey.reserve(messages.size());
    // Inserting replaces an earlier entry, so a key present twice leads to its last row.
    for (int row = 0; row < messages.size(); ++row)
        rowOfKey.insert(messages.at(row).id(), row);
    endResetModel();
    if (count() != before)
        Q_EMIT countChanged();
}

const MessageSummary *MessageListModel::message(int row) const
{
    // The pointer reaches into the stored list and holds only until the next setRows; a caller
    // that may trigger a refill needs a copy.
    return row >= 0 && row < messages.size() ? &messages.at(row) : nullptr;
}

void MessageListModel::setSelectedID(const QString &key)
{
    if (key == selected)
        return;
    // The old row is looked up before the key is overwritten. Moving from row 2 to row 5 refreshes
    // just those two, and a key not in the list gives -1 and is skipped.
    const int old = indexOfKey(selected);
    selected = key;
    for (int row : {old, indexOfKey(key)})
        if (row >= 0)
            Q_EMIT dataChanged(index(row), index(row), {selectedRole});
    Q_EMIT selectedIDChanged();
}

QString MessageListModel::serverSection()
{
    // QString's own upper-casing ignores the locale, which suits this fixed English text; day
    // titles go through the calendar's rules instead.
    static const QString heading = QStringLiteral("On your mail servers").toUpper();
    return heading;
}

int MessageListModel::indexOfKey(const QString &key) const
{
    return rowOfKey.value(key, -1);
}

QVariantList MessageListModel::contextMenu(int row) const
{
    const MessageSummary *summary = message(row);
    if (!summary)
        return {};
    QVariantList menu;
    // Made on demand from the current message and sender rules, so nothing has to be kept in step
    // with the rows.
    for (const RowMenuEntry &entry :
         RowContextMenu::entries(*summary, categorize(*summary, config.senderRules)))
        menu.append(menuMap(entry));
    return menu;
}

int MessageListModel::rowCount(const QModelIndex &parent) const
{
    // A flat list has no children, so any valid parent reports zero rows.
    return parent.isValid() ? 0 : count();
}

QVariant MessageListModel::data(const QModelIndex &index, int role) const
{
    // An invalid index has row -1, for which message() returns null, so it ends in an empty value
    // here.
    const MessageSummary *m = message(index.row());
    if (!m || index.parent().isValid())
        return {};
    switch (role) {
    case keyRole: return m->id();
    case senderRole: return MessageRowText::senderLabel(*m);
    case subjectRole: return m->displaySubject();
    case previewRole: return MessageRowText::preview(*m);
    case dateRole: return MessageRowText::dateLabel(m->date, config.now, *config.calendar);
    case unreadRole: return !m->isSeen;
    case flaggedRole: return m->isFlagged;
    case attachmentsRole: return m->hasAttachments;
    case codeRole: return m->signInCode.value_or(QString());
    case displayCodeRole: return m->signInCode ? displayCode(*m->signInCode) : QString();
    case accountRole: {
        // Empty unless accounts are tagged and the message's account is still listed, so a view
        // can test the text alone.
        const auto account = ListContent::rowAccount(config.showAccountTag, m->accountID,
                                                     config.accounts);
        return account ? account->id.toString(QUuid::WithoutBraces) : QString();
    }
    case sectionRole:
        if (index.row() >= visibleCount)
            return serverSection();
        return config.calendar->upper(DayGroups::dayTitle(m->date, config.now, *config.calendar));
    // The first test keeps an empty selection from matching a message whose key is empty.
    case selectedRole: return !selected.isEmpty() && m->id() == selected;
    case serverResultRole: return index.row() >= visibleCount;
    }
    return {};
}

QHash<int, QByteArray> MessageListModel::roleNames() const
{
    // Views reach the roles by these names, so renaming one here means changing the views that use
    // it.
    return {
        {keyRole, "key"},           {senderRole, "sender"},
        {subjectRole, "subject"},   {previewRole, "preview"},
        {dateRole, "dateText"},     {unreadRole, "unread"},
        {flaggedRole, "flagged"},   {attachmentsRole, "hasAttachments"},
        {codeRole, "code"},         {displayCodeRole, "displayCode"},
        {accountRole, "accountID"}, {sectionRole, "section"},
        {selectedRole, "selected"}, {serverResultRole, "serverResult"},
    };
}

} // namespace solvane
