// Finds where the hint hand should press, among the nodes a screen shows, from one spot of a
// hint row (app/level_hints.h). It only reads the nodes. Points are in world (design) units.
#pragma once

#include <string>

#include "app/level_hints.h"
#include "engine/node.h"

struct HintTarget {
    bool found = false;
    eng::Vec2 at;                     // where the finger goes
    const eng::Node* node = nullptr;  // the node the spot was found from, if any
};

// Whether a picture path matches a row's pattern ('|' alternatives, one '*' each).
bool hintPictureMatches(const std::string& path, const char* pattern);

// Finds `spot` under `root`. `from` is the press of a drag, for its end. A shown candidate equal
// to `keep` wins, so the hand stays with the worm it started on while that worm crawls.
HintTarget findHintSpot(const eng::Node* root, const HintSpot& spot, const HintTarget& from,
                        const eng::Node* keep = nullptr);

// Whether the row's cue holds now (true for rows without one).
bool hintCueHolds(const eng::Node* root, const HintCue& cue);

// The centre of a node's content in world units.
eng::Vec2 hintWorldCentre(const eng::Node& n);
