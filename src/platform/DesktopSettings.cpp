/*
 * Mirrors two portal settings into cached flags. The constructor subscribes to changes and then
 * reads each value once with a blocking call; later signals go through settingChanged to apply,
 * which updates a flag and emits only when it flips. Both paths share the same static converters,
 * which unwrap nested variants before testing the type.
 */
#include "platform/DesktopSettings.h"

#include "platform/SessionBus.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusReply>

namespace solvane {

namespace {
const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString settingsInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString appearanceSpace = QStringLiteral("org.freedesktop.appearance");
const QString interfaceSpace = QStringLiteral("org.gnome.desktop.interface");
const QString schemeKey = QStringLiteral("color-scheme");
const QString animationsKey = QStringLiteral("enable-animations");

// Read answers a variant inside a variant; peel every layer.
QVariant unwrap(QVariant value)
{
    // At most four layers are peeled; anything nested deeper is returned still wrapped.
    for (int depth = 0; depth < 4; ++depth) {
        if (value.canConvert<QDBusVariant>() && value.userType() == qMetaTypeId<QDBusVariant>())
            value = value.value<QDBusVariant>().variant();
        else if (value.userType() == qMetaTypeId<QDBusArgument>()) {
            // A value still in marshalled form is extracted only if it holds a variant; other
            // content ends the loop and is returned as it is.
            const QDBusArgument argument = value.value<QDBusArgument>();
            if (argument.currentType() != QDBusArgument::VariantType)
                break;
            QDBusVariant inner;
            argument >> inner;
            value = inner.variant();
        } else
            break;
    }
    return value;
}
} // namespace

DesktopSettings::DesktopSettings(QObject *parent) : DesktopSettings(SessionBus::connection(), parent) {}

DesktopSettings::DesktopSettings(QDBusConnection connection, QObject *parent)
    : QObject(parent), bus(std::move(connection))
{
    if (!bus.isConnected())
        return;
    // Subscribing before the reads leaves no gap in which a change could go unnoticed.
    bus.connect(portalService, portalPath, settingsInterface, QStringLiteral("SettingChanged"), this,
                SLOT(settingChanged(QString, QString, QDBusVariant)));
    dark = isDarkScheme(read(appearanceSpace, schemeKey));
    reduce = isReduceMotion(read(interfaceSpace, animationsKey));
}

bool DesktopSettings::isDarkScheme(const QVariant &value)
{
    const QVariant plain = unwrap(value);
    bool ok = false;
    const uint scheme = plain.toUInt(&ok);
    // toUInt also parses text, so the type test is what rejects a string "1".
    return ok && plain.typeId() != QMetaType::QString && scheme == 1;
}

bool DesktopSettings::isReduceMotion(const QVariant &value)
{
    const QVariant plain = unwrap(value);
    // An invalid variant converts to false as well, so without the type test a failed read would
    // count as reduced motion.
    return plain.typeId() == QMetaType::Bool && !plain.toBool();
}

QVariant DesktopSettings::read(const QString &space, const QString &key) const
{
    QDBusMessage call = QDBusMessage::createMethodCall(portalService, portalPath, settingsInterface,
                                                       QStringLiteral("Read"));
    call << space << key;
    // A portal that hangs must not hold up the first frame.
    const QDBusMessage answer = bus.call(call, QDBus::Block, 1000);
    // An error or time-out yields an invalid variant, which both converters turn into false.
    if (answer.type() != QDBusMessage::ReplyMessage || answer.arguments().isEmpty())
        return {};
    return answer.arguments().first();
}

void DesktopSettings::settingChanged(const QString &space, const QString &key, const QDBusVariant &value)
{
    apply(space, key, value.variant());
}

void DesktopSettings::apply(const QString &space, const QString &key, const QVariant &value)
{
    if (space == appearanceSpace && key == schemeKey) {
        const bool next = isDarkScheme(value);
        // Compares the derived flag, not the raw value: a change from 0 to 2 stays light and emits
        // nothing.
        if (next != dark) {
            // Stored before the signal, so that a slot calling prefersDark sees the new value.
            dark = next;
            Q_EMIT prefersDarkChanged();
        }
    } else if (space == interfaceSpace && key == animationsKey) {
        const bool next = isReduceMotion(value);
        if (next != reduce) {
            reduce = next;
            Q_EMIT reduceMotionChanged();
        }
    }
}

} // namespace solvane
