#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace solvane {

struct IMAPMailbox;

// One account's server folder name per role. Every name is the raw name the server listed
// (modified UTF-7 left as it is), because it goes back unchanged into later IMAP commands.
struct FolderMap {
    QString inbox = QStringLiteral("INBOX");
    std::optional<QString> sent;
    std::optional<QString> archive;
    std::optional<QString> trash;
    std::optional<QString> junk;

    // Resolves the roles from one LIST answer, in the server's LIST order: special-use flags
    // first, then well-known names (decoded and lower-cased) in the order of each name list.
    static FolderMap fromMailboxes(const QList<IMAPMailbox> &mailboxes);
    // The role matcher: the first usable mailbox carrying `flag`, else the first name of
    // `names` that some usable mailbox matches by its last hierarchy component or whole name.
    static std::optional<QString> findFolder(const QString &flag, const QStringList &names,
                                             const QList<IMAPMailbox> &mailboxes);

    QJsonObject toJson() const;
    // Strict: "inbox" must be a string; an optional role of the wrong type also fails.
    static std::optional<FolderMap> fromJson(const QJsonValue &value);

    bool operator==(const FolderMap &) const = default;
};

size_t qHash(const FolderMap &map, size_t seed = 0) noexcept;

} // namespace solvane
