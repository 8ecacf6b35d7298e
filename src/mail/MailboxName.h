#pragma once

#include <QString>

namespace solvane {

// Turns a mailbox name in IMAP's modified UTF-7 ("Entw&APw-rfe") into readable text
// ("Entwürfe"). Never fails: a run it cannot decode is kept as written.
QString decodeMailboxName(const QString &name);

} // namespace solvane
