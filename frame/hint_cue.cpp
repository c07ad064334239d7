#include "frame/hint_cue.h"

#include <cmath>

namespace {
constexpr float kSmoothing = 0.25f;  // share of each frame's reading in the rate
constexpr float kMinRate = 1;        // degrees a second: below this the picture stands still

// The shortest signed turn from a to b, in (-180, 180].
float turnBetween(float a, float b) {
    float d = std::fmod(b - a, 360.0f);
    if (d > 180) d -= 360;
    if (d <= -180) d += 360;
    return d;
}
}  // namespace

void HintCueClock::observe(const HintScene& scene, const HintCue& cue, float dt) {
    float angle = 0;
    if (!hintCueAngle(scene, cue, angle)) {
        seen_ = false;
        return;
    }
    if (seen_ && dt > 0) rate_ += kSmoothing * (turnBetween(angle_, angle) / dt - rate_);
    angle_ = angle;
    seen_ = true;
}

bool HintCueClock::due(const HintCue& cue) const {
    if (!cue.picture) return true;
    if (!seen_ || rate_ < kMinRate) return false;
    float ahead = std::fmod(cue.angle - angle_, 360.0f);
    if (ahead < 0) ahead += 360;
    const float seconds = ahead / rate_;
    return seconds >= cue.leadMin && seconds <= cue.leadMax;
}
