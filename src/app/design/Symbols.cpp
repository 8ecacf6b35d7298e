#include "app/design/Symbols.h"

#include <QFile>
#include <QIcon>

namespace solvane {

void Symbols::useIconTheme()
{
    // The well-kept symbolic set every desktop installs, whatever theme the session names
    // (the platform theme of a bare X session asks for none).
    QIcon::setThemeName(QStringLiteral("Adwaita"));
}

QUrl Symbols::ownSource(const QString &name)
{
    if (name.isEmpty())
        return {};
    // Names are our own code's, never outside input; still, only plain icon names are looked up.
    for (QChar c : name)
        if (!(c.isLetterOrNumber() || c == u'-' || c == u'_'))
            return {};
    const QString path = QStringLiteral(":/Solvane/Design/assets/%1.svg").arg(name);
    return QFile::exists(path) ? QUrl(QStringLiteral("qrc") + path) : QUrl();
}

} // namespace solvane
