// Mini-game 14, ice-cream dispensers: empty glass cups glide from the right towards a hungry
// character at the bottom left. Tapping one of the three dispensers (or its lever) swings the lever
// and drops a ball of ice cream that falls under physics and, if a cup passes underneath, lands in
// it and rides along. A cup that reaches the character is emptied into its mouth, one point a ball,
// and tips away. Cups come ever faster and more often; the game lasts one turn of the clock (36 s).
//
// The scene has a physics world running at speed 4 (0 while the game is paused, by the pause
// button, the back key or the background). Rules run in the 1/48 s tick shed1 (speeds and waits are per
// tick). Objects come from pools made once in InitAll; their node tags hold their state. The state is public
// so that tests can look into it.
#pragma once

#include "engine/sprite.h"
#include "frame/LevelLayer.h"

class icecream_level : public LevelLayer {
  public:
    icecream_level() : LevelLayer(14) {}
    static eng::Scene* createScene();

    static constexpr int kLevers = 3;
    static constexpr int kCups = 20;
    static constexpr int kBalls = 100;

    // Ball tags.
    static constexpr int kBallFree = 0;    // hidden, not dynamic, parked at (2000, 2000)
    static constexpr int kBallInPlay = 1;  // falling, lying in a cup, or flying into the mouth
    // Cup tags.
    static constexpr int kCupFree = 0;        // parked off-screen or gone
    static constexpr int kCupTravelling = 1;  // on its way to the eater
    static constexpr int kCupEmptying = 5;    // emptied and tipping away

    // Lever i drops a ball (a press with no free ball left is ignored).
    void add_ball(int i);
    // End of lever i's swing: it may be pressed again.
    void to_rychag_allowed(int i);
    // A free cup enters at the right.
    void add_chasha();
    // The game tick, every 1/48 s from the clock's start; dt is not used.
    void shed1(float dt);
    // Ball j has reached the mouth: its point, and back to the pool.
    void to_ball_tag(int j);
    // Cup i has tipped away and is free again.
    void to_chasha_tag(int i);

    void lev_success() override;

    // ---- level state ----
    bool lever_ready[kLevers] = {true, true, true};
    int cup_interval = 300;  // ticks between two cups
    int cup_wait = 0;        // ticks until the next cup enters
    float cup_speed = 1.5f;  // units a cup travels per tick
    // Ticks until the next speed-up. It lives for the whole run of the program: a new game carries
    // on from what the previous one left.
    static int ramp_cnt;

    // ---- nodes, in drawing order ----
    eng::Sprite* background = nullptr;
    eng::Sprite* eater = nullptr;  // container at (130, 230)
    eng::Sprite* eater_back = nullptr;
    eng::Sprite* arm_left = nullptr;
    eng::Sprite* arm_right = nullptr;
    eng::Sprite* eater_body = nullptr;
    eng::Sprite* mouth = nullptr;
    eng::Sprite* eyes = nullptr;
    eng::Sprite* eyes_closed = nullptr;
    eng::Sprite* cups[kCups] = {};
    eng::Sprite* levers[kLevers] = {};  // containers at the levers' feet
    eng::Sprite* lever_arms[kLevers] = {};
    eng::Sprite* balls[kBalls] = {};
    eng::Sprite* dispensers[kLevers] = {};
    eng::Sprite* cream[kLevers] = {};  // the strip inside each dispenser
    eng::Sprite* cup_fronts[kCups] = {};

  protected:
    void ReInitVars() override;
    void InitAll() override;
    void levelTouchBegan(const myTouchEvent& ev, const eng::Touch& t) override;
    void onStartTimeLevel() override;

  private:
    void addEater();
    void startIdleAnimations();
    void addCups();
    void addLevers();
    void addBalls();
    void addDispensers();
    void addCupFronts();

    bool leverHit(int i, eng::Vec2 p) const;
    bool anyBallFree() const;
    void swingLever(int i);
    void dropBall(int i);
    void rampUp();
    void letCupsIn();
    void capRisingBalls();
    void moveCup(int i);
    void emptyCup(int i);
    void eatBall(int j);
    void chew();
    void tipCupAway(int i);
    void showCupFront(int i);
    void addDroppingBallsToPanel();
};
