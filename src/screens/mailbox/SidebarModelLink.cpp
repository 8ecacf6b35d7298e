/*
 * Connects one callback to chosen signals of a model, its store and its preferences, and remembers
 * the connections so that the next follow, or destruction, can undo exactly those.
 */
#include "screens/mailbox/SidebarModelLink.h"

#include "app/AppModel.h"

namespace solvane {

void SidebarModelLink::follow(AppModel *model, QObject *context, const std::function<void()> &redo,
                              const Signals &sources)
{
    // Comes before the null check, so following no model still ends the old ties.
    drop();
    if (!model)
        return;
    for (auto signal : sources.store)
        connections << QObject::connect(model->store(), signal, context, redo);
    for (auto signal : sources.model)
        connections << QObject::connect(model, signal, context, redo);
    for (auto signal : sources.preferences)
        connections << QObject::connect(model->preferences(), signal, context, redo);
}

void SidebarModelLink::drop()
{
    for (const auto &c : connections)
        QObject::disconnect(c);
    connections.clear();
}

} // namespace solvane
