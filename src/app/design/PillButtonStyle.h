#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace solvane {

// The capsule button's look as numbers, by kind ("primary", "secondary", "quiet", "outline")
// and state. PillButton.qml only applies them.
class PillButtonStyle : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    enum class Kind { primary, secondary, quiet, outline };
    Q_ENUM(Kind)

    explicit PillButtonStyle(QObject *parent = nullptr) : QObject(parent) {}

    // An unknown name is a secondary pill.
    static Kind kindFromName(const QString &name);

    Q_INVOKABLE static double horizontalPadding(double height);
    // Primary pills write in inverse ink, the others in ink.
    Q_INVOKABLE static bool inverseText(const QString &kind);
    Q_INVOKABLE static double textOpacity(const QString &kind);
    Q_INVOKABLE static double fillOpacity(const QString &kind, bool hovering);
    Q_INVOKABLE static double strokeOpacity(const QString &kind, bool hovering);
    Q_INVOKABLE static double opacity(bool enabled, bool pressed);
    Q_INVOKABLE static double scale(bool pressed, bool reduceMotion);
};

} // namespace solvane
