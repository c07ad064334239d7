// What the hint hand shows on each screen: one row per mini-game (by level index) and one for
// each menu. A row names the gesture and where to find its target among the screen's own nodes;
// the hand (frame/hint_layer.h) reads those nodes every frame and never changes them.
#pragma once

#include "engine/math.h"

enum class HintGesture {
    Tap,   // press and lift on the target
    Hold,  // press on the target and keep the finger there
    Drag,  // press on `from`, slide to `to`, lift
};

// How a spot of the gesture is found. Pictures are matched by path; one '*' stands for any run
// of characters and '|' separates alternatives ("EdyatLevel/kost.png|EdyatLevel/riba.png").
enum class HintFind {
    None,        // no spot (the `to` of a tap or a hold)
    Picture,     // the shown, on-screen sprite of `picture` nearest the reference
    NearestX,    // the same, nearest the reference in x only (the dispenser above a cup)
    Farthest,    // the same, farthest from the reference (a worm still crawling, not one at the apple)
    SameTag,     // the shown picture-less node with the tag of the `from` node (an animal for its food)
    AtHeightOf,  // `from` moved up or down to the height of the nearest `picture`
    AtXOf,       // `from` moved sideways to the x of the nearest `picture`
    SideOf,      // `point` when the nearest `picture` is left of x 640, else `point` mirrored
    BelowOf,     // `point` when the nearest `picture` is below the reference, else `point` mirrored
    Offset,      // `from` moved by `point`
    Point,       // the fixed design point `point`
};

// The reference that "nearest" is measured from: the sprite of `ref` nearest `point` when `ref`
// is given and shown, else `point` itself; for a `to` spot without `ref`, the `from` spot.
struct HintSpot {
    HintFind find = HintFind::None;
    const char* picture = nullptr;
    const char* ref = nullptr;
    eng::Vec2 point{640, 384};
};

// The hand presses only at the cue's moment: when a shown sprite of `picture`, turning about the
// x axis, will reach `angle` (modulo 360) in `leadMin` to `leadMax` seconds. For the rope that is
// the jump's length ahead of the rope passing under the feet, whatever its speed.
struct HintCue {
    const char* picture = nullptr;   // null: no cue, the hand keeps its own rhythm
    float angle = 0;                 // degrees
    float leadMin = 0, leadMax = 0;  // seconds
};

// A point is the child's when it comes with a finger down or within this many seconds after one
// lifts (a melon in flight, a ball of ice cream riding to the mouth); later ones the game scored by
// itself and count for nothing.
constexpr float kChildPointWindow = 4;

struct HintRow {
    const char* screen;  // the class of the screen, for reading the table
    HintGesture gesture;
    HintSpot from;
    HintSpot to;
    HintCue cue;
    float pointWindow = kChildPointWindow;  // seconds
};

const HintRow& levelHint(int level);  // level must be 0-14
const HintRow& mainMenuHint();
const HintRow& levelListHint();
