/*
 * Holds the state the notch view draws from and turns it into values the view can bind to. Each
 * setter drops an equal value, stores a new one and only then emits, so a handler that reads back
 * finds the new state. Changes of alert, expansion, resting flag or geometry also raise
 * layoutChanged, and the layout is derived afresh at each read instead of being stored. Setters
 * that take a spring publish it before the value, so whoever reacts to the change already reads
 * the matching animation.
 */
#include "alerts/NotchAlertModel.h"

#include "alerts/NotchCardText.h"
#include "alerts/NotchSpringCurve.h"

namespace solvane {

NotchAlertModel::NotchAlertModel(QObject *parent) : QObject(parent)
{
    // Hovering and the spring are left out because NotchLayout::derive() takes neither. A new
    // input of derive() needs its signal in this list, or the size bindings go stale.
    for (auto changed : {&NotchAlertModel::alertChanged, &NotchAlertModel::expandedChanged,
                         &NotchAlertModel::restingChanged, &NotchAlertModel::geometryChanged})
        connect(this, changed, this, &NotchAlertModel::layoutChanged);
}

NotchLayout NotchAlertModel::layout() const
{
    return NotchLayout::derive(geometryField, expandedField, alertField, restingField);
}

QEasingCurve NotchAlertModel::springEasing() const
{
    return NotchSpringCurve::easing(springField);
}

int NotchAlertModel::springDuration() const
{
    return NotchSpringCurve::duration(springField);
}

// The card's texts, each empty (or false) while no alert is on show.
template<typename T, typename F>
static T fromAlert(const std::optional<MailAlert> &alert, F read)
{
    return alert ? T(read(*alert)) : T();
}

QString NotchAlertModel::alertID() const { return fromAlert<QString>(alertField, [](auto &a) { return a.id; }); }
QString NotchAlertModel::sender() const { return fromAlert<QString>(alertField, [](auto &a) { return a.sender; }); }
QString NotchAlertModel::initials() const { return fromAlert<QString>(alertField, [](auto &a) { return a.initials; }); }
QString NotchAlertModel::inboxLine() const { return fromAlert<QString>(alertField, NotchCardText::inboxLine); }
QString NotchAlertModel::subject() const { return fromAlert<QString>(alertField, [](auto &a) { return a.subject; }); }
QString NotchAlertModel::snippet() const { return fromAlert<QString>(alertField, [](auto &a) { return a.snippet; }); }
bool NotchAlertModel::hasCode() const { return fromAlert<bool>(alertField, [](auto &a) { return a.code.has_value(); }); }
// value_or folds a missing code into the same empty string as a missing alert.
QString NotchAlertModel::rawCode() const { return fromAlert<QString>(alertField, [](auto &a) { return a.code.value_or(QString()); }); }
QString NotchAlertModel::displayedCode() const { return fromAlert<QString>(alertField, NotchCardText::code); }
QString NotchAlertModel::copyTitle() const { return fromAlert<QString>(alertField, NotchCardText::copyTitle); }
QString NotchAlertModel::copySymbol() const { return fromAlert<QString>(alertField, NotchCardText::copySymbol); }
bool NotchAlertModel::copyProminent() const { return fromAlert<bool>(alertField, NotchCardText::copyProminent); }
bool NotchAlertModel::canArchive() const { return fromAlert<bool>(alertField, [](auto &a) { return a.canArchive; }); }
QString NotchAlertModel::provider() const { return fromAlert<QString>(alertField, [](auto &a) { return a.provider; }); }
bool NotchAlertModel::showsProviderBadge() const { return fromAlert<bool>(alertField, NotchCardText::showsProviderBadge); }
QString NotchAlertModel::providerName() const { return fromAlert<QString>(alertField, NotchCardText::providerName); }

void NotchAlertModel::setSpring(NotchSpring spring)
{
    if (springField == spring)
        return;
    springField = spring;
    Q_EMIT springChanged();
}

void NotchAlertModel::setAlert(const std::optional<MailAlert> &alert, NotchSpring spring)
{
    // Returning before setSpring() matters: a repeated alert must not replace the spring of the
    // last real change.
    if (alertField == alert)
        return;
    // springChanged goes out while the old alert is still stored; alertChanged follows once both
    // are new.
    setSpring(spring);
    alertField = alert;
    Q_EMIT alertChanged();
}

void NotchAlertModel::setExpanded(bool expanded, NotchSpring spring)
{
    if (expandedField == expanded)
        return;
    setSpring(spring);
    expandedField = expanded;
    Q_EMIT expandedChanged();
}

void NotchAlertModel::setHovering(bool hovering)
{
    if (hoveringField == hovering)
        return;
    hoveringField = hovering;
    Q_EMIT hoveringChanged();
}

void NotchAlertModel::setResting(bool resting)
{
    if (restingField == resting)
        return;
    // A default NotchSpring has response 0, so the resting notch comes and goes without animation
    // instead of inheriting the spring of an earlier collapse.
    setSpring({});
    restingField = resting;
    Q_EMIT restingChanged();
}

// Leaves the spring as the last other change set it.
void NotchAlertModel::setGeometry(const NotchGeometry &geometry)
{
    if (geometryField == geometry)
        return;
    geometryField = geometry;
    Q_EMIT geometryChanged();
}

} // namespace solvane
