#pragma once

#include "mail/HandSignature.h"
#include "model/Provider.h"
#include "model/ServerSettings.h"

#include <QJsonObject>
#include <QString>
#include <QUuid>

#include <optional>

namespace solvane {

// One configured mailbox. The password is never part of it: it lives in the keyring item
// found by `id` (Keychain).
struct Account {
    QUuid id;
    QString email;
    QString senderName;
    std::optional<QString> nickname;
    Provider::ID provider = Provider::ID::other;
    QString username;
    ServerSettings imap;
    ServerSettings smtp;
    bool savesSentMail = false;
    std::optional<QString> signature;
    std::optional<HandSignature> handSignature;

    // The address split at every "@", empty pieces dropped: the first piece, or the whole
    // address when there is no piece.
    QString localPart() const;
    // The last piece, lower-cased; empty when there is no piece.
    QString domain() const;

    QJsonObject toJson() const;
    // Strict: a missing required key, a wrong JSON type, an unknown provider or security, or a
    // port outside 1…65535 is no account. Absent and null optional keys are absent.
    static std::optional<Account> fromJson(const QJsonValue &value);

    bool operator==(const Account &) const = default;
};

size_t qHash(const Account &account, size_t seed = 0) noexcept;

} // namespace solvane
