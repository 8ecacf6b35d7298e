/*
 * Copies a code in one synchronous sequence: check that the platform permits it, replace the
 * contents with marked data, then read the text back as the result.
 */
#include "platform/CodeClipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace solvane {

bool CodeClipboard::canCopy(const QString &platformName, bool windowFocused)
{
    return windowFocused || !platformName.startsWith(QLatin1String("wayland"));
}

bool CodeClipboard::copy(const QString &code, bool windowFocused)
{
    // The application test comes first, since the calls after it need a GUI application.
    if (!qGuiApp || !canCopy(QGuiApplication::platformName(), windowFocused))
        return false;
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    auto *data = new QMimeData;
    data->setText(code);
    // The hint clipboard managers read to leave a password out of their history.
    data->setData(QStringLiteral("x-kde-passwordManagerHint"), QByteArrayLiteral("secret"));
    // The clipboard takes ownership of the data.
    clipboard->setMimeData(data);
    return clipboard->text() == code;
}

} // namespace solvane
