#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace solvane {

// How the sidebar's rows look, from their flags, and the icons of the sidebar's and the
// subscriptions page's symbols.
class SidebarLook : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit SidebarLook(QObject *parent = nullptr) : QObject(parent) {}

    // The desktop icon drawn for a symbol; empty for one that no row uses.
    Q_INVOKABLE static QString icon(const QString &symbol);

    Q_INVOKABLE static bool semibold(bool selected, bool emphasized);
    Q_INVOKABLE static double titleOpacity(bool selected, bool quiet);
    Q_INVOKABLE static double fillOpacity(bool selected, bool hovering);
    Q_INVOKABLE static double leadingPadding(double indent);
    Q_INVOKABLE static double symbolOpacity(bool quiet);
};

} // namespace solvane
