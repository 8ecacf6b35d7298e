#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QString>

namespace solvane {

// What the sibling-app button tells the user for each outcome of the hand-off, and the texts
// of the card that offers the app.
class SiblingAppTexts : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString promoTitle READ promoTitle CONSTANT)
    Q_PROPERTY(QString promoText READ promoText CONSTANT)
    Q_PROPERTY(QString promoLink READ promoLink CONSTANT)
    Q_PROPERTY(QString promoNote READ promoNote CONSTANT)

public:
    using QObject::QObject;

    // The toast for an outcome's raw value; empty where the card opens instead (app missing)
    // or the outcome is unknown.
    Q_INVOKABLE static QString toastFor(const QString &outcome);

    static QString promoTitle();
    static QString promoText();
    static QString promoLink();
    static QString promoNote();
};

} // namespace solvane
