// Geometry of the level-select strip: fifteen boxes 451 units apart, the centred one full size.
// Only box 0's x is ever chosen; box k always sits at x(box 0) + 451 k.
#pragma once

constexpr float kStripCentreX = 640;
constexpr float kBoxSpacing = 451;
constexpr float kStripY = 384;
// Box 0's x when the last box (14) is centred: 640 - 451 * 14.
constexpr float kLastBoxCentredX = -5674;

// x of box 0 that centres box sel.
inline float centringX(int sel) {
    return kStripCentreX - kBoxSpacing * sel;
}

// Full size at the centre, shrinking linearly to 0.7 one box away and staying 0.7 beyond; in
// double precision so that a box exactly one spacing away is exactly 0.7.
double boxScale(float x);

// One step of the snap towards the target: half the remaining whole units, at most 20 a step.
// A step within [-2, 2] means the snap is over.
int snapStep(float target, float box0x);
inline bool snapIsOver(int step) {
    return step >= -2 && step <= 2;
}
