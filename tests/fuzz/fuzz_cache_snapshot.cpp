// A folder list file as it is read back: folder map and message summaries, strict decoding,
// the straight text reader against the document reader, and a round trip through the writer
// for whatever decodes.
#include "FuzzTarget.h"

#include "model/MailCache.h"

#include <QJsonDocument>

using namespace solvane;

SOLVANE_FUZZ_TARGET(cache_snapshot)
{
    const QJsonDocument document = QJsonDocument::fromJson(input);
    const std::optional<MailCache::FolderSnapshot> snapshot = MailCache::FolderSnapshot::fromJson(document.object());
    // The straight text reader may pass a text on to the document reader, never disagree.
    const std::optional<MailCache::FolderSnapshot> straight = MailCache::FolderSnapshot::fromJsonText(input);
    if (straight && straight != snapshot)
        __builtin_trap();
    if (!snapshot)
        return;
    if (MailCache::FolderSnapshot::fromJson(snapshot->toJson()) != snapshot)
        __builtin_trap();
    for (const QList<MessageSummary> &list : snapshot->messages) {
        for (const MessageSummary &s : list) {
            s.id();
            s.displaySubject();
            s.correspondent();
        }
    }
}
