#pragma once

#include "alerts/NotchAlertController.h"

#include <QQuickWindow>

class QQmlEngine;
class QQuickItem;

namespace solvane {

// The window of the notch alert on X11: frameless, above everything on every desktop, never
// focused, so a click acts at once and the user's window keeps the keyboard. Transparent where
// a compositor runs; otherwise the window is cut to the notch outline.
class NotchPanel : public QQuickWindow, public NotchPanelHost
{
    Q_OBJECT

public:
    explicit NotchPanel(NotchAlertController &controller);
    ~NotchPanel() override;

    void setFrame(const QRectF &frame, bool display) override;
    void orderFront() override;
    void orderOut() override;

    QQuickItem *view() const { return viewItem; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void updateMask();

    NotchAlertModel *model;
    QQmlEngine *engine;
    QQuickItem *viewItem = nullptr;
};

} // namespace solvane
