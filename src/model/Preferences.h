#pragma once

#include "model/AppAppearance.h"
#include "model/MailCategory.h"
#include "platform/UserDefaults.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QString>

namespace solvane {

// The user's settings: one observable property per setting, each mirrored in the user
// defaults under a key equal to its name. Everything is read once, at creation; every
// assignment is written back at once (an unchanged value too) and notifies only when the value
// really changed. One instance per process, on the main thread.
class Preferences : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool loadRemoteImages READ loadRemoteImages WRITE setLoadRemoteImages NOTIFY loadRemoteImagesChanged)
    Q_PROPERTY(bool addSignature READ addSignature WRITE setAddSignature NOTIFY addSignatureChanged)
    Q_PROPERTY(bool smartInbox READ smartInbox WRITE setSmartInbox NOTIFY smartInboxChanged)
    Q_PROPERTY(bool notchAlerts READ notchAlerts WRITE setNotchAlerts NOTIFY notchAlertsChanged)
    Q_PROPERTY(bool restingNotch READ restingNotch WRITE setRestingNotch NOTIFY restingNotchChanged)
    Q_PROPERTY(bool copyCodes READ copyCodes WRITE setCopyCodes NOTIFY copyCodesChanged)
    Q_PROPERTY(bool claudeCanChangeMail READ claudeCanChangeMail WRITE setClaudeCanChangeMail NOTIFY claudeCanChangeMailChanged)
    Q_PROPERTY(solvane::SenderRules senderRules READ senderRules WRITE setSenderRules NOTIFY senderRulesChanged)
    Q_PROPERTY(bool undoSend READ undoSend WRITE setUndoSend NOTIFY undoSendChanged)
    Q_PROPERTY(bool onboarded READ onboarded WRITE setOnboarded NOTIFY onboardedChanged)
    Q_PROPERTY(solvane::AppAppearance appearance READ appearance WRITE setAppearance NOTIFY appearanceChanged)
    Q_PROPERTY(solvane::Preferences::UnsubscribeDates unsubscribed READ unsubscribed WRITE setUnsubscribed NOTIFY unsubscribedChanged)

public:
    // Subscription key (the lower-case sender address) → when the user left the list.
    using UnsubscribeDates = QHash<QString, QDateTime>;

    // Registers the defaults and loads every setting; writes nothing and applies nothing.
    explicit Preferences(QObject *parent = nullptr);
    ~Preferences() override;

    bool loadRemoteImages() const { return values.loadRemoteImages; }
    bool addSignature() const { return values.addSignature; }
    bool smartInbox() const { return values.smartInbox; }
    bool notchAlerts() const { return values.notchAlerts; }
    bool restingNotch() const { return values.restingNotch; }
    bool copyCodes() const { return values.copyCodes; }
    bool claudeCanChangeMail() const { return values.claudeCanChangeMail; }
    const SenderRules &senderRules() const { return values.senderRules; }
    bool undoSend() const { return values.undoSend; }
    bool onboarded() const { return values.onboarded; }
    AppAppearance appearance() const { return values.appearance; }
    const UnsubscribeDates &unsubscribed() const { return values.unsubscribed; }

    void setLoadRemoteImages(bool value);
    void setAddSignature(bool value);
    void setSmartInbox(bool value);
    void setNotchAlerts(bool value);
    void setRestingNotch(bool value);
    void setCopyCodes(bool value);
    void setClaudeCanChangeMail(bool value);
    void setSenderRules(const SenderRules &value);
    void setUndoSend(bool value);
    void setOnboarded(bool value);
    // Applies the appearance after the write, also when it did not change.
    void setAppearance(AppAppearance value);
    void setUnsubscribed(const UnsubscribeDates &value);

    // Hands the appearance choice to the application shell, which owns the palettes.
    void applyAppearance();

    // The permission to change mail as stored right now, re-read from the settings file: the
    // windowed application may grant or withdraw it while a server process runs, and either
    // change must count from the next changing call on. The loaded property is left alone.
    bool readClaudeCanChangeMail();

Q_SIGNALS:
    void loadRemoteImagesChanged();
    void addSignatureChanged();
    void smartInboxChanged();
    void notchAlertsChanged();
    void restingNotchChanged();
    void copyCodesChanged();
    void claudeCanChangeMailChanged();
    void senderRulesChanged();
    void undoSendChanged();
    void onboardedChanged();
    void appearanceChanged();
    void unsubscribedChanged();
    // applyAppearance was called: the shell switches its palette to this choice.
    void appearanceApplied(solvane::AppAppearance appearance);

private:
    void assign(bool &field, bool value, QLatin1String key, void (Preferences::*changed)());

    struct Values {
        bool loadRemoteImages = false;
        bool addSignature = true;
        bool smartInbox = true;
        bool notchAlerts = true;
        bool restingNotch = true;
        bool copyCodes = true;
        bool claudeCanChangeMail = false;
        SenderRules senderRules;
        bool undoSend = true;
        bool onboarded = false;
        AppAppearance appearance = AppAppearance::system;
        UnsubscribeDates unsubscribed;
    };

    UserDefaults defaults;
    Values values;
};

} // namespace solvane
