/*
 * Maps the appearance choices to their stored strings and back, with one list serving as the set
 * of valid values.
 */
#include "model/AppAppearance.h"

namespace solvane {

const QList<AppAppearance> &allAppAppearances()
{
    static const QList<AppAppearance> all{AppAppearance::system, AppAppearance::light, AppAppearance::dark};
    return all;
}

QString rawValue(AppAppearance appearance)
{
    switch (appearance) {
    case AppAppearance::system: return QStringLiteral("system");
    case AppAppearance::light: return QStringLiteral("light");
    case AppAppearance::dark: return QStringLiteral("dark");
    }
    // Reached only by a value outside the enumerators; it gives a null string.
    return {};
}

std::optional<AppAppearance> appAppearanceFromRaw(QStringView raw)
{
    // Compares with rawValue's own output, so both directions agree for the listed choices.
    for (AppAppearance appearance : allAppAppearances()) {
        if (raw == rawValue(appearance))
            return appearance;
    }
    return std::nullopt;
}

} // namespace solvane
