/*
 * Turns the role-to-folder record into a JSON object, reads it back and hashes it. An unset role
 * is left out when writing and reads back as unset, so a map survives the round trip unchanged.
 */
#include "model/FolderMap.h"

#include "model/JsonFields.h"

namespace solvane {

QJsonObject FolderMap::toJson() const
{
    QJsonObject o{{QLatin1String("inbox"), inbox}};
    json::putOptional(o, QLatin1String("sent"), sent);
    json::putOptional(o, QLatin1String("archive"), archive);
    json::putOptional(o, QLatin1String("trash"), trash);
    json::putOptional(o, QLatin1String("junk"), junk);
    return o;
}

std::optional<FolderMap> FolderMap::fromJson(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject o = value.toObject();
    FolderMap map;
    // The first failed read ends the chain and the half-filled map is dropped with it.
    if (!json::readString(o, QLatin1String("inbox"), map.inbox)
        || !json::readOptionalString(o, QLatin1String("sent"), map.sent)
        || !json::readOptionalString(o, QLatin1String("archive"), map.archive)
        || !json::readOptionalString(o, QLatin1String("trash"), map.trash)
        || !json::readOptionalString(o, QLatin1String("junk"), map.junk))
        return std::nullopt;
    return map;
}

size_t qHash(const FolderMap &map, size_t seed) noexcept
{
    QtPrivate::QHashCombine combine;
    seed = combine(seed, map.inbox);
    for (const auto *role : {&map.sent, &map.archive, &map.trash, &map.junk}) {
        // The presence flag is hashed too, so that a role set to an empty name differs from an
        // unset one, as operator== has it.
        seed = combine(seed, role->has_value());
        seed = combine(seed, role->value_or(QString()));
    }
    return seed;
}

} // namespace solvane
