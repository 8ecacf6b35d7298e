#pragma once

#include "screens/setup/SetupViewState.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace solvane {

class MailStore;

// The last onboarding screen's words about the inboxes that are in: the heading's line, the
// accounts row's label and the marks it shows.
class ReadyScreen : public SetupViewState
{
    Q_OBJECT
    QML_NAMED_ELEMENT(ReadyScreenState) // the view of the same name draws it
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY changed)
    Q_PROPERTY(QString accountsLabel READ accountsLabel NOTIFY changed)
    Q_PROPERTY(QStringList markProviders READ markProviders NOTIFY changed)
    Q_PROPERTY(bool showsAccountsRow READ showsAccountsRow NOTIFY changed)

public:
    explicit ReadyScreen(QObject *parent = nullptr);

    QString subtitle() const;
    QString accountsLabel() const;
    // The provider ids of the first six accounts, in stored order.
    QStringList markProviders() const;
    bool showsAccountsRow() const;

    static constexpr int maxMarks = 6;

Q_SIGNALS:
    void changed();

private:
    void accountsUpdated(bool replaced) override;
};

} // namespace solvane
