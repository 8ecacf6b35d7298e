#pragma once

#include "app/design/Spring.h"

#include <QEasingCurve>
#include <QObject>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace solvane {

// The shared animations. standard is a spring (response 0.32 s, damping 0.9) or, while the
// desktop asks for reduced motion, an ease-in-out of 0.15 s; reduceMotion is set by the shell
// from the desktop setting and read at every use, so a change applies at the next animation.
class Motion : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool reduceMotion READ reduceMotion WRITE setReduceMotion NOTIFY reduceMotionChanged)
    Q_PROPERTY(int standardDuration READ standardDuration NOTIFY reduceMotionChanged)
    Q_PROPERTY(QEasingCurve standardEasing READ standardEasing NOTIFY reduceMotionChanged)
    Q_PROPERTY(int hoverDuration READ hoverDuration CONSTANT)
    Q_PROPERTY(QEasingCurve hoverEasing READ hoverEasing CONSTANT)
    Q_PROPERTY(int pressDuration READ pressDuration CONSTANT)
    Q_PROPERTY(QEasingCurve pressEasing READ pressEasing CONSTANT)

public:
    static Motion *instance();
    static Motion *create(QQmlEngine *, QJSEngine *);

    static constexpr Spring standardSpring{0.32, 0.9};

    bool reduceMotion() const { return reduce; }
    void setReduceMotion(bool value);

    // Milliseconds.
    int standardDuration() const;
    QEasingCurve standardEasing() const;
    static int hoverDuration() { return 120; }
    static QEasingCurve hoverEasing() { return QEasingCurve::OutQuad; }
    static int pressDuration() { return 100; }
    static QEasingCurve pressEasing() { return QEasingCurve::OutQuad; }

Q_SIGNALS:
    void reduceMotionChanged();

private:
    explicit Motion(QObject *parent = nullptr);
    bool reduce = false;
};

} // namespace solvane
