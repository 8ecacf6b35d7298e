#pragma once

#include "model/AppAppearance.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace solvane {

class AppModel;
class Preferences;

// The three-way appearance choice: one segment per case in order, the one equal to the stored
// preference selected. Choosing writes the preference, which applies it at once (the same
// choice again too).
class AppearancePicker : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(AppearancePickerState) // the view of the same name draws it
    Q_PROPERTY(solvane::AppModel *app READ app WRITE setApp NOTIFY changed)
    // [{raw, symbol, label}] in the order system, light, dark.
    Q_PROPERTY(QVariantList segments READ segments CONSTANT)
    Q_PROPERTY(QString selected READ selected NOTIFY changed)

public:
    explicit AppearancePicker(QObject *parent = nullptr);

    AppModel *app() const { return appField; }
    void setApp(AppModel *app);
    void setPreferences(Preferences *preferences);

    static QVariantList segments();
    static QString symbol(AppAppearance appearance);
    static QString label(AppAppearance appearance);
    QString selected() const;
    Q_INVOKABLE void choose(const QString &raw);

Q_SIGNALS:
    void changed();

private:
    QPointer<AppModel> appField;
    QPointer<Preferences> preferences;
    QMetaObject::Connection connection;
};

} // namespace solvane
