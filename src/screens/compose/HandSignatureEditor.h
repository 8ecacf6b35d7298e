#pragma once

#include "app/AppModel.h"
#include "mail/HandSignature.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QSizeF>
#include <QString>
#include <QVariantList>
#include <QtQmlIntegration>

namespace solvane {

// The hand-signature editor's state for one account: the drawing (finished strokes and the one
// in progress), the typed name, its script and the ink. Nothing is stored until `save`.
class HandSignatureEditor : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(solvane::AppModel *model READ model WRITE setModel NOTIFY accountChanged)
    Q_PROPERTY(QString accountID READ accountID WRITE setAccountID NOTIFY accountChanged)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY accountChanged)
    // "Draw" or "Type".
    Q_PROPERTY(QString mode READ mode WRITE setMode NOTIFY modeChanged)
    Q_PROPERTY(QStringList modes READ modes CONSTANT)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    // The style's and ink's raw values ("flowing", …; "blue", "black").
    Q_PROPERTY(QString style READ style WRITE setStyle NOTIFY styleChanged)
    Q_PROPERTY(QString ink READ ink WRITE setInk NOTIFY inkChanged)
    Q_PROPERTY(QColor inkColor READ inkColour NOTIFY inkChanged)
    // {ink, label, colour} per ink; {style, family, pointSize} per style, in declaration order.
    Q_PROPERTY(QVariantList inks READ inks CONSTANT)
    Q_PROPERTY(QVariantList styles READ styles CONSTANT)
    Q_PROPERTY(QString chipText READ chipText NOTIFY nameChanged)
    Q_PROPERTY(bool isEmpty READ isEmpty NOTIFY drawingChanged)
    Q_PROPERTY(bool canClear READ canClear NOTIFY drawingChanged)
    Q_PROPERTY(bool canSave READ canSave NOTIFY canSaveChanged)

public:
    enum class Mode { draw, type };
    static constexpr double lineWidth = 2.6;
    // Closer than this to the last point of a stroke, a pointer move adds nothing.
    static constexpr double minimumStep = 1.0;

    explicit HandSignatureEditor(QObject *parent = nullptr);

    AppModel *model() const { return modelField; }
    void setModel(AppModel *model);
    QString accountID() const;
    void setAccountID(const QString &id);
    std::optional<Account> account() const;
    QString subtitle() const;

    Mode modeValue() const { return modeField; }
    QString mode() const;
    void setMode(const QString &raw);
    static QStringList modes();
    QString name() const { return nameField; }
    void setName(const QString &name);
    HandSignature::Style styleValue() const { return styleField; }
    QString style() const { return rawValue(styleField); }
    void setStyle(const QString &raw);
    HandSignature::Ink inkValue() const { return inkField; }
    QString ink() const { return rawValue(inkField); }
    void setInk(const QString &raw);
    QColor inkColour() const { return inkColor(inkField); }
    static QVariantList inks();
    static QVariantList styles();
    QString chipText() const;

    const QList<HandSignature::Stroke> &strokes() const { return strokesField; }
    const HandSignature::Stroke &current() const { return currentField; }
    // The finished strokes and then the one in progress: what the canvas draws.
    QList<HandSignature::Stroke> drawing() const;
    bool isEmpty() const { return strokesField.isEmpty() && currentField.isEmpty(); }
    bool canClear() const { return !strokesField.isEmpty(); }
    bool canSave() const;

    // A pointer position of the drag, held inside the canvas's rectangle so a drag that
    // leaves the canvas cannot grow the picture.
    Q_INVOKABLE void dragChanged(QPointF location, QSizeF canvas);
    Q_INVOKABLE void dragEnded();
    Q_INVOKABLE void clear();
    Q_INVOKABLE void cancel();
    // Renders and stores the signature, closes the editor and says so; nothing happens when
    // there is nothing to render. Answers whether it stored one.
    Q_INVOKABLE bool save();

Q_SIGNALS:
    void accountChanged();
    void modeChanged();
    void nameChanged();
    void styleChanged();
    void inkChanged();
    void drawingChanged();
    void canSaveChanged();

private:
    QPointer<AppModel> modelField;
    QUuid accountField;
    Mode modeField = Mode::draw;
    QString nameField;
    HandSignature::Style styleField = HandSignature::Style::flowing;
    HandSignature::Ink inkField = HandSignature::Ink::blue;
    QList<HandSignature::Stroke> strokesField;
    HandSignature::Stroke currentField;
};

} // namespace solvane
