#pragma once

#include <QString>
#include <QUrl>

#include <optional>

namespace solvane {

// How a mailing list can be left, read from its List-Unsubscribe header: a one-click POST
// address, a mail to send, a web page to open. At least one is present.
struct UnsubscribeMethod {
    // The mail that unsubscribes.
    struct Mailto {
        QString address;
        QString subject;
        QString body;
        bool operator==(const Mailto &) const = default;
    };

    std::optional<QUrl> oneClickURL; // https only, and only when the list offers one-click
    std::optional<Mailto> mailto;
    std::optional<QUrl> webURL;

    // The targets of a List-Unsubscribe value; `oneClick` is whether List-Unsubscribe-Post asks
    // for one-click. Nothing when the value is absent or offers no usable target. The first
    // mailto and the first http(s) target count; later ones and other schemes are ignored.
    static std::optional<UnsubscribeMethod> fromHeader(const std::optional<QString> &header, bool oneClick);

    bool operator==(const UnsubscribeMethod &) const = default;
};

} // namespace solvane
