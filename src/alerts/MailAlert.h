#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace solvane {

// One new-mail alert: shown by the notch panel and handed to the sibling app as JSON. The JSON
// form is read by the sibling app, so every key and type is part of the wire format.
struct MailAlert {
    int version = 1;
    QString id;          // the message key; the handle for every later action
    QString sender;
    QString senderEmail;
    QString initials;
    QString inbox;
    QString provider;
    QString subject;
    QString snippet;
    std::optional<QString> code; // as found in the message, not the spaced display form
    bool codeCopied = false;
    int more = 0;
    bool canArchive = false;

    bool operator==(const MailAlert &) const = default;

    // Compact JSON; "code" is left out (not null) without a code, and "/" inside strings is
    // written "\/" as the sibling app's own encoder writes it.
    QByteArray toJson() const;
    // Every member but "code" is required and must have its JSON type; nothing otherwise.
    static std::optional<MailAlert> fromJson(const QByteArray &json);
};

} // namespace solvane
