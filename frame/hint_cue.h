// Watches a turning picture (the skipping rope) frame by frame and tells when the moment of a
// hint row's cue has come, from the turn it sees and how fast it has been turning lately. It only
// reads the nodes.
#pragma once

#include "app/level_hints.h"
#include "frame/hint_finder.h"

class HintCueClock {
  public:
    // Once a frame, with the frame's seconds.
    void observe(const HintScene& scene, const HintCue& cue, float dt);
    // Whether the cue's angle is due within its lead window (true for rows without a cue).
    bool due(const HintCue& cue) const;

  private:
    bool seen_ = false;
    float angle_ = 0;  // degrees, as last seen
    float rate_ = 0;   // degrees a second, smoothed
};
