// The level list: the fifteen mini-games as a horizontal strip of picture boxes with their best
// scores. The child drags the strip, taps a side box or holds an arrow to browse, and taps the
// centred box to play it. The chosen game is pushed on top, so leaving it comes back here.
#pragma once

#include <array>

#include "app/level_registry.h"
#include "app/touch_event.h"
#include "engine/layer.h"
#include "menus/sky.h"

namespace eng {
class Label;
class Scene;
class Sprite;
struct Touch;
}  // namespace eng

class SelectLevelScene : public eng::Layer {
  public:
    // The list comes up with box `centred` (0-14) in the middle, as a tap on it leaves it.
    static eng::Scene* createScene(int centred = 0);
    static SelectLevelScene* create(int centred = 0);

    // Also runs when a finished game is popped: re-reads every best score.
    void onEnter() override;

    void CreateMenuBoxes();
    void set_vals();
    void set_scales();
    void got_to_place();
    void run_lev(int level);
    void ext_to_main_scene();
    void onSceneTouchEvent(myTouchEvent* ev);
    void shed1(float dt);
    void spec2_onTimePassed(float dt);
    void myresume();

  private:
    SelectLevelScene() = default;
    void init();
    void addButtons();
    void addListeners();

    bool onTouchBegan(const eng::Touch& t);
    void onTouchMoved(const eng::Touch& t);
    void onTouchEnded(const eng::Touch& t);
    void beginDrag(float x);
    void followDrag(float x);
    void endDrag(float x, float y);
    bool tapBox(int ix, int iy);
    void swipe(int dx);
    void snapToCentredBox();
    void releaseArrow();
    void launchCentreBox();
    void snapTo(int newSel);
    void startSnap();
    void placeStrip(float box0x);
    int boxNearCentre(float halfWidth) const;
    int boxInCentreThird() const;
    int boxNearestCentre() const;

    std::array<eng::Sprite*, kLevelCount> boxes{};
    std::array<eng::Label*, kLevelCount> box_labels{};
    MenuSky sky_;
    eng::Sprite* but_back = nullptr;
    eng::Sprite* but_left = nullptr;
    eng::Sprite* but_right = nullptr;

    int sel = 0;
    int pressed = -1;  // 100 back, 101 left arrow, 102 right arrow, -1 none
    bool snapping = false;
    float snap_x = 0;
    bool dragging = false;
    float drag_x0 = 0;
    float drag_start = 0;
    float arrow_from = 0;  // box 0's x when the arrow held now was pressed
    // A game is about to be pushed (the centre box's 0.2 s squash is running); further taps and
    // swipes are ignored so that one tap can never push two games.
    bool launching = false;
};
