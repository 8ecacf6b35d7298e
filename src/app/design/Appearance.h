#pragma once

#include "app/design/Palette.h"

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace solvane {

// Which look an item draws in, attached to any item as Appearance. An area that must keep the
// light look whatever the window's (the white onboarding cards) sets Appearance.light on its
// root; every item inside finds that through its chain of parents and gets the light colours
// from Appearance.colors, while items elsewhere get the colours of the shell's choice. The
// answer follows the item when it, or any item above it, moves to another parent. colors is a
// different palette for each look, so a binding that calls its helpers (ink, raised) is
// evaluated again when the look changes, which a call on the shared Colors never is.
class Appearance : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Appearance is only attached to items.")
    QML_ATTACHED(Appearance)
    Q_PROPERTY(bool light READ light WRITE setLight NOTIFY lightChanged)
    Q_PROPERTY(bool dark READ dark NOTIFY colorsChanged)
    Q_PROPERTY(solvane::Palette *colors READ colors NOTIFY colorsChanged)

public:
    explicit Appearance(QObject *owner);

    static Appearance *qmlAttachedProperties(QObject *owner);
    // The owner's appearance, made when asked for the first time.
    static Appearance *of(QObject *owner);

    bool light() const { return forcesLight; }
    void setLight(bool value);
    // Whether the owner draws dark: the shell chose dark and no area around it forces light.
    bool dark() const { return resolvedDark; }
    Palette *colors() const { return Palette::fixed(resolvedDark); }

Q_SIGNALS:
    void lightChanged();
    void colorsChanged();

private:
    void watchParents();
    void resolve();

    QObject *owner;
    bool forcesLight = false;
    bool resolvedDark = false;
    QList<QMetaObject::Connection> parentWatches;
};

} // namespace solvane
