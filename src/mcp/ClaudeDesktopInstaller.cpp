#include "mcp/MCPServer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSaveFile>
#include <QStandardPaths>

// Registers the server in Claude Desktop's settings file, "claude_desktop_config.json". The
// file belongs to another program: every member we do not own is carried over, and a file we
// cannot read or do not understand is refused rather than replaced.

namespace solvane {

namespace {

const QString settingsFileName = QStringLiteral("claude_desktop_config.json");

// A settings file is a few kilobytes; anything far bigger is not one and is not read whole.
constexpr qint64 maxSettingsBytes = 8 * 1024 * 1024;

MCPServer::ToolError notClaudesFile()
{
    return {QStringLiteral("That file isn't Claude's settings file.")};
}

MCPServer::ToolError cannotRead(const QString &path, const QString &reason)
{
    return {QStringLiteral("Couldn't read %1: %2.").arg(QFileInfo(path).fileName(), reason)};
}

// The current settings: an empty object when the file is missing or empty, else its object.
std::variant<QJsonObject, MCPServer::ToolError> readSettings(const QString &path)
{
    const QString tooLarge = QStringLiteral("it is too large to be a settings file");
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return QJsonObject();
    // Only a regular file is read: a folder is an error, and a pipe or device would block or
    // never end.
    if (!info.isFile())
        return cannotRead(path, QStringLiteral("it isn't a regular file"));
    if (info.size() > maxSettingsBytes)
        return cannotRead(path, tooLarge);

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return cannotRead(path, file.errorString());
    const QByteArray bytes = file.read(maxSettingsBytes + 1);
    if (file.error() != QFileDevice::NoError)
        return cannotRead(path, file.errorString());
    if (bytes.size() > maxSettingsBytes)
        return cannotRead(path, tooLarge);
    if (bytes.isEmpty())
        return QJsonObject();

    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError)
        return MCPServer::ToolError{QStringLiteral("%1 isn't valid JSON (%2 at character %3).")
                                        .arg(QFileInfo(path).fileName(), error.errorString())
                                        .arg(error.offset)};
    if (!document.isObject())
        return notClaudesFile();
    return document.object();
}

} // namespace

QString MCPServer::claudeDesktopFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
           + QStringLiteral("/Claude");
}

std::optional<MCPServer::ToolError> MCPServer::addToClaudeDesktop(const QString &chosenPath,
                                                                  const QString &executablePath)
{
    const QString path = QFileInfo(chosenPath).isDir()
                             ? QDir(chosenPath).filePath(settingsFileName)
                             : chosenPath;

    auto read = readSettings(path);
    if (auto *error = std::get_if<ToolError>(&read))
        return *error;
    QJsonObject settings = std::get<QJsonObject>(read);

    QJsonObject servers;
    if (settings.contains(QLatin1String("mcpServers"))) {
        const QJsonValue existing = settings.value(QLatin1String("mcpServers"));
        // Replacing a member of another shape would drop whatever the user keeps there.
        if (!existing.isObject())
            return notClaudesFile();
        servers = existing.toObject();
    }
    // Without a known path the assistant finds the program by its name on PATH.
    const QString command = executablePath.isEmpty() ? QStringLiteral("solvane") : executablePath;
    servers.insert(QLatin1String("solvane"),
                   QJsonObject{{"command", command}, {"args", QJsonArray{"--mcp"}}});
    settings.insert(QLatin1String("mcpServers"), servers);

    // A complete new file replaces the old one, so a failed write leaves the old file as it was.
    QSaveFile file(path);
    const QByteArray bytes = QJsonDocument(settings).toJson(QJsonDocument::Indented);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return ToolError{QStringLiteral("Couldn't write %1: %2.")
                             .arg(QFileInfo(path).fileName(), file.errorString())};
    return std::nullopt;
}

} // namespace solvane
