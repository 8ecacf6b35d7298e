#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickWindow>
#include <QRect>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QQmlApplicationEngine;

namespace solvane {

class AppModel;
class MainMenu;
class UserDefaults;
class WindowKeyFilter;

// The one main window: made once, never released (closing only hides it), its frame kept in
// the user defaults under "QuenfoldWindow". Also what the root view asks of the shell: which
// page fills the content panel, whether the signature editor shows, whether the toast acts.
class MainWindowController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The application makes the one window controller")
    Q_PROPERTY(solvane::AppModel *model READ model CONSTANT)
    Q_PROPERTY(QString page READ page NOTIFY pageChanged)
    Q_PROPERTY(bool showsHandSignature READ showsHandSignature NOTIFY showsHandSignatureChanged)
    Q_PROPERTY(bool toastHasAction READ toastHasAction NOTIFY toastHasActionChanged)

public:
    static constexpr QSize defaultSize{1280, 800};
    static constexpr QSize minimumSize{1060, 620};

    // Builds the window (and its engine) for the model.
    explicit MainWindowController(AppModel *model, QObject *parent = nullptr);
    // The controller without a window, for what the root view computes.
    MainWindowController(AppModel *model, std::nullptr_t, QObject *parent = nullptr);
    ~MainWindowController() override;

    AppModel *model() const { return modelField; }
    QQuickWindow *window() const { return windowField; }

    // Which page fills the content panel: "addAccount" with no account or while one is being
    // added, else "settings", "subscriptions" or "mailbox" by the model's section.
    QString page() const { return pageField; }
    static QString pageFor(bool hasAccounts, bool addingAccount, const QString &section);
    // The signature editor shows only for an account that still exists.
    bool showsHandSignature() const { return showsHandSignatureField; }
    // Whether the toast carries an action function, with or without a title to show for it.
    bool toastHasAction() const { return toastHasActionField; }

    // The frame saved under "QuenfoldWindow", when there is one to restore.
    static std::optional<QRect> savedFrame(const QString &text);
    static QString frameText(const QRect &frame);

    // Shows the menu in the window's menu bar and hands the window's keys to the model's key
    // commands and then to the menu's shortcuts.
    void installMenu(MainMenu *menu);
    // "About Solvane", a small window of its own.
    void showAbout();

    // Shows the window, brings it to the front and asks for the focus.
    void raise();
    // Runs `then` once the window has put its first frame on screen, or after `longest` when
    // none comes (a desktop may hold back the frames of a window it keeps out of sight); at
    // once without a window.
    void afterFirstFrame(std::function<void()> then, std::chrono::milliseconds longest);
    bool isWindowFocused() const;
    // Ctrl+Q: the application decides (it may wait for a delivery).
    Q_INVOKABLE void requestQuit();
    std::function<void()> onQuit;

Q_SIGNALS:
    void pageChanged();
    void showsHandSignatureChanged();
    void toastHasActionChanged();

private:
    void track();
    void update();
    void restoreFrame();
    void saveFrame();

    AppModel *modelField;
    std::unique_ptr<QQmlApplicationEngine> engine;
    QPointer<QQuickWindow> windowField;
    QPointer<QQuickWindow> aboutWindow;
    std::unique_ptr<WindowKeyFilter> keyMonitor;
    std::unique_ptr<UserDefaults> defaults;
    QTimer frameSave;
    QString pageField;
    bool showsHandSignatureField = false;
    bool toastHasActionField = false;
    // The key press the model already saw as a shortcut override, so it is asked only once.
};

} // namespace solvane
