#pragma once

#include "app/AppModel.h"

#include <QObject>
#include <QQmlEngine>
#include <QVariantList>

namespace solvane {


// The empty reader's texts and state for its view.
class EmptyReaderState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString caughtUpText READ caughtUpText CONSTANT)
    Q_PROPERTY(QString siblingLinkText READ siblingLinkText CONSTANT)
    Q_PROPERTY(QString nothingOpenText READ nothingOpenText CONSTANT)
    Q_PROPERTY(QVariantList keyHints READ keyHints CONSTANT)

public:
    using QObject::QObject;

    // Counts every account, whatever scope the list shows.
    Q_INVOKABLE static bool caughtUp(solvane::AppModel *model);
    // Looked up every time: installing or removing the app shows at the next evaluation.
    Q_INVOKABLE static bool siblingInstalled();

    static QString caughtUpText();
    static QString siblingLinkText();
    static QString nothingOpenText();
    static QVariantList keyHints();
};

} // namespace solvane
