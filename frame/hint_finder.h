// Finds where the hint hand should press, among the nodes a screen shows, from one spot of a
// hint row (app/level_hints.h). It only reads the nodes. Points are in world (design) units.
#pragma once

#include <string>
#include <vector>

#include "app/level_hints.h"
#include "engine/node.h"

struct HintTarget {
    bool found = false;
    eng::Vec2 at;                     // where the finger goes
    const eng::Node* node = nullptr;  // the node the spot was found from, if any
};

// Where to look: the screen's layer, without the subtrees of `skip` (the frame's counter and score
// icon, which may show the same picture as the game's objects).
struct HintScene {
    const eng::Node* root = nullptr;
    std::vector<const eng::Node*> skip;
};

// Whether a picture path matches a row's pattern ('|' alternatives, one '*' each).
bool hintPictureMatches(const std::string& path, const char* pattern);

// Finds `spot` in the scene. `from` is the press of a drag, for its end. A shown candidate equal
// to `keep` wins, so the hand stays with the worm it started on while that worm crawls.
HintTarget findHintSpot(const HintScene& scene, const HintSpot& spot, const HintTarget& from,
                        const eng::Node* keep = nullptr);

// The turn about the x axis of the cue's shown sprite, if one is shown.
bool hintCueAngle(const HintScene& scene, const HintCue& cue, float& angle);

// The centre of a node's content in world units.
eng::Vec2 hintWorldCentre(const eng::Node& n);
