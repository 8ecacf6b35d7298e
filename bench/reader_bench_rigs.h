#pragma once

#include "app/AppModel.h"
#include "model/MessageSummary.h"
#include "model/Preferences.h"
#include "platform/web/MessageDocuments.h"
#include "store/MailStore.h"

#include <QList>
#include <QPointer>
#include <QQuickItem>
#include <QQuickView>
#include <QQuickWebEngineProfile>
#include <QSize>
#include <QTemporaryDir>
#include <QWebEngineLoadingInfo>

#include <memory>

namespace solvane::readerbench {

// The program's reader pane on a store of 50 unread messages. Opening one puts its body in the
// store's parsed cache first (`prepare`), so the timed part is what a user's click sets off:
// the selection, marking read, the cache fill, the document and the web view's load.
class ReaderRig
{
public:
    explicit ReaderRig(bool large, QPoint position);

    void prepare(int i);
    bool open(int i);
    // The size of the reader's web view, so the bare view can be given the same.
    QSize webSize() const;

private:
    QQuickItem *currentWeb(const QString &key) const;

    bool large = false;
    QTemporaryDir home;
    std::unique_ptr<Preferences> preferences;
    std::unique_ptr<MailStore> store;
    std::unique_ptr<AppModel> model;
    QQuickView view;
    QList<MessageSummary> messages;
    mutable QPointer<QQuickItem> web;
};

// The last page a view reported loaded.
class LoadWatch : public QObject
{
    Q_OBJECT

public:
    QUrl loaded;

public Q_SLOTS:
    void record(const QWebEngineLoadingInfo &info)
    {
        if (info.status() == QWebEngineLoadingInfo::LoadSucceededStatus)
            loaded = info.url();
    }
};

// What a fair bare view does: one web view kept alive for every document, on an off-the-record
// profile of its own set up as the reader's is, with the reader's page settings, each document
// served from memory by a scheme handler of its own. No guard, no QML of the program.
class BareRig
{
public:
    BareRig(bool large, QSize webSize, QPoint position);

    void prepare(int i);
    bool open();

private:
    bool large = false;
    LoadWatch watch;
    MessageDocuments documents;
    QQuickWebEngineProfile profile;
    QQuickView view;
    QQuickItem *web = nullptr;
    QString next;
    QUrl last;
};

} // namespace solvane::readerbench
