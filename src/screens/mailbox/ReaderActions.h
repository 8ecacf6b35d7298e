#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QUrl>

namespace solvane {

// What the reader's views do outside the model: opening a clicked link in the user's browser
// (or, for a mail link, the desktop's mail handler).
class ReaderActions : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // The outcome is not reported: a link that cannot be opened leaves the page as it was.
    Q_INVOKABLE static void openLink(const QUrl &url);
};

} // namespace solvane
