/*
 * Keeps the user's settings in memory and mirrors them in the user defaults. The constructor
 * registers the fallback table, then fills `values` once, with readers that drop damaged entries
 * from the two map settings. From then on getters answer from `values`, while each setter updates
 * `values`, writes the stored form and only then signals, so a slot sees the new value in both
 * places. The storedForm functions and the read functions are inverses and must change together.
 * Only readClaudeCanChangeMail goes back to the stored settings after loading.
 */
#include "model/Preferences.h"

#include <QVariantMap>

#include <cmath>

namespace solvane {
namespace {

// The settings keys, each equal to its property's name.
constexpr QLatin1String loadRemoteImagesKey("loadRemoteImages");
constexpr QLatin1String addSignatureKey("addSignature");
constexpr QLatin1String smartInboxKey("smartInbox");
constexpr QLatin1String notchAlertsKey("notchAlerts");
constexpr QLatin1String restingNotchKey("restingNotch");
constexpr QLatin1String copyCodesKey("copyCodes");
constexpr QLatin1String claudeCanChangeMailKey("claudeCanChangeMail");
constexpr QLatin1String senderRulesKey("senderRules");
constexpr QLatin1String undoSendKey("undoSend");
constexpr QLatin1String onboardedKey("onboarded");
constexpr QLatin1String appearanceKey("appearance");
constexpr QLatin1String unsubscribedKey("unsubscribed");

// Registered on every creation and never written, so a key the user never changed follows
// this table.
const QHash<QString, QVariant> &registeredDefaults()
{
    // senderRules, appearance and unsubscribed have no entry: when nothing is stored, the map
    // readers give an empty map and the appearance stays at the initial value in Values.
    static const QHash<QString, QVariant> table{
        {loadRemoteImagesKey, false}, {addSignatureKey, true},      {smartInboxKey, true},
        {notchAlertsKey, true},       {copyCodesKey, true},         {claudeCanChangeMailKey, false},
        {undoSendKey, true},          {onboardedKey, false},        {restingNotchKey, true},
    };
    return table;
}

// Accepts a map in either of Qt's two variant forms. A missing value or one of another type gives
// an empty map, so callers need no check of their own.
QVariantMap storedMap(const QVariant &stored)
{
    if (stored.typeId() == QMetaType::QVariantMap)
        return stored.toMap();
    if (stored.typeId() == QMetaType::QVariantHash) {
        QVariantMap map;
        const QVariantHash hash = stored.toHash();
        for (auto it = hash.begin(); it != hash.end(); ++it)
            map.insert(it.key(), it.value());
        return map;
    }
    return {};
}

// Each entry stands alone: one value of the wrong type drops that entry only, so a single
// damaged rule cannot empty the map (which the next assignment would then store for good).
SenderRules readSenderRules(const QVariant &stored)
{
    SenderRules rules;
    const QVariantMap map = storedMap(stored);
    for (auto it = map.begin(); it != map.end(); ++it) {
        if (it.value().typeId() != QMetaType::QString)
            continue;
        QString raw = it.value().toString();
        // Earlier versions had a fifth pile, "other"; its mail is marketing.
        if (raw == u"other")
            raw = rawValue(MailCategory::promotions);
        // A name that matches no category drops its entry too. With {"a": "other", "b": 3, "c":
        // "xyz"} stored, and "xyz" not a category, only "a" survives, as promotions.
        if (const auto category = mailCategoryFromRaw(raw))
            rules.insert(it.key(), *category);
    }
    return rules;
}

std::optional<double> storedNumber(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return value.toDouble();
    default:
        return std::nullopt;
    }
}

Preferences::UnsubscribeDates readUnsubscribed(const QVariant &stored)
{
    Preferences::UnsubscribeDates dates;
    const QVariantMap map = storedMap(stored);
    for (auto it = map.begin(); it != map.end(); ++it) {
        const auto seconds = storedNumber(it.value());
        // Seconds since 1970; NaN, infinities and values past the date range are damage.
        if (!seconds || !std::isfinite(*seconds) || std::fabs(*seconds) > 9.0e15)
            continue;
        // The limit above keeps this in range: 9.0e15 seconds become 9.0e18 milliseconds, just
        // under the 64-bit maximum of about 9.22e18, so the rounding cannot overflow.
        const QDateTime date = QDateTime::fromMSecsSinceEpoch(std::llround(*seconds * 1000.0), Qt::UTC);
        if (date.isValid())
            dates.insert(it.key(), date);
    }
    return dates;
}

// Categories are stored by raw name as strings, the only value type readSenderRules accepts.
QVariantMap storedForm(const SenderRules &rules)
{
    QVariantMap map;
    for (auto it = rules.begin(); it != rules.end(); ++it)
        map.insert(it.key(), rawValue(it.value()));
    return map;
}

// Dates become fractional seconds since 1970: 1700000000250 ms is stored as 1700000000.25. The
// rounding in readUnsubscribed brings back the same millisecond for present-day dates. The time
// zone is not stored; dates load as UTC.
QVariantMap storedForm(const Preferences::UnsubscribeDates &dates)
{
    QVariantMap map;
    for (auto it = dates.begin(); it != dates.end(); ++it)
        map.insert(it.key(), double(it.value().toMSecsSinceEpoch()) / 1000.0);
    return map;
}

} // namespace

Preferences::Preferences(QObject *parent) : QObject(parent)
{
    // Must precede the reads below, so that settings the user never changed take their values from
    // the table. The fields are then filled directly, not through the setters, which would write
    // and signal.
    defaults.registerDefaults(registeredDefaults());
    values.loadRemoteImages = defaults.boolValue(loadRemoteImagesKey);
    values.addSignature = defaults.boolValue(addSignatureKey);
    values.smartInbox = defaults.boolValue(smartInboxKey);
    values.notchAlerts = defaults.boolValue(notchAlertsKey);
    values.restingNotch = defaults.boolValue(restingNotchKey);
    values.copyCodes = defaults.boolValue(copyCodesKey);
    values.claudeCanChangeMail = defaults.boolValue(claudeCanChangeMailKey);
    // The migrated form is kept in memory only; it is stored with the next assignment.
    values.senderRules = readSenderRules(defaults.value(senderRulesKey));
    values.undoSend = defaults.boolValue(undoSendKey);
    values.onboarded = defaults.boolValue(onboardedKey);
    const QVariant appearance = defaults.value(appearanceKey);
    // A value that is not a string leaves the initial system choice; a string that names no
    // appearance falls back to the same.
    if (appearance.typeId() == QMetaType::QString)
        values.appearance = appAppearanceFromRaw(appearance.toString()).value_or(AppAppearance::system);
    values.unsubscribed = readUnsubscribed(defaults.value(unsubscribedKey));
}

Preferences::~Preferences() = default;

// Shared path of the boolean setters. `field` is a reference into `values`, so the comparison has
// to be made before it is overwritten. The write happens even without a change: assigning true to
// a setting that is true only through the table still hands it to the defaults.
void Preferences::assign(bool &field, bool value, QLatin1String key, void (Preferences::*changed)())
{
    const bool differs = field != value;
    field = value;
    defaults.setValue(key, value);
    if (differs)
        Q_EMIT(this->*changed)();
}

// This and the other boolean setters differ only in the field, key and signal they pass. All three
// must belong to one setting; the compiler would not notice a mix-up.
void Preferences::setLoadRemoteImages(bool value)
{
    assign(values.loadRemoteImages, value, loadRemoteImagesKey, &Preferences::loadRemoteImagesChanged);
}

void Preferences::setAddSignature(bool value)
{
    assign(values.addSignature, value, addSignatureKey, &Preferences::addSignatureChanged);
}

void Preferences::setSmartInbox(bool value)
{
    assign(values.smartInbox, value, smartInboxKey, &Preferences::smartInboxChanged);
}

void Preferences::setNotchAlerts(bool value)
{
    assign(values.notchAlerts, value, notchAlertsKey, &Preferences::notchAlertsChanged);
}

void Preferences::setRestingNotch(bool value)
{
    assign(values.restingNotch, value, restingNotchKey, &Preferences::restingNotchChanged);
}

void Preferences::setCopyCodes(bool value)
{
    assign(values.copyCodes, value, copyCodesKey, &Preferences::copyCodesChanged);
}

// The value written here is what readClaudeCanChangeMail later looks up under the same key.
void Preferences::setClaudeCanChangeMail(bool value)
{
    assign(values.claudeCanChangeMail, value, claudeCanChangeMailKey, &Preferences::claudeCanChangeMailChanged);
}

void Preferences::setUndoSend(bool value)
{
    assign(values.undoSend, value, undoSendKey, &Preferences::undoSendChanged);
}

void Preferences::setOnboarded(bool value)
{
    assign(values.onboarded, value, onboardedKey, &Preferences::onboardedChanged);
}

// Replaces the whole map, so callers pass every rule they want to keep. Entries dropped while
// loading disappear from the stored map with this write.
void Preferences::setSenderRules(const SenderRules &value)
{
    const bool differs = values.senderRules != value;
    values.senderRules = value;
    defaults.setValue(senderRulesKey, storedForm(values.senderRules));
    if (differs)
        Q_EMIT senderRulesChanged();
}

void Preferences::setAppearance(AppAppearance value)
{
    const bool differs = values.appearance != value;
    values.appearance = value;
    defaults.setValue(appearanceKey, rawValue(values.appearance));
    if (differs)
        Q_EMIT appearanceChanged();
    // Runs outside the check: a real change emits appearanceChanged and then appearanceApplied,
    // while assigning the current choice again emits only the latter.
    applyAppearance();
}

// Replaces the whole map as well: to add one date, pass a copy of the current map with that date
// inserted.
void Preferences::setUnsubscribed(const UnsubscribeDates &value)
{
    const bool differs = values.unsubscribed != value;
    values.unsubscribed = value;
    defaults.setValue(unsubscribedKey, storedForm(values.unsubscribed));
    if (differs)
        Q_EMIT unsubscribedChanged();
}

// The constructor emits nothing, so a loaded choice reaches a connected slot only once this is
// called.
void Preferences::applyAppearance()
{
    Q_EMIT appearanceApplied(values.appearance);
}

bool Preferences::readClaudeCanChangeMail()
{
    // The sync has to come first, so that the read below sees a change another process has stored.
    // If the key was never stored, the registered false applies.
    defaults.sync();
    return defaults.boolValue(claudeCanChangeMailKey);
}

} // namespace solvane
