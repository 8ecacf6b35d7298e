#pragma once

#include "screens/mailbox/SidebarModelLink.h"
#include "app/Clock.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <memory>

namespace solvane {

class AppModel;

// The status line at the foot of the sidebar and the line under it. The text is worked out
// for the start of the current minute and again at every minute boundary, on a single-shot
// timer of the model's clock, and at once whenever what it reads changes.
class SidebarFooterStatus : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(solvane::AppModel *model READ model WRITE setModel NOTIFY modelChanged)
    Q_PROPERTY(QString text READ text NOTIFY changed)
    Q_PROPERTY(bool danger READ danger NOTIFY changed)
    Q_PROPERTY(double lineValue READ lineValue NOTIFY changed)

public:
    // What the footer reads of the store and model.
    struct Inputs {
        int accounts = 0;
        int syncing = 0;
        int problems = 0;
        int unread = 0;        // of the scope (the Important pile with the smart inbox on)
        QDateTime lastRefresh; // invalid: never refreshed
        int messages = 0;      // the scope's inbox (or Important pile)
        int seen = 0;          // of those, read
        bool operator==(const Inputs &) const = default;
    };

    static QString statusText(const Inputs &in, const QDateTime &now);
    static double lineValue(const Inputs &in);
    // The start of the minute the instant falls in, and the wait until the next one.
    static QDateTime minuteStart(const QDateTime &instant);
    static std::chrono::milliseconds untilNextMinute(const QDateTime &instant);

    explicit SidebarFooterStatus(QObject *parent = nullptr);
    ~SidebarFooterStatus() override;

    AppModel *model() const { return appModel; }
    void setModel(AppModel *model);
    // Tests turn time by hand; by default the model's clock.
    void setClock(std::shared_ptr<Clock> clock);

    QString text() const { return shownText; }
    // Any recorded problem colours the line, whatever it says.
    bool danger() const { return in.problems > 0; }
    double lineValue() const { return lineValue(in); }
    const Inputs &inputs() const { return in; }

    Q_INVOKABLE void update();

Q_SIGNALS:
    void changed();
    void modelChanged();

private:
    void arm();
    std::shared_ptr<Clock> currentClock() const;
    Inputs read() const;

    QPointer<AppModel> appModel;
    std::shared_ptr<Clock> clock;
    std::shared_ptr<Clock::Timer> minuteTimer;
    Inputs in;
    QString shownText;
    SidebarModelLink link;
};

} // namespace solvane
