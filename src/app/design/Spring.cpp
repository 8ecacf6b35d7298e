#include "app/design/Spring.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace solvane {

namespace {
constexpr double settleTolerance = 0.001;
}

double Spring::value(double t) const
{
    if (t <= 0)
        return 0;
    const double w0 = 2 * std::numbers::pi / std::max(response, 1e-6);
    const double zeta = std::max(damping, 0.0);
    if (zeta < 1) {
        const double wd = w0 * std::sqrt(1 - zeta * zeta);
        return 1 - std::exp(-zeta * w0 * t) * (std::cos(wd * t) + zeta * w0 / wd * std::sin(wd * t));
    }
    if (zeta == 1)
        return 1 - std::exp(-w0 * t) * (1 + w0 * t);
    const double root = std::sqrt(zeta * zeta - 1);
    const double r1 = -w0 * (zeta - root); // the slow root
    const double r2 = -w0 * (zeta + root);
    return 1 - (r2 * std::exp(r1 * t) - r1 * std::exp(r2 * t)) / (r2 - r1);
}

double Spring::settlingTime() const
{
    // The last moment the spring is farther than the tolerance from rest, found by walking the
    // motion: the closed-form envelopes differ by damping regime and all overstate the swing.
    // The walk ends early once no later moment can leave the tolerance: without overshoot the
    // distance only shrinks, and an oscillation stays inside its decaying envelope (the margin
    // keeps rounding from ending it a step too soon).
    const double step = std::max(response, 1e-6) / 1000;
    const double horizon = 200 * std::max(response, 1e-6);
    const double w0 = 2 * std::numbers::pi / std::max(response, 1e-6);
    const double zeta = std::max(damping, 0.0);
    const double swing = zeta < 1 ? std::sqrt(1 + zeta * zeta / (1 - zeta * zeta)) : 0;
    auto settledFrom = [&](double t, double distance) {
        return zeta < 1 ? swing * std::exp(-zeta * w0 * t) < settleTolerance / 2 : distance <= settleTolerance / 2;
    };
    double last = 0;
    for (double t = step; t < horizon; t += step) {
        const double distance = std::abs(1 - value(t));
        if (distance > settleTolerance)
            last = t;
        else if (settledFrom(t, distance))
            break;
    }
    return last + step;
}

} // namespace solvane
