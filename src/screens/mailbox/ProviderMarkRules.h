#pragma once

#include "model/Provider.h"

#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

namespace solvane {

// How a mail service's mark is drawn at a size: our own single-colour drawing (recoloured to
// the tint and fitted to the square), a symbol, or the service's letters, whose font size and
// tracking follow the number of letters. Also the proportions of the tile around it.
class ProviderMarkRules : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit ProviderMarkRules(QObject *parent = nullptr) : QObject(parent) {}

    // "glyph", "monogram" or "symbol"; an unknown id draws as the "other" preset.
    Q_INVOKABLE static QString kind(const QString &provider);
    // The drawing's name, the letters or the symbol's name.
    Q_INVOKABLE static QString text(const QString &provider);
    // The bundled drawing of a glyph mark; empty for the other kinds.
    Q_INVOKABLE static QUrl glyphSource(const QString &provider);
    // What a symbol mark draws: the symbols here are characters of the font.
    Q_INVOKABLE static QString symbolCharacter(const QString &provider);
    Q_INVOKABLE static double symbolFontSize(double size) { return 0.95 * size; }
    Q_INVOKABLE static double monogramFontSize(const QString &letters, double size);
    Q_INVOKABLE static double monogramTracking(const QString &letters);
    // The tile's mark and corner, as shares of its side.
    Q_INVOKABLE static double tileMarkSize(double size) { return 0.55 * size; }
    Q_INVOKABLE static double tileRadius(double size) { return 0.3 * size; }

private:
    static const Provider &presetOf(const QString &provider);
};

} // namespace solvane
