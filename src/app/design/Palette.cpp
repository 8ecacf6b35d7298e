/*
 * Computes each colour on request from one dark flag, so no colour is stored and a flip of the
 * flag changes the appearance-dependent ones together. Instances are created on first use and kept
 * for the life of the process: a shared one that can switch, and a fixed one for each appearance.
 */
#include "app/design/Palette.h"

#include <QQmlEngine>

#include <algorithm>

namespace solvane {

namespace {

QColor grey(double level, double alpha)
{
    // QColor rejects an alpha outside 0 to 1, so it is clamped here for every caller.
    return QColor::fromRgbF(float(level), float(level), float(level), float(std::clamp(alpha, 0.0, 1.0)));
}

// Unlike grey(), this does not clamp alpha; a caller with a computed opacity clamps it first, as
// ink() does.
QColor rgb(int r, int g, int b, double alpha = 1)
{
    QColor c(r, g, b);
    c.setAlphaF(float(alpha));
    return c;
}

} // namespace

Palette::Palette(bool isDark, bool followsShell) : dark(isDark), follows(followsShell) {}

Palette *Palette::instance()
{
    static Palette *shared = new Palette(false, true);
    return shared;
}

Palette *Palette::fixed(bool dark)
{
    // Handed to QML as property values: the engine must never take them over.
    const auto make = [](bool isDark) {
        auto *palette = new Palette(isDark, false);
        QQmlEngine::setObjectOwnership(palette, QQmlEngine::CppOwnership);
        return palette;
    };
    static Palette *const light = make(false);
    static Palette *const darkOne = make(true);
    return dark ? darkOne : light;
}

Palette *Palette::create(QQmlEngine *, QJSEngine *)
{
    // Every engine sees the one palette the shell drives; the engine must never delete it.
    QQmlEngine::setObjectOwnership(instance(), QQmlEngine::CppOwnership);
    return instance();
}

void Palette::setDark(bool value)
{
    // A fixed instance ignores the call, and an unchanged value emits nothing, so bindings do not
    // run again needlessly.
    if (!follows || dark == value)
        return;
    dark = value;
    Q_EMIT isDarkChanged();
}

QColor Palette::windowTint() const { return dark ? grey(0, 0.90) : rgb(0xEF, 0xEF, 0xF1, 0.92); }
QColor Palette::windowBase() const { return dark ? grey(0, 1) : rgb(0xEF, 0xEF, 0xF1); }
QColor Palette::panelFill() const { return dark ? grey(1, 0.045) : grey(1, 0.62); }
QColor Palette::panelStroke() const { return dark ? grey(1, 0.06) : grey(0, 0.06); }
QColor Palette::border() const { return dark ? grey(1, 0.16) : grey(0, 0.07); }
QColor Palette::card() const { return dark ? rgb(0x14, 0x14, 0x16) : grey(1, 1); }
QColor Palette::star() const { return dark ? rgb(0xF2, 0xAE, 0x52) : rgb(0xE0, 0x96, 0x2A); }
QColor Palette::danger() const { return dark ? rgb(0xFF, 0x8A, 0x80) : rgb(0xD2, 0x45, 0x3B); }
QColor Palette::scrim() const { return dark ? grey(0, 0.42) : grey(0, 0.16); }

QColor Palette::ink(double opacity) const
{
    return dark ? grey(1, opacity) : rgb(0x11, 0x11, 0x11, std::clamp(opacity, 0.0, 1.0));
}

QColor Palette::raised(double opacity) const
{
    return grey(1, raisedAlpha(opacity, dark));
}

QColor Palette::inverseInk(double opacity) const
{
    return dark ? grey(0, opacity) : grey(1, opacity);
}

double Palette::raisedAlpha(double opacity, bool dark)
{
    // On light, 0.08 becomes 0.44 + 0.45 = 0.89, while 0.12 would give 1.11 and is capped at solid
    // white. There is no lower bound on this branch; raised() relies on grey() for that.
    return dark ? std::clamp(opacity, 0.0, 1.0) : std::min(5.5 * opacity + 0.45, 1.0);
}

} // namespace solvane
