// The first screen: a scrolling sky behind a floating, tail-wagging cat, two ray wheels turning
// behind the play button, the music and sound switches, the store-page and privacy buttons, and a
// close button that quits the game when held for about a second (as does holding the back key).
// Under the child lock the back key never quits, and the held close button asks a grown-up first.
#pragma once

#include <functional>

#include "engine/layer.h"
#include "engine/math.h"
#include "menus/hold_to_quit.h"
#include "menus/sky.h"

class ParentGate;

namespace eng {
class Scene;
class Sprite;
struct Touch;
}  // namespace eng

class MainMenuScene : public eng::Layer {
  public:
    static eng::Scene* createScene();
    static MainMenuScene* create();

    // Every entry shows the switches as stored, replays the drop-in animation and restarts the
    // menu music from its beginning.
    void onEnter() override;

    void spec_eff();
    void shed1(float dt);
    void shed2(float dt);
    void check_crests();
    void myresume();
    // The question for grown-ups is up (the hint hand waits meanwhile).
    bool gateOpen() const { return gate_ != nullptr; }

  private:
    MainMenuScene() = default;
    void init();
    void addBackgroundAndSky();
    void addCat();
    void addPlayButtonAndRays();
    void addButtons();
    void addListeners();

    bool onTouchBegan(const eng::Touch& t);
    void onTouchEnded(const eng::Touch& t);
    bool touchesCat(eng::Vec2 location) const;
    void purr();
    void runAcrossTheScreen();
    void releaseButtons();
    void moveCatAndWheels();
    // The web pages open only through the parent gate.
    void askAGrownUpFirst(std::function<void()> openPage);
    // Under the child lock the held close button asks the gate's question before quitting.
    void askAGrownUpBeforeQuitting();

    MenuSky sky_;
    eng::Sprite* cat_group = nullptr;
    eng::Sprite* tail_group = nullptr;
    eng::Sprite* cat_pic = nullptr;
    eng::Sprite* cat_pic2 = nullptr;
    eng::Sprite* rays_a = nullptr;
    eng::Sprite* rays_b = nullptr;
    eng::Sprite* but_play = nullptr;
    eng::Sprite* but_more = nullptr;
    eng::Sprite* but_priv = nullptr;
    eng::Sprite* music_on_pic = nullptr;
    eng::Sprite* sound_on_pic = nullptr;
    eng::Sprite* music_off_pic = nullptr;
    eng::Sprite* sound_off_pic = nullptr;
    HoldToQuit close_;            // the close button, its bar and the back key's hold
    ParentGate* gate_ = nullptr;  // up while a grown-up is being asked

    int pressed = -1;  // 1 play, 2 music, 3 sound, 4 store page, 123 privacy, -1 none
    float phase1 = 0;  // bobbing angle, radians
    float phase2 = 0;  // wagging angle, radians
    int wag_speed = 1;
    bool cat_calm = true;
    int purr_count = 0;
};
