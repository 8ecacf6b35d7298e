/*
 * Answers how a provider's mark is drawn. Each lookup turns the raw provider string into a preset
 * and reads its mark, while the font methods work from the letters and size alone.
 */
#include "screens/mailbox/ProviderMarkRules.h"

#include <QFile>

namespace solvane {

const Provider &ProviderMarkRules::presetOf(const QString &provider)
{
    return Provider::preset(providerIDFromRaw(provider).value_or(Provider::ID::other));
}

QString ProviderMarkRules::kind(const QString &provider)
{
    switch (presetOf(provider).mark.kind) {
    case Provider::Mark::Kind::glyph: return QStringLiteral("glyph");
    case Provider::Mark::Kind::monogram: return QStringLiteral("monogram");
    case Provider::Mark::Kind::symbol: return QStringLiteral("symbol");
    }
    // Reached only by a value outside the enumerators; without it the function could end without a
    // result.
    return QStringLiteral("symbol");
}

QString ProviderMarkRules::text(const QString &provider)
{
    return presetOf(provider).mark.text;
}

QUrl ProviderMarkRules::glyphSource(const QString &provider)
{
    const Provider::Mark &mark = presetOf(provider).mark;
    if (mark.kind != Provider::Mark::Kind::glyph)
        return {};
    const QString path = QStringLiteral(":/Solvane/Mailbox/assets/%1.svg").arg(mark.text);
    // QFile wants the ":/" form and QML the "qrc:/" form of the same path. A missing drawing gives
    // an empty URL.
    return QFile::exists(path) ? QUrl(QStringLiteral("qrc") + path) : QUrl();
}

QString ProviderMarkRules::symbolCharacter(const QString &provider)
{
    const Provider::Mark &mark = presetOf(provider).mark;
    if (mark.kind != Provider::Mark::Kind::symbol)
        return {};
    return mark.text == QLatin1String("at") ? QStringLiteral("@") : mark.text.left(1);
}

double ProviderMarkRules::monogramFontSize(const QString &letters, double size)
{
    const qsizetype c = letters.size();
    // Two letters at size 20 give 16.4; three or more give 13.2.
    return (c <= 1 ? 1.02 : c == 2 ? 0.82 : 0.66) * size;
}

double ProviderMarkRules::monogramTracking(const QString &letters)
{
    return letters.size() >= 3 ? -0.5 : -0.2;
}

} // namespace solvane
