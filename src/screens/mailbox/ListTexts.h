#pragma once

#include <QFont>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace solvane {

// The message list's fixed texts and the icons of its symbols, for the views to bind to, and
// the tab row's fit rule for its width.
class ListTexts : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString searchPlaceholder READ searchPlaceholder CONSTANT)
    Q_PROPERTY(QString searchKey READ searchKey CONSTANT)
    Q_PROPERTY(QString checkForMail READ checkForMail CONSTANT)
    Q_PROPERTY(QString checkingForMail READ checkingForMail CONSTANT)
    Q_PROPERTY(QString askingServers READ askingServers CONSTANT)
    Q_PROPERTY(QString cleanUpSubscriptions READ cleanUpSubscriptions CONSTANT)
    Q_PROPERTY(QString copyCodeHelp READ copyCodeHelp CONSTANT)
    Q_PROPERTY(QString clearSearch READ clearSearch CONSTANT)
    Q_PROPERTY(QString serverSection READ serverSection CONSTANT)
    Q_PROPERTY(QFont sectionFont READ sectionFont CONSTANT)

public:
    explicit ListTexts(QObject *parent = nullptr) : QObject(parent) {}

    static QString searchPlaceholder() { return QStringLiteral("Search"); }
    static QString searchKey() { return QStringLiteral("/"); }
    static QString checkForMail() { return QStringLiteral("Check for new mail (Ctrl+Shift+N)"); }
    static QString checkingForMail() { return QStringLiteral("Checking for new mail"); }
    static QString askingServers() { return QStringLiteral("Asking each server\u2026"); }
    static QString cleanUpSubscriptions() { return QStringLiteral("Clean up subscriptions"); }
    static QString copyCodeHelp() { return QStringLiteral("Copy sign-in code"); }
    // The clear button's accessible name (it shows only a symbol).
    static QString clearSearch() { return QStringLiteral("Clear search"); }

    static QString serverSection();
    // The section headings' type with its wider letter spacing.
    static QFont sectionFont();

    // The desktop icon drawn for one of the list's symbols; empty for a symbol it does not use.
    Q_INVOKABLE static QString icon(const QString &symbol);
    // InboxTabRow::isCompact, for the tab row's layout.
    Q_INVOKABLE static bool compactTabs(qreal fullWidth, qreal availableWidth);
};

} // namespace solvane
