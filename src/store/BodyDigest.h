#pragma once

#include <QByteArray>
#include <QHash>
#include <QMap>
#include <QString>

#include <optional>

namespace solvane {

// What a message list needs from a body that the headers cannot give: the preview line,
// whether attachments are shown, and (inbox only) a sign-in code.
struct BodyDigest {
    QString snippet;
    bool hasAttachments = false;
    std::optional<QString> signInCode;

    bool operator==(const BodyDigest &) const = default;
};

// Parses each raw body (keyed by UID) and digests it. Codes are looked for only when
// `findCodes`, in the UID's subject from `subjects` (empty when unknown) and the body's
// readable text. Pure; meant for a pool thread.
QHash<quint32, BodyDigest> digestBodies(const QMap<quint32, QByteArray> &bodies,
                                        const QHash<quint32, QString> &subjects, bool findCodes);

} // namespace solvane
