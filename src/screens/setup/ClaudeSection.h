#pragma once

#include "screens/setup/SetupViewState.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace solvane {

// The block that connects the server mode of this same program to the outside assistants:
// registering it in the desktop assistant's settings file, the command line that registers it
// with the command-line assistant, and the permission to change mail (bound in the view).
class ClaudeSection : public SetupViewState
{
    Q_OBJECT
    QML_NAMED_ELEMENT(ClaudeSectionState) // the view of the same name draws it
    Q_PROPERTY(QUrl startFolder READ startFolder CONSTANT)
    Q_PROPERTY(QString intro READ intro CONSTANT)
    Q_PROPERTY(QString addTitle READ addTitle CONSTANT)
    Q_PROPERTY(QString copyTitle READ copyTitle CONSTANT)
    Q_PROPERTY(QString pickFileTitle READ pickFileTitle CONSTANT)
    Q_PROPERTY(QString pickFolderTitle READ pickFolderTitle CONSTANT)
    Q_PROPERTY(QStringList fileFilters READ fileFilters CONSTANT)
    Q_PROPERTY(QString switchTitle READ switchTitle CONSTANT)
    Q_PROPERTY(QString switchDescription READ switchDescription CONSTANT)

public:
    explicit ClaudeSection(QObject *parent = nullptr);

    static QString intro();
    static QString addTitle() { return QStringLiteral("Add to Claude Desktop…"); }
    // The two pickers behind "Add to Claude Desktop…": the settings file, or its folder.
    static QString pickFileTitle() { return QStringLiteral("Choose the Settings File…"); }
    static QString pickFolderTitle() { return QStringLiteral("Choose Its Folder…"); }
    // The file picker's filters: the settings file by name first, any JSON file second.
    static QStringList fileFilters()
    {
        return {QStringLiteral("Claude settings (claude_desktop_config.json)"), QStringLiteral("JSON (*.json)")};
    }
    static QString copyTitle() { return QStringLiteral("Copy Claude Code Command"); }
    static QString switchTitle() { return QStringLiteral("Let Claude archive, star and mark mail"); }
    static QString switchDescription()
    {
        return QStringLiteral("Off: Claude can only read and search. Claude can never send or delete mail.");
    }

    // The command line that registers the server mode of the executable at `path`. The path is
    // quoted for a POSIX shell, so pasting the line runs nothing a folder name holds.
    static QString claudeCodeCommand(const QString &executablePath);
    static QString shellQuoted(const QString &text);
    // This program's executable; a fixed install path when the system cannot say.
    QString executablePath() const;
    void setExecutablePath(const QString &path) { executable = path; }
    // Where the file picker opens: the desktop assistant's settings folder.
    static QUrl startFolder();

    // The picked file or folder; an empty URL is a cancelled picker and does nothing.
    Q_INVOKABLE void addToClaudeDesktop(const QUrl &chosen);
    Q_INVOKABLE void copyClaudeCodeCommand();

    // Puts text on the clipboard; empty: the system clipboard.
    std::function<void(const QString &)> copy;

private:
    void accountsUpdated(bool) override {}

    QString executable;
};

} // namespace solvane
