#pragma once

#include "alerts/MailAlert.h"
#include "alerts/NotchAlertModel.h"
#include "alerts/NotchGeometry.h"
#include "alerts/TimerSlot.h"

#include <QObject>
#include <QRectF>

#include <functional>
#include <memory>
#include <optional>

namespace solvane {

// The window that shows the notch: made once, on first need, then moved, shown and hidden.
class NotchPanelHost
{
public:
    virtual ~NotchPanelHost() = default;
    // In top-left desktop coordinates; `display` redraws at once.
    virtual void setFrame(const QRectF &frame, bool display) = 0;
    virtual void orderFront() = 0;
    virtual void orderOut() = 0;
};

// Shows one new-mail alert at a time in the notch panel: opens the card with a spring, hides it
// after 16 s with a sign-in code and 8 s without (held while the pointer is over it), clears it
// 0.45 s after the collapse, and puts the resting notch up between alerts when it is wanted.
// Hidden → Open → Closing → Hidden or Resting; one timer slot for the hide timer and the clean-up.
class NotchAlertController : public QObject
{
    Q_OBJECT

public:
    // The announcer's callbacks. `copy` answers whether the clipboard holds the code afterwards.
    struct Actions {
        std::function<void(const QString &)> open;
        std::function<void(const QString &)> archive;
        std::function<void(const QString &)> markRead;
        std::function<bool(const QString &)> copy;
        std::function<void()> openApp;
    };
    // The screen, the window and the clock; the defaults are the real ones.
    struct Environment {
        std::function<std::optional<NotchPlacement>()> screen;
        std::function<std::unique_ptr<NotchPanelHost>(NotchAlertController &)> makePanel;
        std::unique_ptr<TimerSlot> timer;
    };

    static constexpr NotchSpring expandSpring{0.42, 0.84};
    static constexpr NotchSpring replaceSpring{0.34, 0.86};
    static constexpr NotchSpring collapseSpring{0.36, 0.92};

    NotchAlertController(Actions actions, Environment environment, QObject *parent = nullptr);
    ~NotchAlertController() override;

    NotchAlertModel *model() { return &modelField; }
    NotchPanelHost *panel() const { return panelField.get(); }
    const TimerSlot &timer() const { return *environment.timer; }

    // Does nothing when there is no screen at all: the alert is dropped.
    void show(const MailAlert &alert);
    // Shows the resting notch when it is wanted, no alert is on show and the screen has no
    // camera housing; hides it otherwise.
    void updateResting();
    bool wantsResting = false;

    // The view's controls.
    Q_INVOKABLE void open(const QString &id);
    Q_INVOKABLE void archive(const QString &id);
    Q_INVOKABLE void markRead(const QString &id);
    Q_INVOKABLE void copy(const QString &code);
    Q_INVOKABLE void close();
    Q_INVOKABLE void openApp();

private:
    void ensurePanel();
    void expand();
    void scheduleHide(std::chrono::milliseconds delay);
    void hideDue();
    void collapse();
    void cleanUp();

    NotchAlertModel modelField;
    Actions actions;
    Environment environment;
    std::unique_ptr<NotchPanelHost> panelField;
};

} // namespace solvane
