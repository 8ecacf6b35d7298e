#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace solvane {

// What the small controls and surfaces compute: the switch's spoken value, the drawn field
// text, the hairline's thickness, the avatar's text and size, the quiet button's ink.
class ControlRules : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit ControlRules(QObject *parent = nullptr) : QObject(parent) {}

    // The accessible value of a switch.
    Q_INVOKABLE static QString switchValue(bool isOn);
    // A field drawn as text: the placeholder while empty, bullets for a secret, else the text.
    Q_INVOKABLE static QString renderedFieldText(const QString &text, const QString &placeholder, bool secure);
    Q_INVOKABLE static double renderedFieldOpacity(const QString &text);
    // One device pixel, in logical pixels; never thicker than one logical pixel.
    Q_INVOKABLE static double hairlineThickness(double devicePixelRatio);
    // The avatar's letters for a sender (name and address), "?" when none come out.
    Q_INVOKABLE static QString initials(const QString &name, const QString &email);
    Q_INVOKABLE static double initialsFontSize(double size);
    Q_INVOKABLE static double quietTextOpacity(bool hovering);
    // The press feedback of every plain button.
    Q_INVOKABLE static double pressedOpacity(bool pressed);
};

} // namespace solvane
