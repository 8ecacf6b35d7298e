#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace solvane {

// The toast capsule's layout choices and its button's texts.
class ToastRules : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit ToastRules(QObject *parent = nullptr) : QObject(parent) {}

    Q_INVOKABLE static double leadingPadding(bool hasCountdown);
    // The short trailing edge belongs to any toast with an action, button or not.
    Q_INVOKABLE static double trailingPadding(bool hasAction);
    Q_INVOKABLE static bool showsButton(const QString &actionTitle, bool hasAction);
    // "Undo" names its shortcut; any other title is its own tooltip.
    Q_INVOKABLE static QString buttonHelp(const QString &title);
    Q_INVOKABLE static double buttonFillOpacity(bool hovering);
};

} // namespace solvane
