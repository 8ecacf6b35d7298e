#pragma once

#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

namespace solvane {

// Symbolic icons come from the desktop's icon theme by their freedesktop names; the few that
// no theme draws (an archive box, say) are our own SVGs bundled with the design module.
class Symbols : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit Symbols(QObject *parent = nullptr) : QObject(parent) {}

    // The theme every window uses; set once at start, before the first icon is looked up.
    static void useIconTheme();
    // Our own drawing of a symbol the theme lacks; empty when we have none. Looked up before
    // the theme, whose loader answers a missing name with a cousin's icon (it strips the
    // name's last part and retries).
    Q_INVOKABLE static QUrl ownSource(const QString &name);
};

} // namespace solvane
