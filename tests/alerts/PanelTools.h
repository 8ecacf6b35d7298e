#pragma once

#include "alerts/NotchAlertController.h"
#include "alerts/NotchPanel.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QQuickItem>
#include <QTest>

namespace solvane::test {

inline NotchPanel *panelOf(const NotchAlertController &controller)
{
    return static_cast<NotchPanel *>(controller.panel());
}

inline QString windowIDOf(const NotchAlertController &controller)
{
    return QString::number(panelOf(controller)->winId());
}

// Waits for the springs to come to rest, then for the frame to reach the screen.
inline void settlePanel(NotchAlertController &controller)
{
    QQuickItem *view = panelOf(controller)->view();
    QQuickItem *notch = view->findChild<QQuickItem *>(QStringLiteral("notch"));
    QQuickItem *card = view->findChild<QQuickItem *>(QStringLiteral("card"));
    QVERIFY(notch && card);
    NotchAlertModel *model = controller.model();
    QCoreApplication::processEvents(); // a new card opens on the next turn
    QTRY_VERIFY(qFuzzyCompare(notch->height(), model->frameHeight())
                && qFuzzyCompare(notch->width(), model->frameWidth())
                && card->opacity() == (model->showsCard() ? 1.0 : 0.0));
    QTest::qWait(100);
}

inline QPoint globalCentre(QQuickItem *item)
{
    return item->mapToGlobal(QPointF(item->width() / 2, item->height() / 2)).toPoint();
}

// The on-screen rectangle of the visible control that assistive technology knows by `role`
// and `name` in `window`; empty when there is none.
inline QRect accessibleRect(QWindow *window, QAccessible::Role role, const QString &name)
{
    QList<QAccessibleInterface *> pending{QAccessible::queryAccessibleInterface(window)};
    while (!pending.isEmpty()) {
        QAccessibleInterface *node = pending.takeFirst();
        if (!node)
            continue;
        if (node->role() == role && node->text(QAccessible::Name) == name && !node->state().invisible)
            return node->rect();
        for (int i = 0; i < node->childCount(); ++i)
            pending.append(node->child(i));
    }
    return {};
}

} // namespace solvane::test
