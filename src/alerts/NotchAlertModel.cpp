#include "alerts/NotchAlertModel.h"

namespace solvane {

NotchAlertModel::NotchAlertModel(QObject *parent) : QObject(parent)
{
    for (auto changed : {&NotchAlertModel::alertChanged, &NotchAlertModel::expandedChanged,
                         &NotchAlertModel::restingChanged, &NotchAlertModel::geometryChanged})
        connect(this, changed, this, &NotchAlertModel::layoutChanged);
}

NotchLayout NotchAlertModel::layout() const
{
    return NotchLayout::derive(geometryField, expandedField, alertField, restingField);
}

void NotchAlertModel::setSpring(NotchSpring spring)
{
    if (springField == spring)
        return;
    springField = spring;
    Q_EMIT springChanged();
}

void NotchAlertModel::setAlert(const std::optional<MailAlert> &alert, NotchSpring spring)
{
    if (alertField == alert)
        return;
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
    setSpring({});
    restingField = resting;
    Q_EMIT restingChanged();
}

void NotchAlertModel::setGeometry(const NotchGeometry &geometry)
{
    if (geometryField == geometry)
        return;
    geometryField = geometry;
    Q_EMIT geometryChanged();
}

} // namespace solvane
