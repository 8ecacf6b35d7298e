#pragma once

#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

namespace solvane {

// Where another module's screen is: the shell places screens by name, so a screens module
// that is not built (yet) leaves an empty area instead of stopping the window.
class ScreenDirectory : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit ScreenDirectory(QObject *parent = nullptr) : QObject(parent) {}

    // The view's file in the first screens module that has it; empty when none does.
    Q_INVOKABLE static QUrl screen(const QString &name);
};

} // namespace solvane
