#pragma once

#include "alerts/MailAlert.h"
#include "alerts/NotchGeometry.h"
#include "alerts/NotchLayout.h"

#include <QEasingCurve>
#include <QObject>

#include <optional>

namespace solvane {

// A spring as the card's changes are animated: response in seconds and damping fraction. A
// response of 0 is a change without animation.
struct NotchSpring {
    double response = 0;
    double damping = 1;
    bool operator==(const NotchSpring &) const = default;
};

// What the notch view draws: the alert on show, whether the card is open, the pointer over the
// notch, the resting notch, and the screen's geometry. Writing an equal value notifies nobody.
// Each change carries the spring it is animated with, read by the view as it redraws.
class NotchAlertModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool expanded READ expanded NOTIFY expandedChanged)
    Q_PROPERTY(bool hovering READ hovering WRITE setHovering NOTIFY hoveringChanged)
    Q_PROPERTY(bool resting READ resting NOTIFY restingChanged)
    Q_PROPERTY(bool hasAlert READ hasAlert NOTIFY alertChanged)
    Q_PROPERTY(double springResponse READ springResponse NOTIFY springChanged)
    Q_PROPERTY(double springDamping READ springDamping NOTIFY springChanged)
    // The last change's spring as the view animates it.
    Q_PROPERTY(QEasingCurve springEasing READ springEasing NOTIFY springChanged)
    Q_PROPERTY(int springDuration READ springDuration NOTIFY springChanged)
    // The sizes the view draws (see NotchLayout).
    Q_PROPERTY(double frameWidth READ frameWidth NOTIFY layoutChanged)
    Q_PROPERTY(double frameHeight READ frameHeight NOTIFY layoutChanged)
    Q_PROPERTY(double ear READ ear NOTIFY layoutChanged)
    Q_PROPERTY(double bottomRadius READ bottomRadius NOTIFY layoutChanged)
    Q_PROPERTY(double notchHeight READ notchHeight NOTIFY layoutChanged)
    Q_PROPERTY(bool showsCard READ showsCard NOTIFY layoutChanged)
    Q_PROPERTY(bool restingFlag READ restingFlag NOTIFY layoutChanged)
    // The alert's texts for the card; empty without an alert.
    Q_PROPERTY(QString alertID READ alertID NOTIFY alertChanged)
    Q_PROPERTY(QString sender READ sender NOTIFY alertChanged)
    Q_PROPERTY(QString initials READ initials NOTIFY alertChanged)
    Q_PROPERTY(QString inboxLine READ inboxLine NOTIFY alertChanged)
    Q_PROPERTY(QString subject READ subject NOTIFY alertChanged)
    Q_PROPERTY(QString snippet READ snippet NOTIFY alertChanged)
    Q_PROPERTY(bool hasCode READ hasCode NOTIFY alertChanged)
    Q_PROPERTY(QString rawCode READ rawCode NOTIFY alertChanged)
    Q_PROPERTY(QString displayCode READ displayedCode NOTIFY alertChanged)
    Q_PROPERTY(QString copyTitle READ copyTitle NOTIFY alertChanged)
    Q_PROPERTY(QString copySymbol READ copySymbol NOTIFY alertChanged)
    Q_PROPERTY(bool copyProminent READ copyProminent NOTIFY alertChanged)
    Q_PROPERTY(bool canArchive READ canArchive NOTIFY alertChanged)
    Q_PROPERTY(QString provider READ provider NOTIFY alertChanged)
    Q_PROPERTY(bool showsProviderBadge READ showsProviderBadge NOTIFY alertChanged)
    Q_PROPERTY(QString providerName READ providerName NOTIFY alertChanged)

public:
    explicit NotchAlertModel(QObject *parent = nullptr);

    const std::optional<MailAlert> &alert() const { return alertField; }
    bool hasAlert() const { return alertField.has_value(); }
    bool expanded() const { return expandedField; }
    bool hovering() const { return hoveringField; }
    bool resting() const { return restingField; }
    const NotchGeometry &geometry() const { return geometryField; }
    NotchLayout layout() const;
    NotchSpring spring() const { return springField; }
    double springResponse() const { return springField.response; }
    double springDamping() const { return springField.damping; }
    QEasingCurve springEasing() const;
    int springDuration() const;

    double frameWidth() const { return layout().frameWidth(); }
    double frameHeight() const { return layout().frameHeight(); }
    double ear() const { return layout().ear; }
    double bottomRadius() const { return layout().bottomRadius; }
    double notchHeight() const { return geometryField.notchHeight; }
    bool showsCard() const { return layout().card; }
    bool restingFlag() const { return layout().resting; }
    QString alertID() const;
    QString sender() const;
    QString initials() const;
    QString inboxLine() const;
    QString subject() const;
    QString snippet() const;
    bool hasCode() const;
    QString rawCode() const;
    QString displayedCode() const;
    QString copyTitle() const;
    QString copySymbol() const;
    bool copyProminent() const;
    bool canArchive() const;
    QString provider() const;
    bool showsProviderBadge() const;
    QString providerName() const;

    void setAlert(const std::optional<MailAlert> &alert, NotchSpring spring = {});
    void setExpanded(bool expanded, NotchSpring spring = {});
    void setHovering(bool hovering);
    void setResting(bool resting);
    void setGeometry(const NotchGeometry &geometry);

Q_SIGNALS:
    void alertChanged();
    void expandedChanged();
    void hoveringChanged();
    void restingChanged();
    void geometryChanged();
    void springChanged();
    // Any input of the layout changed.
    void layoutChanged();

private:
    void setSpring(NotchSpring spring);

    std::optional<MailAlert> alertField;
    bool expandedField = false;
    bool hoveringField = false;
    bool restingField = false;
    NotchGeometry geometryField;
    NotchSpring springField;
};

} // namespace solvane
