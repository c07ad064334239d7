// The held close button of the main menu and the resting scene: a button at the top right that
// quits the game once held for about a second, uncovering a red bar beside it as it goes. Holding
// the back key does the same without showing the bar. The owning layer forwards its touches and
// back key and steps the hold on its own 1/24 s tick. Under the child lock a held key never
// quits (a toddler holds keys), and a full hold of the button asks a grown-up instead of quitting:
// the owner opens the parent gate, whose right answer calls quitGame().
//
//   close_.addTo(this, [this] { askAGrownUp(); });  // in init, above what the layer holds
//   close_.startHold(true);                    // touch began on close_.button()
//   close_.startHold(false);                   // back key pressed
//   close_.cancel();                           // touch ended or cancelled, back key released
//   close_.tick();                             // every 1/24 s
#pragma once

#include <functional>

#include "engine/math.h"

class ParentGate;

namespace eng {
class ClippingNode;
class DrawNode;
class Node;
class Sprite;
}  // namespace eng

class HoldToQuit {
  public:
    static constexpr eng::Vec2 kButtonRest{1220, 706};

    // Adds the bar (hidden), its backing (hidden) and the button at its rest place to parent.
    // askAGrownUp runs instead of quitting when the child lock is on.
    void addTo(eng::Node* parent, std::function<void()> askAGrownUp);
    eng::Sprite* button() const { return but_close; }

    // The close button shows the bar while it is held; the back key holds without it.
    void startHold(bool showBar);
    void cancel();
    // One 1/24 s step: uncovers the bar further, and quits once it is all uncovered.
    void tick();

    // The end of a full hold: ends the game's main loop. Ending it twice is harmless.
    static void quitGame();
    // The parent gate that a full hold under the child lock opens over parent: its right answer
    // quits; onClosed runs whenever it closes.
    static ParentGate* askBeforeQuitting(eng::Node* parent, std::function<void()> onClosed);

  private:
    eng::ClippingNode* exit_clip = nullptr;
    eng::DrawNode* exit_mask = nullptr;
    eng::Sprite* exit_back = nullptr;
    eng::Sprite* exit_bar = nullptr;
    eng::Sprite* but_close = nullptr;
    std::function<void()> askAGrownUp_;
    bool exit_hold = false;
    float exit_progress = 0;  // 0-160 units of bar uncovered
};
