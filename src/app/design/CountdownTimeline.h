#pragma once

#include <QDateTime>
#include <QObject>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace solvane {

// How much of a countdown is left, recomputed from the clock at every tick (at most 30 times
// a second), so a ring drawn late or made anew still shows the right amount. Stops ticking
// while rendering is set or once the countdown is over.
class CountdownTimeline : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QDateTime start READ start WRITE setStart NOTIFY rangeChanged)
    Q_PROPERTY(QDateTime end READ end WRITE setEnd NOTIFY rangeChanged)
    Q_PROPERTY(bool rendering READ rendering WRITE setRendering NOTIFY renderingChanged)
    Q_PROPERTY(double fraction READ fraction NOTIFY fractionChanged)

public:
    using Clock = std::function<QDateTime()>;

    explicit CountdownTimeline(QObject *parent = nullptr);

    // The remaining fraction at a moment: (end − now) ÷ max(end − start, 0.01 s), within 0…1.
    static double remainingFraction(const QDateTime &start, const QDateTime &end, const QDateTime &now);
    // Tests fix the time every new timeline reads.
    static void setClock(Clock clock);

    QDateTime start() const { return startField; }
    void setStart(const QDateTime &value);
    QDateTime end() const { return endField; }
    void setEnd(const QDateTime &value);
    bool rendering() const { return renderingField; }
    void setRendering(bool value);
    double fraction() const { return fractionField; }

    // One tick of the timeline: reads the clock.
    void tick();
    bool isTicking() const { return timer.isActive(); }

Q_SIGNALS:
    void rangeChanged();
    void renderingChanged();
    void fractionChanged();

private:
    void restart();

    QDateTime startField;
    QDateTime endField;
    bool renderingField = false;
    double fractionField = 0;
    QTimer timer;
};

} // namespace solvane
