/*
 * Maps a button's kind and state to padding, opacities and a scale. Kinds arrive as strings and
 * are resolved through kindFromName() on each call, so an unrecognised name gets the secondary
 * look throughout. No state is kept here.
 */
#include "app/design/PillButtonStyle.h"

namespace solvane {

PillButtonStyle::Kind PillButtonStyle::kindFromName(const QString &name)
{
    // The comparison is case-sensitive: "Primary" falls through to secondary.
    if (name == u"primary")
        return Kind::primary;
    if (name == u"quiet")
        return Kind::quiet;
    if (name == u"outline")
        return Kind::outline;
    return Kind::secondary;
}

double PillButtonStyle::horizontalPadding(double height)
{
    // A height of exactly 28 still gets the narrower padding.
    return height > 28 ? 16 : 12;
}

bool PillButtonStyle::inverseText(const QString &kind)
{
    return kindFromName(kind) == Kind::primary;
}

double PillButtonStyle::textOpacity(const QString &kind)
{
    return inverseText(kind) ? 1.0 : 0.92;
}

double PillButtonStyle::fillOpacity(const QString &kind, bool hovering)
{
    switch (kindFromName(kind)) {
    case Kind::primary: return hovering ? 0.86 : 1.0;
    case Kind::secondary: return hovering ? 0.17 : 0.11;
    case Kind::quiet: return hovering ? 0.10 : 0.0;
    case Kind::outline: return hovering ? 0.08 : 0.04;
    }
    return 0;
}

double PillButtonStyle::strokeOpacity(const QString &kind, bool hovering)
{
    if (kindFromName(kind) != Kind::outline)
        return 0;
    return hovering ? 0.30 : 0.14;
}

double PillButtonStyle::opacity(bool enabled, bool pressed)
{
    // Disabled is tested first, so a disabled button held down stays at 0.35.
    if (!enabled)
        return 0.35;
    return pressed ? 0.7 : 1.0;
}

double PillButtonStyle::scale(bool pressed, bool reduceMotion)
{
    return pressed && !reduceMotion ? 0.98 : 1.0;
}

} // namespace solvane
