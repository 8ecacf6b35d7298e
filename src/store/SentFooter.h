#pragma once

#include <QString>

namespace solvane {

// The promotional line added to the end of mail the user writes (never to unsubscribe mail).
struct SentFooter {
    static QString line();
    // `body` with the line appended when `enabled`: as the last paragraph of a text signature
    // ("-- " + LF opening the body or LF + "-- " + LF inside it), else below its own "--" line.
    static QString append(const QString &body, bool enabled);
};

} // namespace solvane
