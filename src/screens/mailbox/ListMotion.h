#pragma once

#include "app/design/Spring.h"

#include <QEasingCurve>
#include <QObject>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

namespace solvane {

// How the message list scrolls to a newly selected row: its own spring (response 0.3 s,
// damping 0.86, a little livelier than the shared one), or an ease-in-out of 0.15 s while the
// desktop asks for reduced motion. The setting is read at each use.
class ListMotion : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(int scrollDuration READ scrollDuration CONSTANT)
    Q_PROPERTY(QEasingCurve scrollEasing READ scrollEasing CONSTANT)

public:
    static constexpr Spring scrollSpring{0.3, 0.86};

    explicit ListMotion(QObject *parent = nullptr) : QObject(parent) {}

    // Milliseconds.
    Q_INVOKABLE static int scrollDuration();
    Q_INVOKABLE static QEasingCurve scrollEasing();
};

} // namespace solvane
