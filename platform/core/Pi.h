#pragma once
// The tree's one π, and the radian of one degree that the drawing turns by
// (the constant itself, not π / 180 worked out again after a product).
#include <numbers>

inline constexpr double kPi = std::numbers::pi;
inline constexpr double kRadiansPerDegree = kPi / 180.0;
static_assert(kRadiansPerDegree == 0.017453292519943295);
