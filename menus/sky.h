// The scrolling sky behind both menu screens: four cloud bands, each made of two copies of its
// picture side by side so that one copy can wrap round while the other fills the screen.
#pragma once

#include <array>

namespace eng {
class Node;
class Sprite;
}  // namespace eng

class MenuSky {
  public:
    static constexpr int kBands = 4;
    static constexpr int kCopies = 2;
    // Units each band moves left per tick, bottom band fastest so the sky has depth.
    using BandSteps = std::array<double, kBands>;

    // Adds the eight copies to parent in drawing order (band by band, left copy first).
    void addTo(eng::Node* parent);
    // Moves every copy left by its band's step and wraps a copy that has left the screen to the
    // right of its twin. The step is subtracted in double precision and stored as a float, so
    // fractional steps (8/3 units) add up the same way on every machine.
    void scroll(const BandSteps& steps);

    eng::Sprite* copy(int band, int i) const { return copies_[band][i]; }

  private:
    std::array<std::array<eng::Sprite*, kCopies>, kBands> copies_{};
};
