#pragma once

#include "screens/compose/HandSignatureEditor.h"

#include <QPointer>
#include <QQuickPaintedItem>
#include <QtQmlIntegration>

namespace solvane {

// The drawing surface of the hand-signature editor: the editor's strokes in its ink, drawn by
// the very routine that paints the stored image.
class SignatureCanvas : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(solvane::HandSignatureEditor *editor READ editor WRITE setEditor NOTIFY editorChanged)

public:
    explicit SignatureCanvas(QQuickItem *parent = nullptr);

    HandSignatureEditor *editor() const { return editorField; }
    void setEditor(HandSignatureEditor *editor);

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void editorChanged();

private:
    QPointer<HandSignatureEditor> editorField;
    QList<QMetaObject::Connection> connections;
};

} // namespace solvane
