/*
 * Repaints the signature drawing whenever the attached editor reports a changed drawing or ink.
 * The editor owns the strokes; the canvas keeps only a guarded pointer and its own connections,
 * and reads drawing and ink afresh at each paint.
 */
#include "screens/compose/SignatureCanvas.h"

#include <QPainter>

namespace solvane {

SignatureCanvas::SignatureCanvas(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setOpaquePainting(false);
    setAntialiasing(true);
}

void SignatureCanvas::setEditor(HandSignatureEditor *editor)
{
    if (editorField == editor)
        return;
    // Without this the former editor would go on triggering repaints after a new one is set.
    for (const QMetaObject::Connection &connection : connections)
        disconnect(connection);
    connections.clear();
    editorField = editor;
    if (editor) {
        auto repaint = [this] { update(); };
        connections << connect(editor, &HandSignatureEditor::drawingChanged, this, repaint)
                    << connect(editor, &HandSignatureEditor::inkChanged, this, repaint);
    }
    update();
    Q_EMIT editorChanged();
}

void SignatureCanvas::paint(QPainter *painter)
{
    if (!editorField)
        return;
    painter->setRenderHint(QPainter::Antialiasing);
    paintStrokes(*painter, editorField->drawing(), editorField->inkColour(),
                 HandSignatureEditor::lineWidth);
}

} // namespace solvane
