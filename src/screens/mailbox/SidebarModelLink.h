#pragma once

#include <QList>
#include <QMetaObject>
#include <QObject>

#include <functional>

namespace solvane {

class AppModel;
class MailStore;
class Preferences;

// The tie of a sidebar or subscriptions view state to the model it follows: the signals of
// the model, its store and its preferences that it reads, all re-made when the model changes.
class SidebarModelLink
{
public:
    struct Signals {
        QList<void (MailStore::*)()> store;
        QList<void (AppModel::*)()> model;
        QList<void (Preferences::*)()> preferences;
    };

    SidebarModelLink() = default;
    SidebarModelLink(const SidebarModelLink &) = delete;
    SidebarModelLink &operator=(const SidebarModelLink &) = delete;
    ~SidebarModelLink() { drop(); }

    // Drops the old connections and, for a model, runs `redo` in `context` on every one of
    // the signals.
    void follow(AppModel *model, QObject *context, const std::function<void()> &redo,
                const Signals &sources);

private:
    void drop();
    QList<QMetaObject::Connection> connections;
};

} // namespace solvane
