#pragma once

#include <QFont>
#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace solvane {

// The type scale. Sizes are in logical pixels (the unit of every length on screen); the family
// is one whose digits all have the same advance, so the captionDigits entry needs no font
// feature (Qt 6.4 cannot switch OpenType features) and dates and counts never jitter.
class Typeface : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString family READ family CONSTANT)
    Q_PROPERTY(QFont hero READ hero CONSTANT)
    Q_PROPERTY(QFont pageTitle READ pageTitle CONSTANT)
    Q_PROPERTY(QFont readerSubject READ readerSubject CONSTANT)
    Q_PROPERTY(QFont rowSenderUnread READ rowSenderUnread CONSTANT)
    Q_PROPERTY(QFont rowSender READ rowSender CONSTANT)
    Q_PROPERTY(QFont emphasis READ emphasis CONSTANT)
    Q_PROPERTY(QFont body READ body CONSTANT)
    Q_PROPERTY(QFont pageSubtitle READ pageSubtitle CONSTANT)
    Q_PROPERTY(QFont rowSubject READ rowSubject CONSTANT)
    Q_PROPERTY(QFont label READ label CONSTANT)
    Q_PROPERTY(QFont callout READ callout CONSTANT)
    Q_PROPERTY(QFont rowSnippet READ rowSnippet CONSTANT)
    Q_PROPERTY(QFont caption READ caption CONSTANT)
    Q_PROPERTY(QFont captionDigits READ captionDigits CONSTANT)
    Q_PROPERTY(QFont sectionHeader READ sectionHeader CONSTANT)

public:
    explicit Typeface(QObject *parent = nullptr) : QObject(parent) {}

    static QString family();
    // The UI family at a size in logical pixels and a weight; what screens use for sizes the
    // scale has no entry for (the toast's 13 semibold, an avatar's 0.36 × size).
    Q_INVOKABLE static QFont font(double size, int weight = QFont::Normal);

    static QFont hero() { return font(44, QFont::Bold); }
    static QFont pageTitle() { return font(34, QFont::Bold); }
    static QFont readerSubject() { return font(24, QFont::DemiBold); }
    static QFont rowSenderUnread() { return font(14, QFont::DemiBold); }
    static QFont rowSender() { return font(14, QFont::Medium); }
    static QFont emphasis() { return font(14, QFont::Medium); }
    static QFont body() { return font(14); }
    static QFont pageSubtitle() { return font(13.5); }
    static QFont rowSubject() { return font(13, QFont::Medium); }
    static QFont label() { return font(13, QFont::Medium); }
    static QFont callout() { return font(13); }
    static QFont rowSnippet() { return font(12.5); }
    static QFont caption() { return font(12); }
    static QFont captionDigits() { return font(12); }
    static QFont sectionHeader() { return font(10.5, QFont::DemiBold); }
};

} // namespace solvane
