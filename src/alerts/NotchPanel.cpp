#include "alerts/NotchPanel.h"

#include "alerts/NotchShape.h"
#include "platform/X11WindowHints.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QRegion>

namespace solvane {

NotchPanel::NotchPanel(NotchAlertController &controller)
    : model(controller.model()), engine(new QQmlEngine(this))
{
    // Bypassing the window manager keeps the panel above the desktop's own panels; a window
    // that never takes focus leaves the keyboard where the user is typing.
    setFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint
             | Qt::WindowDoesNotAcceptFocus | Qt::X11BypassWindowManagerHint);
    setColor(Qt::transparent);
    setTitle(QStringLiteral("Solvane new mail"));
    engine->addImportPath(QStringLiteral("qrc:/"));
    QQmlComponent component(engine, QUrl(QStringLiteral("qrc:/Solvane/Alerts/NotchAlertView.qml")));
    if (!component.isReady()) {
        qWarning("notch view: %s", qPrintable(component.errorString()));
        return;
    }
    QObject *object = component.createWithInitialProperties(
        {{QStringLiteral("model"), QVariant::fromValue<QObject *>(model)},
         {QStringLiteral("controller"), QVariant::fromValue<QObject *>(&controller)}});
    viewItem = qobject_cast<QQuickItem *>(object);
    if (!viewItem) {
        qWarning("notch view: %s", qPrintable(component.errorString()));
        delete object;
        return;
    }
    viewItem->setParent(this);
    viewItem->setParentItem(contentItem());
    connect(model, &NotchAlertModel::layoutChanged, this, &NotchPanel::updateMask);
}

NotchPanel::~NotchPanel() = default;

void NotchPanel::setFrame(const QRectF &frame, bool display)
{
    setGeometry(frame.toAlignedRect());
    if (display)
        update();
}

void NotchPanel::orderFront()
{
    create();
    X11WindowHints::keepAboveOnAllDesktops(this);
    updateMask();
    show();
    raise();
}

void NotchPanel::orderOut()
{
    hide();
}

void NotchPanel::resizeEvent(QResizeEvent *event)
{
    QQuickWindow::resizeEvent(event);
    if (viewItem)
        viewItem->setSize(size());
    updateMask();
}

void NotchPanel::updateMask()
{
    if (X11WindowHints::compositorRunning()) {
        setMask(QRegion());
        return;
    }
    // Without a compositor the transparent corners would show black: the window takes the
    // outline's shape instead, at the open card's size while a card is on show (growing or
    // shrinking), so the mask never clips the animation.
    const NotchLayout layout = NotchLayout::derive(model->geometry(),
                                                   model->expanded() || model->hasAlert(),
                                                   model->alert(), model->resting());
    const QRectF shape((width() - layout.frameWidth()) / 2, 0, layout.frameWidth(), layout.frameHeight());
    const QPainterPath path = NotchShape{layout.ear, layout.bottomRadius}.path(shape);
    setMask(QRegion(path.toFillPolygon().toPolygon()));
}

} // namespace solvane
