#pragma once

#include "app/AppModel.h"

#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QVariantList>

namespace solvane {

// The empty reader's state and texts for its view. The state follows the page, the unread
// counts and the folder lists as they change.
class EmptyReaderState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(solvane::AppModel *appModel READ appModel WRITE setAppModel NOTIFY changed)
    Q_PROPERTY(bool caughtUp READ caughtUp NOTIFY changed)
    Q_PROPERTY(bool showsSiblingLink READ showsSiblingLink NOTIFY changed)
    Q_PROPERTY(QString caughtUpText READ caughtUpText CONSTANT)
    Q_PROPERTY(QString siblingLinkText READ siblingLinkText CONSTANT)
    Q_PROPERTY(QString nothingOpenText READ nothingOpenText CONSTANT)
    Q_PROPERTY(QVariantList keyHints READ keyHints CONSTANT)

public:
    using QObject::QObject;

    AppModel *appModel() const { return model; }
    void setAppModel(AppModel *model);

    // Counts every account, whatever scope the list shows.
    bool caughtUp() const;
    // Caught up and the sibling app not installed. The app is looked up at every reading, so
    // installing or removing it shows at the next change the view is told of.
    bool showsSiblingLink() const;
    static bool siblingInstalled();

    static QString caughtUpText();
    static QString siblingLinkText();
    static QString nothingOpenText();
    static QVariantList keyHints();

Q_SIGNALS:
    void changed();

private:
    QPointer<AppModel> model;
};

} // namespace solvane
