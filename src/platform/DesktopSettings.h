#pragma once

#include <QDBusConnection>
#include <QDBusVariant>
#include <QObject>
#include <QString>
#include <QVariant>

namespace solvane {

// The two desktop settings the windowed application follows, read from the desktop portal
// (org.freedesktop.portal.Settings) on the session bus and kept current through its
// SettingChanged signal: whether the desktop prefers dark ("color-scheme" of
// org.freedesktop.appearance) and whether it animates ("enable-animations" of
// org.gnome.desktop.interface). Without a bus or a portal: light, animated.
class DesktopSettings : public QObject
{
    Q_OBJECT

public:
    explicit DesktopSettings(QDBusConnection bus, QObject *parent = nullptr);
    explicit DesktopSettings(QObject *parent = nullptr);

    bool prefersDark() const { return dark; }
    bool reduceMotion() const { return reduce; }

    // color-scheme: 1 is "prefer dark"; 0 (no preference), 2 (prefer light) and anything
    // unreadable are light.
    static bool isDarkScheme(const QVariant &value);
    // enable-animations false asks for reduced motion; anything but a Boolean false animates.
    static bool isReduceMotion(const QVariant &value);

Q_SIGNALS:
    void prefersDarkChanged();
    void reduceMotionChanged();

private Q_SLOTS:
    void settingChanged(const QString &space, const QString &key, const QDBusVariant &value);

private:
    QVariant read(const QString &space, const QString &key) const;
    void apply(const QString &space, const QString &key, const QVariant &value);

    QDBusConnection bus;
    bool dark = false;
    bool reduce = false;
};

} // namespace solvane
