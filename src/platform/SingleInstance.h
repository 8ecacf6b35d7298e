#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

#include <functional>

namespace solvane {

// One windowed process per user session. The first process owns the well-known bus name and
// serves org.freedesktop.Application on it; a later launch hands its URLs (or a bare
// activation) to that process and ends. This also stands in for clicking the running
// program's launcher icon. Without a session bus every process runs alone.
class SingleInstance : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Application")

public:
    static constexpr int maxURLs = 64;
    static constexpr int maxURLLength = 8192;

    enum class Role { primary, forwarded, alone };

    explicit SingleInstance(QDBusConnection bus, QObject *parent = nullptr);
    explicit SingleInstance(QObject *parent = nullptr);
    ~SingleInstance() override;

    static QString busName();
    static QString objectPath();

    // Claims the name, or forwards the URLs to its owner. Call once, before the window exists.
    Role claim(const QList<QUrl> &urls);

    // The URLs a caller sent, bounded in number and length; anything else is dropped.
    static QList<QUrl> acceptedURLs(const QStringList &uris);

public Q_SLOTS:
    // org.freedesktop.Application
    void Activate(const QVariantMap &platformData);
    void Open(const QStringList &uris, const QVariantMap &platformData);
    void ActivateAction(const QString &name, const QVariantList &parameter, const QVariantMap &platformData);

Q_SIGNALS:
    // Another launch asked for the window.
    void activated();
    // Another launch handed over URLs.
    void openURLs(const QList<QUrl> &urls);

private:
    QDBusConnection bus;
    bool owner = false;
};

} // namespace solvane
