#pragma once

#include "alerts/MailAlert.h"
#include "alerts/NotchGeometry.h"

#include <optional>

namespace solvane {

// The sizes the notch view draws for one state of the alert model.
struct NotchLayout {
    double width = 0;        // the body below the ears
    double height = 0;       // before the 0.5 floor
    double ear = 0;
    double bottomRadius = 0;
    bool card = false;       // the open card is shown
    bool resting = false;    // the resting notch: its label on hover, a click opens the app

    // The frame of the shape: the body plus both ears, never less than 0.5 high (so the
    // collapsed notch of a screen without a housing still exists until the panel goes).
    double frameWidth() const { return width + 2 * ear; }
    double frameHeight() const;

    bool operator==(const NotchLayout &) const = default;

    static NotchLayout derive(const NotchGeometry &geometry, bool expanded,
                              const std::optional<MailAlert> &alert, bool resting);
};

} // namespace solvane
