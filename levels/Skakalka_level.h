// Mini-game 13, jumping over the rope: a character swings a skipping rope over its head and under
// its feet, faster after every turn. A tap makes it jump; a turn the rope passes without catching
// it earns five points, and a missed jump makes the rope strike (a star flashes, the character
// winces) and the turn earns nothing. The game lasts one turn of the clock (30 s); the panel then
// shows the character bobbing.
//
// The rope is whichever of two rope pictures is visible: the back one while it swings up behind
// the character, the front one while it comes down in front. Each is turned about the horizontal
// axis (drawn foreshortened) and moved and rescaled every tick of shed1 (1/70 s); steps count the
// ticks of a half turn. The state is public so that tests can look into it.
#pragma once

#include <vector>

#include "engine/sprite.h"
#include "frame/LevelLayer.h"

class Skakalka_level : public LevelLayer {
  public:
    Skakalka_level() : LevelLayer(13) {}
    static eng::Scene* createScene();

    // The rope tick, every 1/70 s from the clock's start; dt is not used.
    void shed1(float dt);
    // The rope strikes the character.
    void to_hit();
    void jump_end();
    void hit_end();
    void lev_success() override;

    // ---- level state ----
    bool jumping = false;   // a jump is in the air
    bool struck = false;    // the strike is playing (0.4 s): no strike and no jump meanwhile
    bool missed = false;    // the rope struck during this turn: it earns nothing
    bool back_half = true;  // the rope is swinging up behind the character
    int step = 10;          // ticks into the current half
    int steps = 60;         // ticks of a half turn, down to 24

    // ---- nodes, in drawing order ----
    eng::Sprite* playground = nullptr;
    eng::Sprite* shadow = nullptr;
    eng::Sprite* character = nullptr;  // container at (640, 300); the parts below are its children
    eng::Sprite* back_rope = nullptr;
    eng::Sprite* leg_left = nullptr;
    eng::Sprite* leg_right = nullptr;
    eng::Sprite* ear_left = nullptr;
    eng::Sprite* ear_right = nullptr;
    eng::Sprite* body = nullptr;  // holds the face and arms below
    eng::Sprite* eyes = nullptr;
    eng::Sprite* blink_short = nullptr;
    eng::Sprite* blink_long = nullptr;
    eng::Sprite* arm_left = nullptr;
    eng::Sprite* arm_right = nullptr;
    eng::Sprite* mouth = nullptr;
    eng::Sprite* front_rope = nullptr;
    eng::Sprite* star = nullptr;

  protected:
    void ReInitVars() override;
    void InitAll() override;
    void levelTouchBegan(const myTouchEvent& ev, const eng::Touch& t) override;
    void onStartTimeLevel() override;
    void pauseExtras() override;
    void resumeExtras() override;

  private:
    // The whole figure (the character with every part, and the strike's star), paused and resumed
    // together: a jump in the air waits with the rope instead of landing behind the menu, and the
    // parts' bobs keep in step, so the ears never slip against the head.
    std::vector<eng::Node*> figureNodes() const;
    void addCharacter();
    void addFace();
    void startIdleAnimations();

    void jump();
    void kick();

    void swingBack();
    void swingFront();
    void poseRope(bool back, float s);
    void ropeToFront();
    void ropeToBack();

    void flashStar();
    void wince();

    void addBobbingJumper();
};
