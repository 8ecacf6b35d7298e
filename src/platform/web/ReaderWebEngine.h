#pragma once

#include <QObject>
#include <QStringList>

class QQuickWebEngineProfile;

namespace solvane {

class MessageDocuments;

// The web engine as the reader uses it: one off-the-record profile that keeps nothing on disk,
// serves the documents from memory and lets no request out that the message may not make.
namespace ReaderWebEngine {

// Everything that must happen before the application object exists: the documents' scheme,
// the page's accessibility, and the engine's own start.
void prepare();

// Made on first use, on the main thread, after the application object.
QQuickWebEngineProfile *profile();
MessageDocuments &documents();
// The documents while the engine runs; nothing once the application has begun to quit (views
// torn down after that have nothing left to release).
MessageDocuments *documentsIfRunning();

// Turns off everything a message has no use for on a view's settings object (the view's
// `settings` property); answers the names the settings object did not take.
QStringList configure(QObject *settings);

} // namespace ReaderWebEngine

} // namespace solvane
