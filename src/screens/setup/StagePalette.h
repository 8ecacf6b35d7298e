#pragma once

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace solvane {

// The onboarding's own colours: fixed, the same in the light and the dark appearance, because
// the stage is always a sky with white on it.
class StagePalette : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QColor onSky READ onSky CONSTANT)
    Q_PROPERTY(QColor onSkySoft READ onSkySoft CONSTANT)
    Q_PROPERTY(QColor ink READ ink CONSTANT)
    Q_PROPERTY(QColor softInk READ softInk CONSTANT)
    Q_PROPERTY(QColor accent READ accent CONSTANT)
    Q_PROPERTY(QColor card READ card CONSTANT)
    Q_PROPERTY(QColor inset READ inset CONSTANT)
    Q_PROPERTY(QColor headingShadow READ headingShadow CONSTANT)
    Q_PROPERTY(QColor cardShadow READ cardShadow CONSTANT)

public:
    using QObject::QObject;

    static QColor onSky() { return QColor::fromRgbF(1, 1, 1); }
    static QColor onSkySoft() { return QColor::fromRgbF(1, 1, 1, 0.84f); }
    static QColor ink() { return QColor::fromRgbF(0.07f, 0.07f, 0.09f); }
    static QColor softInk() { return QColor::fromRgbF(0.07f, 0.07f, 0.09f, 0.55f); }
    static QColor accent() { return QColor::fromRgbF(0.29f, 0.60f, 0.95f); }
    static QColor card() { return QColor::fromRgbF(1, 1, 1); }
    static QColor inset() { return QColor::fromRgbF(0.95f, 0.96f, 0.97f); }
    // The shadows under the headings and under the white cards and buttons.
    static QColor headingShadow() { return QColor::fromRgbF(0, 0.12f, 0.35f, 0.18f); }
    static QColor cardShadow() { return QColor::fromRgbF(0, 0.15f, 0.40f, 0.22f); }
};

} // namespace solvane
