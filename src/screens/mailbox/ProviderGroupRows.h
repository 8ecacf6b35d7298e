#pragma once

#include "screens/mailbox/ProviderGroupRow.h"

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

namespace solvane {

// The rows of the "Inboxes" section for the view. Rows keep their place while only their
// contents change (a count, a fold, the scope), so the view's rows keep their hover state and
// animate; a change of the accounts resets the list.
class ProviderGroupRows : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The sidebar's state makes its rows")

public:
    enum Role {
        KindRole = Qt::UserRole + 1, KeyRole, ProviderRole, TitleRole, TrailingKindRole,
        TrailingTextRole, EmphasizedRole, IndentRole, TileSizeRole, ShownRole, HelpRole,
        ProblemRole, MenuRole, CollapsedRole, ShowsFoldRole, FoldPaddingRole, ChevronRole,
    };

    explicit ProviderGroupRows(QObject *parent = nullptr) : QAbstractListModel(parent) {}

    void setRows(const QList<ProviderGroupRow> &rows);
    const QList<ProviderGroupRow> &rows() const { return list; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    QList<ProviderGroupRow> list;
};

} // namespace solvane
