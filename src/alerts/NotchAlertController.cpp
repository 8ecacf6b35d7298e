#include "alerts/NotchAlertController.h"

#include "alerts/NotchPanel.h"
#include "platform/X11WindowHints.h"

#include <QGuiApplication>
#include <QScreen>

using namespace std::chrono_literals;

namespace solvane {

namespace {
// The panel is as wide as the open card with its ears, and reaches 150 below the notch.
constexpr double panelWidth = 416;
constexpr double panelDrop = 150;
constexpr auto hoverPoll = 400ms;
constexpr auto cleanUpDelay = 450ms;
} // namespace

NotchAlertController::NotchAlertController(Actions actions, Environment env, QObject *parent)
    : QObject(parent), actions(std::move(actions)), environment(std::move(env))
{
    if (!environment.screen)
        environment.screen = [] { return NotchGeometry::current(); };
    // A window cannot place itself or stay above others on Wayland: no panel there.
    if (!environment.makePanel && X11WindowHints::isX11())
        environment.makePanel = [](NotchAlertController &controller) {
            return std::make_unique<NotchPanel>(controller);
        };
    if (!environment.timer)
        environment.timer = std::make_unique<QtTimerSlot>();
    // A screen attached, removed or resized redraws the resting notch; the panel of an alert on
    // show moves only with the next alert.
    if (qGuiApp) {
        const auto watch = [this](QScreen *screen) {
            connect(screen, &QScreen::geometryChanged, this, &NotchAlertController::updateResting);
            connect(screen, &QScreen::availableGeometryChanged, this,
                    &NotchAlertController::updateResting);
        };
        for (QScreen *screen : QGuiApplication::screens())
            watch(screen);
        connect(qGuiApp, &QGuiApplication::screenAdded, this, [this, watch](QScreen *screen) {
            watch(screen);
            updateResting();
        });
        connect(qGuiApp, &QGuiApplication::screenRemoved, this, &NotchAlertController::updateResting,
                Qt::QueuedConnection);
        connect(qGuiApp, &QGuiApplication::primaryScreenChanged, this,
                &NotchAlertController::updateResting);
    }
}

NotchAlertController::~NotchAlertController() = default;

void NotchAlertController::ensurePanel()
{
    if (!panelField && environment.makePanel)
        panelField = environment.makePanel(*this);
}

void NotchAlertController::show(const MailAlert &alert)
{
    const std::optional<NotchPlacement> placement = environment.screen();
    if (!placement)
        return;
    const NotchGeometry &geometry = placement->geometry;
    modelField.setGeometry(geometry);
    ensurePanel();
    if (panelField) {
        panelField->setFrame({placement->frame.center().x() - panelWidth / 2, placement->frame.top(),
                              panelWidth, geometry.notchHeight + panelDrop},
                             false);
        panelField->orderFront();
    }
    if (!modelField.alert() || !modelField.expanded()) {
        // Drawn collapsed first, so the card grows out of the notch on the next turn.
        modelField.setAlert(alert);
        modelField.setExpanded(false);
        QMetaObject::invokeMethod(this, &NotchAlertController::expand, Qt::QueuedConnection);
    } else {
        modelField.setAlert(alert, replaceSpring);
    }
    scheduleHide(alert.code ? 16s : 8s);
}

void NotchAlertController::expand()
{
    modelField.setExpanded(true, expandSpring);
}

void NotchAlertController::scheduleHide(std::chrono::milliseconds delay)
{
    environment.timer->start(delay, [this] { hideDue(); });
}

void NotchAlertController::hideDue()
{
    // The pointer on the card keeps it open; it closes at the first poll after it leaves.
    if (modelField.hovering())
        environment.timer->start(hoverPoll, [this] { hideDue(); });
    else
        collapse();
}

void NotchAlertController::collapse()
{
    environment.timer->cancel();
    modelField.setExpanded(false, collapseSpring);
    // In the same slot as the hide timer: an alert arriving while the card shrinks cancels it.
    environment.timer->start(cleanUpDelay, [this] { cleanUp(); });
}

void NotchAlertController::cleanUp()
{
    if (modelField.expanded())
        return;
    modelField.setAlert(std::nullopt);
    if (wantsResting)
        updateResting();
    else if (panelField)
        panelField->orderOut();
}

void NotchAlertController::updateResting()
{
    if (modelField.alert())
        return;
    if (wantsResting) {
        const std::optional<NotchPlacement> placement = environment.screen();
        if (placement && !placement->geometry.hasNotch) {
            const NotchGeometry &geometry = placement->geometry;
            modelField.setGeometry(geometry);
            modelField.setResting(true);
            ensurePanel();
            if (panelField) {
                const double width = geometry.notchWidth + 16;
                panelField->setFrame({placement->frame.center().x() - width / 2,
                                      placement->frame.top(), width, geometry.notchHeight},
                                     true);
                panelField->orderFront();
            }
            return;
        }
    }
    modelField.setResting(false);
    if (panelField)
        panelField->orderOut();
}

void NotchAlertController::open(const QString &id)
{
    if (actions.open)
        actions.open(id);
    collapse();
}

void NotchAlertController::archive(const QString &id)
{
    if (actions.archive)
        actions.archive(id);
    collapse();
}

void NotchAlertController::markRead(const QString &id)
{
    if (actions.markRead)
        actions.markRead(id);
    collapse();
}

void NotchAlertController::copy(const QString &code)
{
    // "Copied" only when the clipboard really holds the code; the hide timer runs on.
    const bool copied = actions.copy && actions.copy(code);
    if (copied && modelField.alert()) {
        MailAlert alert = *modelField.alert();
        alert.codeCopied = true;
        modelField.setAlert(alert, modelField.spring());
    }
}

void NotchAlertController::close()
{
    collapse();
}

void NotchAlertController::openApp()
{
    if (actions.openApp)
        actions.openApp();
}

} // namespace solvane
