/*
 * Translates between the stored appearance and the raw strings a QML view works with. The view
 * draws segments(), marks the one equal to selected() and hands a pick to choose(). The picker
 * keeps no copy of the choice: the preference's own change signal is passed on as changed, which
 * makes the view read again.
 */
#include "screens/setup/AppearancePicker.h"

#include "app/AppModel.h"
#include "model/Preferences.h"

namespace solvane {

AppearancePicker::AppearancePicker(QObject *parent) : QObject(parent) {}

void AppearancePicker::setApp(AppModel *value)
{
    // Set before setPreferences, which emits changed: that signal also announces app, so a reader
    // must already find the new value.
    appField = value;
    setPreferences(value ? value->preferences() : nullptr);
}

void AppearancePicker::setPreferences(Preferences *value)
{
    // Without this a replaced Preferences object would go on signalling this picker. On the first
    // call the connection is empty and nothing happens.
    disconnect(connection);
    preferences = value;
    if (value)
        connection = connect(value, &Preferences::appearanceChanged, this, &AppearancePicker::changed);
    Q_EMIT changed();
}

QString AppearancePicker::symbol(AppAppearance appearance)
{
    switch (appearance) {
    case AppAppearance::system: return QStringLiteral("display-brightness-symbolic");
    case AppAppearance::light: return QStringLiteral("weather-clear-symbolic");
    case AppAppearance::dark: return QStringLiteral("weather-clear-night-symbolic");
    }
    return {};
}

QString AppearancePicker::label(AppAppearance appearance)
{
    switch (appearance) {
    case AppAppearance::system: return QStringLiteral("Auto");
    case AppAppearance::light: return QStringLiteral("Light");
    case AppAppearance::dark: return QStringLiteral("Dark");
    }
    return {};
}

QVariantList AppearancePicker::segments()
{
    QVariantList list;
    for (AppAppearance appearance : allAppAppearances())
        list << QVariantMap{{QStringLiteral("raw"), rawValue(appearance)},
                            {QStringLiteral("symbol"), symbol(appearance)},
                            {QStringLiteral("label"), label(appearance)}};
    return list;
}

QString AppearancePicker::selected() const
{
    return preferences ? rawValue(preferences->appearance()) : QString();
}

void AppearancePicker::choose(const QString &raw)
{
    // An unknown raw string gives no value here, and the preference stays as it is.
    const std::optional<AppAppearance> appearance = appAppearanceFromRaw(raw);
    if (preferences && appearance)
        preferences->setAppearance(*appearance);
}

} // namespace solvane
