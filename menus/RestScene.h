// The resting scene that ends a day's play once the play-time budget is spent: the menu cat curled
// up asleep under a night sky with a moon and twinkling stars, and a lullaby. It answers no
// child's touch. Its one grown-up button, in the bottom-right corner, opens the parent gate; the
// right answer gives fifteen more minutes for today and goes back to the level list underneath
// (or to a new main menu when the day started here). The held close button quits, as it does on
// the main menu, and so does holding the back key.
#pragma once

#include "engine/layer.h"
#include "engine/math.h"
#include "menus/hold_to_quit.h"

class ParentGate;

namespace eng {
class Scene;
class Sprite;
struct Touch;
}  // namespace eng

class RestScene : public eng::Layer {
  public:
    static eng::Scene* createScene();
    static RestScene* create();

    // Every entry starts the lullaby from its beginning.
    void onEnter() override;

  private:
    RestScene() = default;
    void init();
    void addNightSky();
    void addSleepingCat();
    void addListeners();
    bool onTouchBegan(const eng::Touch& t);
    void onTouchEnded(const eng::Touch& t);
    void onBackKey(bool down);
    void askAGrownUp();
    void askAGrownUpToQuit();
    void wakeUp();

    eng::Sprite* grown_up_but = nullptr;
    HoldToQuit close_;
    ParentGate* gate_ = nullptr;  // up while a grown-up is being asked
    bool grown_up_pressed = false;
};
