#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace solvane {

// The icons of the sidebar's and the subscriptions page's symbols.
class SidebarSymbols : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit SidebarSymbols(QObject *parent = nullptr) : QObject(parent) {}

    // The desktop icon drawn for a symbol; empty for one that no row uses.
    Q_INVOKABLE static QString icon(const QString &symbol);
};

} // namespace solvane
