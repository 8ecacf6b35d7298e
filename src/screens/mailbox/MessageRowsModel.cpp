/*
 * Holds the mailbox list as one flat run of messages, listed ones first and server results after,
 * with `visibleCount` marking where the second part begins. `setRows` is the entry point: it
 * either refreshes the rows in place or resets the model, and it keeps the inputs in `config`,
 * from which `data` later works out each text on request. `rowOfKey` maps message keys to rows for
 * selection and lookup, so it must be rebuilt whenever the order changes. The selection is stored
 * as a key, not a row, and so outlives a refill.
 */
#include "screens/mailbox/MessageRowsModel.h"

#include "model/SmartInbox.h"
#include "screens/mailbox/DayGroups.h"
#include "screens/mailbox/ListContent.h"
#include "screens/mailbox/MessageRowText.h"
#include "screens/mailbox/RowContextMenu.h"

#include <QMetaEnum>

#include <algorithm>
#include <QVariantMap>

namespace solvane {

namespace {

// Calls itself for the children, so a submenu of any depth becomes nested lists of maps with the
// same keys.
QVariantMap menuMap(const RowMenuEntry &entry)
{
    QVariantList children;
    for (const RowMenuEntry &child : entry.children)
        children.append(menuMap(child));
    // The command goes out as its enumerator's name, so renaming an enumerator changes what the
    // view receives.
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

MessageRowsModel::MessageRowsModel(QObject *parent) : QAbstractListModel(parent) {}

void MessageRowsModel::setRows(Rows rows)
{
    // The calendar given wins, then the one from the previous refill, then the current one. It
    // must be filled before `rows` moves into `config`, because `data` dereferences it without a
    // check.
    if (!rows.calendar)
        rows.calendar = config.calendar ? config.calendar : ListCalendar::current();
    QList<MessageSummary> next = rows.visible;
    if (rows.showsServerRows && !rows.serverOnly.isEmpty()) // appending nothing still copies
        next.append(rows.serverOnly);
    // Read here because `rows` is moved from before this count is stored.
    const qsizetype nextVisible = rows.visible.size();

    // The same messages in the same places (a flag or a date text changed): the rows stay, so
    // the view keeps its delegates and scroll position.
    const bool sameRows = next.size() == messages.size() && nextVisible == visibleCount
                          && std::equal(next.begin(), next.end(), messages.begin(),
                                        [](const MessageSummary &a, const MessageSummary &b) {
                                            // The parts of the key, without building it.
                                            return a.uid == b.uid && a.uidValidity == b.uidValidity
                                                && a.accountID == b.accountID && a.folder == b.folder;
                                        });
    // Keys, order and the split are unchanged here, so `rowOfKey` and `visibleCount` still hold
    // and no count signal is due. The signal names no roles, which tells the view to reread all of
    // them.
    if (sameRows) {
        config = std::move(rows);
        messages = std::move(next);
        // An empty list has no first or last index to report.
        if (!messages.isEmpty())
            Q_EMIT dataChanged(index(0), index(count() - 1));
        return;
    }

    // Must come before the first member changes, since views may still read the old rows until the
    // reset begins.
    beginResetModel();
    config = std::move(rows);
    messages = std::move(next);
    visibleCount = nextVisible;
    rowOfKey.clear();
    rowOfKey.reserve(messages.size());
    // Should two messages share a key, the later row replaces the earlier one in the map.
    for (int row = 0; row < messages.size(); ++row)
        rowOfKey.insert(messages.at(row).id(), row);
    endResetModel();
    // Sent even if the total stayed the same, because `hasServerRows` shares this signal and the
    // split may have moved.
    Q_EMIT countChanged();
}

// The pointer leads into `messages` and must not be kept across a `setRows` call. A row out of
// range gives null, which the callers test.
const MessageSummary *MessageRowsModel::message(int row) const
{
    return row >= 0 && row < messages.size() ? &messages.at(row) : nullptr;
}

void MessageRowsModel::setSelectedID(const QString &key)
{
    if (key == selected)
        return;
    const int old = indexOfKey(selected);
    // Stored before the signals, since a view answers them by calling `data`, which compares
    // against this member. A key that is not listed is kept as well and marks its row once a
    // refill brings it in.
    selected = key;
    // Moving from row 2 to row 5 repaints just those two; an empty or unlisted key gives -1 and is
    // skipped.
    for (int row : {old, indexOfKey(key)})
        if (row >= 0)
            Q_EMIT dataChanged(index(row), index(row), {selectedRole});
    Q_EMIT selectedIDChanged();
}

QString MessageRowsModel::serverSection()
{
    static const QString heading = QStringLiteral("On your mail servers").toUpper();
    return heading;
}

int MessageRowsModel::indexOfKey(const QString &key) const
{
    return rowOfKey.value(key, -1);
}

QVariantList MessageRowsModel::contextMenu(int row) const
{
    const MessageSummary *summary = message(row);
    if (!summary)
        return {};
    QVariantList menu;
    for (const RowMenuEntry &entry :
         RowContextMenu::entries(*summary, categorize(*summary, config.senderRules)))
        menu.append(menuMap(entry));
    return menu;
}

std::optional<Account> MessageRowsModel::rowAccount(const MessageSummary &message) const
{
    return ListContent::rowAccount(config.showAccountTag, message.accountID, config.accounts);
}

// The tag names the account as the rest of the window does; without the store's name (a model
// filled by hand), by its nickname, else its address.
QString MessageRowsModel::accountName(const Account &account) const
{
    const auto known = config.accountNames.constFind(account.id);
    // A name found in the map is used even when it is empty; the fallback is for accounts without
    // an entry.
    if (known != config.accountNames.cend())
        return *known;
    return account.nickname && !account.nickname->isEmpty() ? *account.nickname : account.email;
}

int MessageRowsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant MessageRowsModel::data(const QModelIndex &index, int role) const
{
    // An invalid index has row -1, so it ends here as well. Before the first `setRows` there are
    // no messages, so the code below never meets an unset calendar.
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
        const auto account = rowAccount(*m);
        return account ? account->id.toString(QUuid::WithoutBraces) : QString();
    }
    case accountLabelRole: {
        const auto account = rowAccount(*m);
        return account ? accountName(*account) : QString();
    }
    case accountProviderRole: {
        const auto account = rowAccount(*m);
        return account ? rawValue(account->provider) : QString();
    }
    case accessibleNameRole: {
        const auto account = rowAccount(*m);
        return MessageRowText::accessibleName(
            MessageRowText::senderLabel(*m), m->displaySubject(),
            MessageRowText::dateLabel(m->date, config.now, *config.calendar),
            account ? accountName(*account) : QString());
    }
    case sectionRole:
        // With 3 listed messages and 2 server results, rows 3 and 4 get the server heading and
        // rows 0 to 2 their day title. Rows of one section must return equal strings for the view
        // to group them.
        if (index.row() >= visibleCount)
            return serverSection();
        return config.calendar->upper(DayGroups::dayTitle(m->date, config.now, *config.calendar));
    // Testing for an empty selection first spares building the key for each row when nothing is
    // selected.
    case selectedRole: return !selected.isEmpty() && m->id() == selected;
    case serverResultRole: return index.row() >= visibleCount;
    }
    return {};
}

// These names are what QML delegates bind to, so each must match its use there.
QHash<int, QByteArray> MessageRowsModel::roleNames() const
{
    return {
        {keyRole, "key"},           {senderRole, "sender"},
        {subjectRole, "subject"},   {previewRole, "preview"},
        {dateRole, "dateText"},     {unreadRole, "unread"},
        {flaggedRole, "flagged"},   {attachmentsRole, "hasAttachments"},
        {codeRole, "code"},         {displayCodeRole, "displayCode"},
        {accountRole, "accountID"}, {accountLabelRole, "accountLabel"},
        {accountProviderRole, "accountProvider"}, {accessibleNameRole, "accessibleName"},
        {sectionRole, "section"},
        {selectedRole, "selected"}, {serverResultRole, "serverResult"},
    };
}

} // namespace solvane
