// Decorations of the main menu that are pure construction: the two wheels of light rays behind
// the play button and the star trail the cat leaves behind its tail.
#pragma once

#include <array>

#include "engine/math.h"

namespace eng {
class ParticleSystem;
class Sprite;
}  // namespace eng

constexpr int kRaysPerWheel = 12;
using RayScales = std::array<float, kRaysPerWheel>;

// The fixed wheel's ray lengths, uneven so the two wheels turning against each other flicker.
extern const RayScales kFixedRayScales;
// A length for each ray of the other wheel, each 0.7 + 0.3 u with u drawn from the shared
// generator (one draw per ray, in ray order).
RayScales randomRayScales();

// An empty container at pos holding twelve rays, 30 degrees apart, each pivoting on its inner end.
eng::Sprite* makeRayWheel(eng::Vec2 pos, const RayScales& scales);
// The endless red-to-white star stream that trails left from the tail.
eng::ParticleSystem* makeStarTrail();
