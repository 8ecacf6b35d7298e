/*
 * Holds the onboarding texts as plain members that QML reads through constant properties of a
 * singleton. Nothing here is computed later: the members get their values when the object is
 * constructed, and the switch rows are built then too, by the private helper row(). Since the
 * properties are constant and have no change signal, a member changed after construction would not
 * reach bindings that have already read it.
 */
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace solvane {

// The fixed words of the welcome, privacy and ready screens and of the route card.
class OnboardingTexts : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString welcomeTitle MEMBER welcomeTitle CONSTANT)
    Q_PROPERTY(QString welcomeLine MEMBER welcomeLine CONSTANT)
    Q_PROPERTY(QString welcomeButton MEMBER welcomeButton CONSTANT)
    Q_PROPERTY(QString privacyTitle MEMBER privacyTitle CONSTANT)
    Q_PROPERTY(QString privacyLine MEMBER privacyLine CONSTANT)
    Q_PROPERTY(QString privacyButton MEMBER privacyButton CONSTANT)
    Q_PROPERTY(QString routeCaption MEMBER routeCaption CONSTANT)
    Q_PROPERTY(QString routeComputer MEMBER routeComputer CONSTANT)
    Q_PROPERTY(QString routeServer MEMBER routeServer CONSTANT)
    Q_PROPERTY(QString routeNoServer MEMBER routeNoServer CONSTANT)
    Q_PROPERTY(QString routeNote MEMBER routeNote CONSTANT)
    Q_PROPERTY(QStringList routeServices MEMBER routeServices CONSTANT)
    Q_PROPERTY(QString readyTitle MEMBER readyTitle CONSTANT)
    Q_PROPERTY(QString readyConnected MEMBER readyConnected CONSTANT)
    Q_PROPERTY(QString readyAddAnother MEMBER readyAddAnother CONSTANT)
    Q_PROPERTY(QString readyOpen MEMBER readyOpen CONSTANT)
    // The ready screen's switches: title, description and the preference each one sets.
    Q_PROPERTY(QVariantList readyRows MEMBER readyRows CONSTANT)

public:
    using QObject::QObject;

    // The line break is part of the title and puts each sentence on its own line.
    QString welcomeTitle = QStringLiteral("All your inboxes.\nOne calm window.");
    QString welcomeLine = QStringLiteral("Gmail, iCloud and every other address you have, together on your computer. Free, with no account to make.");
    QString welcomeButton = QStringLiteral("Get Started");
    QString privacyTitle = QStringLiteral("Straight to your computer.");
    QString privacyLine = QStringLiteral("Your mail comes from your provider to this computer, and nowhere else. No account to make, no server of ours in between.");
    QString privacyButton = QStringLiteral("Add Your First Inbox");
    QString routeCaption = QStringLiteral("Encrypted, direct");
    QString routeComputer = QStringLiteral("Your computer");
    // Belongs with the text after it: this one names a stop on the route, the next says that it
    // does not exist.
    QString routeServer = QStringLiteral("Solvane's server");
    QString routeNoServer = QStringLiteral("There isn't one.");
    QString routeNote = QStringLiteral("Passwords stay in your desktop's keyring. No analytics, ever.");
    // The services whose marks stand for "your provider" on the route card.
    QStringList routeServices{QStringLiteral("gmail"), QStringLiteral("icloud"), QStringLiteral("yahoo"),
                              QStringLiteral("other")};
    QString readyTitle = QStringLiteral("You're all set.");
    QString readyConnected = QStringLiteral("Connected");
    QString readyAddAnother = QStringLiteral("Add Another Inbox");
    QString readyOpen = QStringLiteral("Open Inbox");
    // Each entry is a map with the keys title, description and preference, shown in this order.
    // The preference is a name, not a value: these three are also among the names
    // SettingsPage::setSwitch accepts, so a renamed preference has to be changed in both places.
    QVariantList readyRows{
        row("Show new mail in the notch",
            "Important mail drops down from the top of the screen for a few seconds, then gets out of the way.",
            "notchAlerts"),
        row("Copy sign-in codes",
            "When a one-time code arrives, it goes straight to the clipboard, ready to paste.", "copyCodes"),
        row("Add \u201cSent with Solvane\u201d",
            "One short line under what you write. It's how other people hear about the app. Your call.",
            "addSignature")};

private:
    // Takes narrow strings to keep the list above short. It is static and uses no member, so it
    // can run while the object's members are still being initialized.
    static QVariant row(const char *title, const char *description, const char *preference)
    {
        // Title and description are decoded as UTF-8 because they may hold characters outside
        // ASCII, such as the curly quotes in the signature row's title; Latin-1 would turn each of
        // those into several wrong characters. The preference is an ASCII identifier, for which
        // Latin-1 gives the same result.
        return QVariantMap{{QStringLiteral("title"), QString::fromUtf8(title)},
                           {QStringLiteral("description"), QString::fromUtf8(description)},
                           {QStringLiteral("preference"), QString::fromLatin1(preference)}};
    }
};

} // namespace solvane
