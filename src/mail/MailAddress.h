#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace solvane {

// One mailbox of a message header: an optional display name (already decoded) and the
// address as written (neither lower-cased nor validated).
struct MailAddress
{
    std::optional<QString> name;
    QString email;

    bool operator==(const MailAddress &) const = default;

    // The first word of the name, else the local part of the address: for toasts and alerts.
    QString shortName() const;
    // "Name <email>", the name quoted when it holds characters that would break the list.
    QString formatted() const;
    // Up to two letters for the initials badge, upper-cased.
    QString initials() const;

    QJsonObject toJson() const;
    // Nothing when the object has no "email" text.
    static std::optional<MailAddress> fromJson(const QJsonObject &object);
};

size_t qHash(const MailAddress &address, size_t seed = 0);

// The addresses of a header value or of typed recipient text, in order.
QList<MailAddress> parseAddressList(const QString &text);
std::optional<MailAddress> parseAddress(const QString &text);

} // namespace solvane
