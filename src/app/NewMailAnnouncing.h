#pragma once

#include "model/MessageSummary.h"

#include <QList>
#include <QObject>

#include <functional>

namespace solvane {

class AppModel;

// What the launch needs of the new-mail announcer, which lives in the alerts module above the
// shell: the shell builds it through a factory that module installs, hands it the two
// window functions and routes the store's new mail to it. Without a factory the program runs
// with no alerts.
class NewMailAnnouncing : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    // Raises the main window while the window controller exists; does nothing afterwards.
    std::function<void()> present;

    virtual void announce(const QList<MessageSummary> &messages, bool force) = 0;
    virtual void previewNotch() = 0;

    // The announcer made for the model; isWindowFocused answers true only while the program is
    // active and its main window exists and has the focus.
    using Factory = std::function<NewMailAnnouncing *(AppModel *model, std::function<bool()> isWindowFocused)>;
};

} // namespace solvane
