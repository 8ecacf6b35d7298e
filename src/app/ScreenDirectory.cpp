/*
 * Finds a QML screen by probing the program's resources for its name, module by module, and
 * answers with a qrc URL.
 */
#include "app/ScreenDirectory.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringList>

namespace solvane {

QUrl ScreenDirectory::screen(const QString &name)
{
    // The screens modules, in the order they are searched.
    static const QStringList modules{QStringLiteral("Solvane/Mailbox"), QStringLiteral("Solvane/Compose"),
                                     QStringLiteral("Solvane/Setup"), QStringLiteral("Solvane/Alerts")};
    static const QRegularExpression viewName(QStringLiteral("^[A-Z][A-Za-z0-9]*$"));
    // The name becomes part of a resource path: "MessageList" passes, while "../MessageList" and
    // "messageList" give an empty URL.
    if (!viewName.match(name).hasMatch())
        return {};
    for (const QString &module : modules) {
        const QString path = QStringLiteral(":/%1/%2.qml").arg(module, name);
        if (QFile::exists(path))
            return QUrl(QStringLiteral("qrc") + path);
    }
    return {};
}

} // namespace solvane
