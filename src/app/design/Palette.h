#pragma once

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace solvane {

// The appearance-dependent colours every screen draws with. One process-wide instance whose
// isDark the shell sets from the appearance choice; every colour property notifies with it, so
// views re-resolve their colours without being rebuilt. QML knows it as Colors: QtQuick
// already has a type named Palette (the controls' system palette), which would shadow it.
// Beside it stand two instances fixed to one appearance each, which Appearance hands to the
// items of an area that keeps one look whatever the window's. Views draw through
// Appearance.colors, never through Colors itself: a binding that calls ink() or raised() on the
// shared instance is not evaluated again when isDark changes, while Appearance.colors becomes
// the other fixed instance and so re-runs it.
class Palette : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(Colors)
    QML_SINGLETON
    Q_PROPERTY(bool isDark READ isDark WRITE setDark NOTIFY isDarkChanged)
    Q_PROPERTY(QColor windowTint READ windowTint NOTIFY isDarkChanged)
    Q_PROPERTY(QColor windowBase READ windowBase NOTIFY isDarkChanged)
    Q_PROPERTY(QColor panelFill READ panelFill NOTIFY isDarkChanged)
    Q_PROPERTY(QColor panelStroke READ panelStroke NOTIFY isDarkChanged)
    Q_PROPERTY(QColor border READ border NOTIFY isDarkChanged)
    Q_PROPERTY(QColor rowHover READ rowHover NOTIFY isDarkChanged)
    Q_PROPERTY(QColor hairline READ hairline NOTIFY isDarkChanged)
    Q_PROPERTY(QColor card READ card NOTIFY isDarkChanged)
    Q_PROPERTY(QColor controlFill READ controlFill NOTIFY isDarkChanged)
    Q_PROPERTY(QColor rowSelected READ rowSelected NOTIFY isDarkChanged)
    Q_PROPERTY(QColor star READ star NOTIFY isDarkChanged)
    Q_PROPERTY(QColor danger READ danger NOTIFY isDarkChanged)
    Q_PROPERTY(QColor scrim READ scrim NOTIFY isDarkChanged)
    Q_PROPERTY(QColor paper READ paper CONSTANT)
    Q_PROPERTY(QColor paperText READ paperText CONSTANT)
    Q_PROPERTY(QColor paperSecondaryText READ paperSecondaryText CONSTANT)

public:
    static Palette *instance();
    static Palette *create(QQmlEngine *, QJSEngine *);
    // The colours of one appearance, never following the shell's choice.
    static Palette *fixed(bool dark);

    bool isDark() const { return dark; }
    void setDark(bool value);

    QColor windowTint() const;
    // What the tint lies on: there is no blur of the desktop behind the window here, so the
    // tint is laid over an opaque fill of its own colour.
    QColor windowBase() const;
    QColor panelFill() const;
    QColor panelStroke() const;
    QColor border() const;
    QColor rowHover() const { return ink(0.06); }
    QColor hairline() const { return ink(0.08); }
    QColor card() const;
    QColor controlFill() const { return raised(0.08); }
    QColor rowSelected() const { return raised(0.12); }
    QColor star() const;
    QColor danger() const;
    QColor scrim() const;
    QColor paper() const { return QColor(0xF6, 0xF4, 0xEF); }
    QColor paperText() const { return QColor(0x15, 0x15, 0x13); }
    QColor paperSecondaryText() const { return QColor(0x6E, 0x6C, 0x66); }

    // Text and symbols: white on dark, near-black on light, at the given opacity.
    Q_INVOKABLE QColor ink(double opacity) const;
    // Surfaces above the panel; on light they turn almost opaque white.
    Q_INVOKABLE QColor raised(double opacity) const;
    // Marks on an ink-filled surface.
    Q_INVOKABLE QColor inverseInk(double opacity) const;

    // The alpha raised() gives for an opacity in one appearance.
    static double raisedAlpha(double opacity, bool dark);

Q_SIGNALS:
    void isDarkChanged();

private:
    Palette(bool isDark, bool followsShell);
    bool dark = false;
    // Only the shared instance follows the shell; setDark leaves the fixed ones as they are.
    bool follows = true;
};

} // namespace solvane
