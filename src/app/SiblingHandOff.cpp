/*
 * Passes a message to another desktop app as a link or, failing that, through the clipboard and a
 * plain launch. handOffToSiblingApp first fills the gaps in the given SiblingDesktop and then
 * reaches the desktop through its functions alone, so each step can be replaced. The link is tried
 * when the scheme's handler resolves to an installed desktop file. The fallback looks up the app's
 * own desktop id instead, so it can still work when no handler is registered.
 */
#include "app/SiblingHandOff.h"

#include "app/LocalDateFormat.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>

namespace solvane {

namespace {

const QString scheme = QStringLiteral("marlune");

QString defaultSchemeHandler(const QString &urlScheme)
{
    QProcess query;
    query.start(QStringLiteral("xdg-mime"),
                {QStringLiteral("query"), QStringLiteral("default"),
                 QStringLiteral("x-scheme-handler/") + urlScheme});
    // Blocks the caller for up to five seconds. A timeout, a program that cannot start, a crash
    // and a non-zero exit all count as "no handler"; the kill and second wait end a process still
    // running before its QProcess is destroyed.
    if (!query.waitForFinished(5000) || query.exitStatus() != QProcess::NormalExit
        || query.exitCode() != 0) {
        query.kill();
        query.waitForFinished();
        return {};
    }
    // One desktop-file id on one line; bounded so a broken handler cannot flood us.
    return QString::fromUtf8(query.readAllStandardOutput().left(1024)).section(u'\n', 0, 0).trimmed();
}

QString defaultFindApplication(const QString &desktopID)
{
    // An id is a bare file name; with a slash in it, locate would look along a path below the
    // applications directories.
    if (desktopID.isEmpty() || desktopID.contains(u'/'))
        return {};
    return QStandardPaths::locate(QStandardPaths::ApplicationsLocation, desktopID);
}

bool defaultLaunch(const QString &desktopFile)
{
    return QProcess::startDetached(QStringLiteral("gio"), {QStringLiteral("launch"), desktopFile});
}

bool defaultCopy(const QString &text)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return false;
    clipboard->setText(text);
    // Read back because setText returns nothing that tells whether the text was taken.
    return clipboard->text() == text;
}

// Every member filled: the given ones, else the desktop's own.
SiblingDesktop completed(const SiblingDesktop &given)
{
    SiblingDesktop desktop = given;
    if (!desktop.schemeHandler)
        desktop.schemeHandler = defaultSchemeHandler;
    if (!desktop.findApplication)
        desktop.findApplication = defaultFindApplication;
    if (!desktop.openUrl)
        desktop.openUrl = [](const QUrl &url) { return QDesktopServices::openUrl(url); };
    if (!desktop.launch)
        desktop.launch = defaultLaunch;
    if (!desktop.copy)
        desktop.copy = defaultCopy;
    return desktop;
}

QByteArray queryValue(const QString &value)
{
    // Everything but the unreserved characters is escaped, "+" included: many decoders read a
    // bare "+" in a query as a space.
    return QUrl::toPercentEncoding(value);
}

} // namespace

QString rawValue(SiblingHandOff outcome)
{
    switch (outcome) {
    case SiblingHandOff::opened: return QStringLiteral("opened");
    case SiblingHandOff::copiedAndLaunched: return QStringLiteral("copiedAndLaunched");
    case SiblingHandOff::notInstalled: return QStringLiteral("notInstalled");
    }
    return {};
}

QString siblingAppDesktopID()
{
    return QStringLiteral("net.marlune.mac.desktop");
}

QString siblingHandOffNotes(const MessageSummary &message)
{
    // An absent or empty name falls back to the address; without any sender the notes begin "From
    // · ".
    QString sender;
    if (message.from)
        sender = message.from->name && !message.from->name->isEmpty() ? *message.from->name
                                                                      : message.from->email;
    return QStringLiteral("From ") + sender + QStringLiteral(" · ")
         + localDateTime(message.date, DateStyle::abbreviated);
}

QUrl siblingHandOffURL(const MessageSummary &message)
{
    QUrl url;
    url.setScheme(scheme);
    url.setHost(QStringLiteral("add"));
    // Encoding each value before joining keeps its own "&" from starting a new parameter: the
    // subject "Q&A + tea" becomes title=Q%26A%20%2B%20tea.
    const QByteArray query = "title=" + queryValue(message.displaySubject()) + "&notes="
                           + queryValue(siblingHandOffNotes(message));
    url.setQuery(QString::fromLatin1(query), QUrl::StrictMode);
    return url;
}

QUrl siblingAppPageURL()
{
    static const QUrl page(QStringLiteral(
        "https://marlune.app/?utm_source=quenfold&utm_medium=app&utm_campaign=add_to_marlune"));
    return page;
}

bool canOpenSiblingAppURL(const SiblingDesktop &given)
{
    const SiblingDesktop desktop = completed(given);
    // A handler named in mimeapps.list whose desktop file is gone opens nothing.
    const QString handler = desktop.schemeHandler(scheme);
    return !handler.isEmpty() && !desktop.findApplication(handler).isEmpty();
}

SiblingHandOff handOffToSiblingApp(const MessageSummary &message, const SiblingDesktop &given)
{
    const SiblingDesktop desktop = completed(given);
    const QString title = message.displaySubject();
    // The struct is already complete here, so completing it again inside the call changes nothing.
    if (canOpenSiblingAppURL(desktop)) {
        const QUrl url = siblingHandOffURL(message);
        // Only an open that succeeded counts as handed over; otherwise fall back to copying.
        if (url.isValid() && desktop.openUrl(url))
            return SiblingHandOff::opened;
    }
    // Looked up before the clipboard is touched, so that a missing app leaves the user's clipboard
    // as it was.
    const QString application = desktop.findApplication(siblingAppDesktopID());
    if (application.isEmpty())
        return SiblingHandOff::notInstalled;
    // Copied ahead of the launch, so the subject can be pasted once the app is up.
    desktop.copy(title);
    desktop.launch(application); // handed to the system, not awaited; a failure goes unreported
    return SiblingHandOff::copiedAndLaunched;
}

} // namespace solvane
