/*
 * Feeds the rows of the sidebar's section to the view. The owner hands setRows a complete new list
 * each time, and the method compares it with the stored one to choose between a full reset and
 * single-row updates. The view then reads the stored rows through data, using the role names that
 * roleNames gives it.
 */
#include "screens/mailbox/ProviderGroupRows.h"

namespace solvane {

void ProviderGroupRows::setRows(const QList<ProviderGroupRow> &rows)
{
    // Key and kind at the same position make up a row's identity. Going from keys a, b to b, a
    // therefore resets the list although the size is still 2.
    bool sameKeys = rows.size() == list.size();
    for (qsizetype i = 0; sameKeys && i < rows.size(); ++i)
        sameKeys = rows[i].key == list[i].key && rows[i].kind == list[i].kind;
    if (!sameKeys) {
        beginResetModel();
        // The list may change only between the begin and end calls, since views drop their old
        // indexes there.
        list = rows;
        endResetModel();
        return;
    }
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (rows[i] == list[i])
            continue;
        // The row is stored before the signal, because a view may call data from inside it. Naming
        // no roles makes the view treat every role of that row as changed.
        list[i] = rows[i];
        Q_EMIT dataChanged(index(int(i)), index(int(i)));
    }
}

int ProviderGroupRows::rowCount(const QModelIndex &parent) const
{
    // A flat list: a valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : int(list.size());
}

QVariant ProviderGroupRows::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= list.size())
        return {};
    const ProviderGroupRow &row = list[index.row()];
    switch (role) {
    case KindRole:
        return row.kind == ProviderGroupRow::Kind::provider ? QStringLiteral("provider")
                                                            : QStringLiteral("account");
    case KeyRole: return row.key;
    case ProviderRole: return rawValue(row.provider);
    case TitleRole: return row.title;
    case TrailingKindRole: return row.trailing.kindName();
    case TrailingTextRole: return row.trailing.shown();
    case EmphasizedRole: return row.emphasized;
    case IndentRole: return row.indent;
    case TileSizeRole: return row.tileSize;
    case ShownRole: return row.shown;
    case HelpRole: return row.help;
    case ProblemRole: return row.hasProblem;
    case MenuRole: return row.menu;
    case CollapsedRole: return row.collapsed;
    case ShowsFoldRole: return row.showsFold;
    case FoldPaddingRole: return row.foldTrailingPadding;
    case ChevronRole: return row.chevronRotation;
    default: return {};
    }
}

QHash<int, QByteArray> ProviderGroupRows::roleNames() const
{
    return {{KindRole, "kind"},           {KeyRole, "key"},
            {ProviderRole, "provider"},   {TitleRole, "title"},
            {TrailingKindRole, "trailingKind"}, {TrailingTextRole, "trailingText"},
            {EmphasizedRole, "emphasized"}, {IndentRole, "indent"},
            {TileSizeRole, "tileSize"},   {ShownRole, "shown"},
            {HelpRole, "help"},           {ProblemRole, "hasProblem"},
            {MenuRole, "menu"},           {CollapsedRole, "collapsed"},
            {ShowsFoldRole, "showsFold"}, {FoldPaddingRole, "foldPadding"},
            {ChevronRole, "chevronRotation"}};
}

} // namespace solvane
