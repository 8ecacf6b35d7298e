#pragma once

#include <QtGlobal>

namespace solvane {

// The counters of a selected mailbox; a counter the server did not send is 0.
struct IMAPSelection {
    qint64 exists = 0;
    quint32 uidValidity = 0;
    quint32 uidNext = 0;

    bool operator==(const IMAPSelection &) const = default;
};

} // namespace solvane
