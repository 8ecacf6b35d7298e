#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QString>

namespace solvane {

// The reader names its symbols as its rules do ("trash", "doc.zipper"); the icon theme knows
// them by their freedesktop names. One table turns the first into the second.
class ReaderSymbols : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // The theme's name; empty for a symbol the reader does not use.
    Q_INVOKABLE static QString themeName(const QString &symbol);
};

} // namespace solvane
