/*
 * Lets the user draw or type a hand signature for one account and puts it in the store. Pointer
 * moves gather in a current stroke, which dragEnded moves to the finished ones; the drawing shows
 * both, while saving counts only finished strokes. The model and the account id can be set in
 * either order: the account is found once both are there, and its sender name then fills the typed
 * name. Saving and cancelling both end by clearing the model's hand signature account.
 */
#include "screens/compose/HandSignatureEditor.h"

#include <QVariantMap>

#include <cmath>

namespace solvane {

namespace {

// Spaces and tabs only: a name of line breaks is not blank to the check, as to the user.
QString trimmedOfSpaces(const QString &text)
{
    // The kept part runs from start up to, but not including, end: "  Ann " gives 2 and 5, so
    // three characters. In an all-blank text the two meet and the result is empty.
    qsizetype start = 0, end = text.size();
    auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    while (start < end && blank(text.at(start)))
        ++start;
    while (end > start && blank(text.at(end - 1)))
        --end;
    return text.mid(start, end - start);
}

// The style chips preview each script at this share of the stored image's size.
constexpr double previewScale = 0.6;
constexpr double toastSeconds = 2.4;

} // namespace

HandSignatureEditor::HandSignatureEditor(QObject *parent) : QObject(parent) {}

void HandSignatureEditor::setModel(AppModel *model)
{
    if (modelField == model)
        return;
    // Asked before the model changes: if an account was already found, the name in the field may
    // have been edited and is not overwritten.
    const bool hadAccount = account().has_value();
    modelField = model;
    if (!hadAccount)
        if (const std::optional<Account> edited = account())
            setName(edited->senderName);
    Q_EMIT accountChanged();
}

QString HandSignatureEditor::accountID() const
{
    return accountField.isNull() ? QString() : accountField.toString(QUuid::WithoutBraces);
}

void HandSignatureEditor::setAccountID(const QString &id)
{
    // Text that is not a valid id becomes a null QUuid, which leaves the editor without an
    // account; the typed name stays.
    const QUuid next(id);
    if (next == accountField)
        return;
    accountField = next;
    if (const std::optional<Account> edited = account())
        setName(edited->senderName);
    Q_EMIT accountChanged();
}

std::optional<Account> HandSignatureEditor::account() const
{
    if (!modelField || accountField.isNull())
        return std::nullopt;
    // Looked up anew on each call, so a change to the account is seen and a removed account is no
    // longer found.
    for (const Account &candidate : modelField->store()->accounts())
        if (candidate.id == accountField)
            return candidate;
    return std::nullopt;
}

QString HandSignatureEditor::subtitle() const
{
    const std::optional<Account> edited = account();
    // An account is found only when there is a model, so the model can be used here without a test
    // of its own.
    const QString name = edited ? modelField->store()->displayName(*edited) : QString();
    return QStringLiteral("Goes under messages from ") + name
           + QStringLiteral(" as a small picture, inside the email itself.");
}

QString HandSignatureEditor::mode() const
{
    return modeField == Mode::draw ? QStringLiteral("Draw") : QStringLiteral("Type");
}

void HandSignatureEditor::setMode(const QString &raw)
{
    const Mode next = raw == QLatin1String("Type") ? Mode::type : Mode::draw;
    // Any other text is dropped here, before the fallback to drawing above can take effect.
    if (raw != QLatin1String("Type") && raw != QLatin1String("Draw"))
        return;
    if (next == modeField)
        return;
    modeField = next;
    Q_EMIT modeChanged();
    // Each mode has its own condition for saving: a name may be filled in while nothing is drawn.
    Q_EMIT canSaveChanged();
}

QStringList HandSignatureEditor::modes()
{
    return {QStringLiteral("Draw"), QStringLiteral("Type")};
}

void HandSignatureEditor::setName(const QString &name)
{
    if (name == nameField)
        return;
    nameField = name;
    Q_EMIT nameChanged();
    Q_EMIT canSaveChanged();
}

void HandSignatureEditor::setStyle(const QString &raw)
{
    const std::optional<HandSignature::Style> next = styleFromRawValue(raw);
    // An unknown style is ignored. Style and ink have no part in canSave, so neither setter
    // announces it.
    if (!next || *next == styleField)
        return;
    styleField = *next;
    Q_EMIT styleChanged();
}

void HandSignatureEditor::setInk(const QString &raw)
{
    const std::optional<HandSignature::Ink> next = inkFromRawValue(raw);
    if (!next || *next == inkField)
        return;
    inkField = *next;
    Q_EMIT inkChanged();
}

QVariantList HandSignatureEditor::inks()
{
    QVariantList list;
    for (HandSignature::Ink ink : allInks) {
        list.append(QVariantMap{{QStringLiteral("ink"), rawValue(ink)},
                                {QStringLiteral("label"), ink == HandSignature::Ink::blue
                                                              ? QStringLiteral("Blue")
                                                              : QStringLiteral("Black")},
                                {QStringLiteral("colour"), inkColor(ink)}});
    }
    return list;
}

QVariantList HandSignatureEditor::styles()
{
    QVariantList list;
    for (HandSignature::Style style : allStyles) {
        // The scaled font is reduced to family and point size, which QML can apply to the chip's
        // text.
        const QFont font = signatureFont(style, previewScale);
        list.append(QVariantMap{{QStringLiteral("style"), rawValue(style)},
                                {QStringLiteral("family"), font.family()},
                                {QStringLiteral("pointSize"), font.pointSizeF()}});
    }
    return list;
}

QString HandSignatureEditor::chipText() const
{
    // Trimming only decides whether the name is blank; a real name is shown as typed.
    return trimmedOfSpaces(nameField).isEmpty() ? QStringLiteral("Your Name") : nameField;
}

QList<HandSignature::Stroke> HandSignatureEditor::drawing() const
{
    // The unfinished stroke goes last in a copy, so it is visible while being drawn without
    // counting as finished.
    QList<HandSignature::Stroke> all = strokesField;
    if (!currentField.isEmpty())
        all.append(currentField);
    return all;
}

bool HandSignatureEditor::canSave() const
{
    // A stroke still under the pointer does not count until dragEnded files it.
    if (modeField == Mode::draw)
        return !strokesField.isEmpty();
    return !trimmedOfSpaces(nameField).isEmpty();
}

void HandSignatureEditor::dragChanged(QPointF location, QSizeF canvas)
{
    // Clamping would let a NaN through, and it would then spoil the distance test for the points
    // after it.
    if (!std::isfinite(location.x()) || !std::isfinite(location.y()))
        return;
    // On a canvas of 300 by 100 the point (320, -5) becomes (300, 0). The inner max keeps the
    // upper bound from falling below zero, where std::clamp is undefined.
    const QPointF point(std::clamp(location.x(), 0.0, std::max(0.0, canvas.width())),
                        std::clamp(location.y(), 0.0, std::max(0.0, canvas.height())));
    if (!currentField.isEmpty()) {
        // The distance is measured from the last point kept, so slow movement adds up until it
        // passes the minimum. The first point has no such test, so a mere tap leaves a stroke of
        // one point.
        const QPointF step = point - currentField.last();
        if (std::hypot(step.x(), step.y()) < minimumStep)
            return;
    }
    const bool wasEmpty = isEmpty();
    currentField.append(point);
    Q_EMIT drawingChanged();
    if (wasEmpty != isEmpty())
        Q_EMIT canSaveChanged();
}

void HandSignatureEditor::dragEnded()
{
    // An empty stroke must not be filed, as it would make canSave true with nothing drawn.
    if (currentField.isEmpty())
        return;
    strokesField.append(currentField);
    currentField.clear();
    Q_EMIT drawingChanged();
    Q_EMIT canSaveChanged();
}

void HandSignatureEditor::clear()
{
    if (isEmpty())
        return;
    strokesField.clear();
    currentField.clear();
    Q_EMIT drawingChanged();
    Q_EMIT canSaveChanged();
}

void HandSignatureEditor::cancel()
{
    if (modelField)
        modelField->setHandSignatureAccount(std::nullopt);
}

bool HandSignatureEditor::save()
{
    const std::optional<Account> edited = account();
    // The conditions are tested again here, so a call made with nothing to save stores nothing.
    if (!modelField || !edited || !canSave())
        return false;
    // Style matters only for a typed name and line width only for strokes. An unfinished stroke is
    // left out.
    const std::optional<HandSignature> signature =
        modeField == Mode::type ? HandSignature::fromTypedName(nameField, styleField, inkField)
                                : HandSignature::fromStrokes(strokesField, inkField, lineWidth);
    // Returning before the store is touched keeps the signature already saved, and the editor's
    // account stays set.
    if (!signature)
        return false;
    modelField->store()->setHandSignature(signature, edited->id);
    modelField->setHandSignatureAccount(std::nullopt);
    modelField->showToast(Toast::text(QStringLiteral("Handwritten signature saved")), toastSeconds);
    return true;
}

} // namespace solvane
