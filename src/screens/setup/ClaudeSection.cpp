/*
 * Registers this program's server mode with Claude in one of two ways. addToClaudeDesktop hands
 * the picked path and the executable to MCPServer, while copyClaudeCodeCommand puts a shell
 * command on the clipboard for the user to run. Both take the program from executablePath() and
 * report through a toast when a setup model is set.
 */
#include "screens/setup/ClaudeSection.h"

#include "mcp/MCPServer.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>

namespace solvane {

namespace {

constexpr double toastSeconds = 2.4;

} // namespace

ClaudeSection::ClaudeSection(QObject *parent) : SetupViewState(parent) {}

QString ClaudeSection::intro()
{
    return QStringLiteral("Ask Claude about your mail: “what did the accountant send last month?”, “summarize today's important mail”, “find my flight confirmation”. Claude reaches your mail through Solvane on this computer. It goes from your computer to Claude, never through us.");
}

QString ClaudeSection::shellQuoted(const QString &text)
{
    // Inside single quotes a POSIX shell expands nothing; a quote itself closes the string,
    // is written escaped and the string reopens.
    QString quoted = text;
    // For example /opt/it's/solvane becomes '/opt/it'\''s/solvane', which the shell reads back as
    // the original path.
    quoted.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

QString ClaudeSection::claudeCodeCommand(const QString &executablePath)
{
    // The bare -- ends the options of claude itself, so --mcp is passed on to this program.
    return QStringLiteral("claude mcp add solvane -- ") + shellQuoted(executablePath) + QStringLiteral(" --mcp");
}

QString ClaudeSection::executablePath() const
{
    // A path given through setExecutablePath wins over the running program's own.
    if (!executable.isEmpty())
        return executable;
    const QString running = QCoreApplication::applicationFilePath();
    return running.isEmpty() ? QStringLiteral("/usr/bin/solvane") : running;
}

QUrl ClaudeSection::startFolder()
{
    return QUrl::fromLocalFile(MCPServer::claudeDesktopFolder());
}

void ClaudeSection::addToClaudeDesktop(const QUrl &chosen)
{
    if (chosen.isEmpty())
        return;
    // An error brings its own text for the toast; no error means the entry was added.
    const auto error = MCPServer::addToClaudeDesktop(chosen.toLocalFile(), executablePath());
    if (model)
        model->showToast(error ? error->errorDescription : QStringLiteral("Added. Restart Claude to connect."),
                         toastSeconds);
}

void ClaudeSection::copyClaudeCodeCommand()
{
    const QString line = claudeCodeCommand(executablePath());
    if (copy) {
        copy(line);
    } else if (qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        // The system clipboard exists only under a GUI application, hence the check of the
        // instance's type above.
        QClipboard *clipboard = QGuiApplication::clipboard();
        clipboard->clear();
        clipboard->setText(line);
    }
    if (model)
        model->showToast(QStringLiteral("Copied. Paste it in Terminal."), toastSeconds);
}

} // namespace solvane
