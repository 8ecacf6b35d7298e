#pragma once

#include <QHashFunctions>
#include <QList>
#include <QString>

#include <optional>

namespace solvane {

// The appearance choice: follow the desktop, or always light, or always dark. Stored by its
// raw value.
enum class AppAppearance { system, light, dark };

const QList<AppAppearance> &allAppAppearances();
QString rawValue(AppAppearance appearance);
// Exact, case-sensitive match of "system", "light" or "dark"; anything else is no value.
std::optional<AppAppearance> appAppearanceFromRaw(QStringView raw);

inline size_t qHash(AppAppearance appearance, size_t seed = 0) noexcept
{
    return ::qHash(static_cast<int>(appearance), seed);
}

} // namespace solvane
