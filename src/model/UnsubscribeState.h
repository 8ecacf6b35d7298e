#pragma once

#include <QString>

namespace solvane {

// The progress of one unsubscribe, per subscription: under way, done, failed with a text for
// the user, or handed to the list's web page where the user finishes it.
struct UnsubscribeState {
    enum class Kind { working, done, failed, finishOnPage };

    Kind kind = Kind::working;
    QString failure; // why it failed; empty for the other kinds

    static UnsubscribeState working() { return {Kind::working, {}}; }
    static UnsubscribeState done() { return {Kind::done, {}}; }
    static UnsubscribeState failed(const QString &why) { return {Kind::failed, why}; }
    static UnsubscribeState finishOnPage() { return {Kind::finishOnPage, {}}; }

    bool operator==(const UnsubscribeState &) const = default;
};

} // namespace solvane
