#pragma once

namespace solvane {

// A damped harmonic oscillator released at 0 and pulled towards 1: the motion of every spring
// animation. response is the undamped period in seconds (ω0 = 2π / response), damping the
// fraction of critical damping (ζ); below 1 it overshoots, at and above 1 it never does.
struct Spring
{
    double response = 0.32;
    double damping = 0.9;

    // Position at t seconds after release (0 at t ≤ 0).
    double value(double t) const;
    // When the remaining distance to 1 stays below 0.1 %: the length of the animation.
    double settlingTime() const;
    // Position at a fraction of the settling time; exactly 1 at the end.
    double progress(double fraction) const;
};

} // namespace solvane
