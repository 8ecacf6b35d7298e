/*
 * Turns control state into the strings, sizes and opacities that QML asks for. Every function is
 * static and works from its arguments alone, so calls can come in any order. Empty text is the
 * case to watch: it selects the placeholder and its dimmer ink in a field, and can lead to the
 * question mark in an avatar.
 */
#include "app/design/ControlRules.h"

#include "mail/MailAddress.h"

#include <QTextBoundaryFinder>

#include <algorithm>

namespace solvane {

QString ControlRules::switchValue(bool isOn)
{
    return isOn ? QStringLiteral("On") : QStringLiteral("Off");
}

QString ControlRules::renderedFieldText(const QString &text, const QString &placeholder, bool secure)
{
    if (text.isEmpty())
        return placeholder;
    if (!secure)
        return text;
    // One bullet per character the user typed, not per UTF-16 unit.
    int characters = 0;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    while (finder.toNextBoundary() != -1)
        ++characters;
    return QString(characters, QChar(0x2022));
}

double ControlRules::renderedFieldOpacity(const QString &text)
{
    return text.isEmpty() ? 0.38 : 0.95;
}

double ControlRules::hairlineThickness(double devicePixelRatio)
{
    // The floor of 1.0 prevents a division by zero; a ratio of 2 gives 0.5.
    return 1 / std::max(devicePixelRatio, 1.0);
}

QString ControlRules::initials(const QString &name, const QString &email)
{
    if (name.isEmpty() && email.isEmpty())
        return QStringLiteral("?");
    MailAddress address;
    if (!name.isEmpty())
        address.name = name;
    address.email = email;
    const QString letters = address.initials();
    // The early return covers only two empty inputs; this covers input from which no letters come.
    return letters.isEmpty() ? QStringLiteral("?") : letters;
}

double ControlRules::initialsFontSize(double size)
{
    return 0.36 * size;
}

double ControlRules::quietTextOpacity(bool hovering)
{
    return hovering ? 0.95 : 0.55;
}

double ControlRules::pressedOpacity(bool pressed)
{
    return pressed ? 0.6 : 1.0;
}

} // namespace solvane
