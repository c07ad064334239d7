// Mini-game 7, pinball with three balls: the first touch sends three balls with blinking eyes up
// the launch lane on the left, one every half second. Taps on the left or right half flip the
// left or right flipper; the three round bumpers kick a ball away in a random direction for 5
// points; spinners turn by themselves; triangles flash while a ball is over them. When all three
// balls have fallen out at the bottom the panel follows 2 s later. There is no clock.
//
// The scene's physics world runs at speed 2 (0 while the pause menu is up). Flippers and spinners
// are held in place by a per-frame step; the flippers fall back and the bumpers turn in the 1/24 s
// tick spec1_onTimePassed. The state is public so that tests can look into it.
#pragma once

#include "engine/sprite.h"
#include "frame/LevelLayer.h"

class Pinball_level : public LevelLayer {
  public:
    Pinball_level() : LevelLayer(7) {}
    static eng::Scene* createScene();

    static constexpr int kBalls = 3;
    static constexpr int kBumpers = 3;
    static constexpr int kSpinners = 3;
    static constexpr int kTriangles = 10;
    enum Side { kLeft, kRight, kSides };

    // The level's part of every touch the frame passes on (began, moved and ended alike).
    void onSceneTouchEvent(const myTouchEvent& ev);
    // First touch of two bodies: a ball that hits a bumper is kicked away for 5 points. Every
    // contact is allowed.
    bool onContactBegin(eng::Node* a, eng::Node* b);
    // Every frame: the spinners and flippers held at their places, the flippers within their swing.
    void update(float dt);
    // Every 1/24 s: flippers fall back, bumpers turn, triangles flash, the end test.
    void spec1_onTimePassed(float dt);
    // Every 0.5 s after the first touch: the second and third launch, then the post comes back.
    void shar_start_onTimePassed(float dt);
    void lev_success() override;

    // ---- level state ----
    bool pin_started = false;  // the first touch has launched the balls
    int launch_count = 0;      // launches and launch-timer ticks so far
    eng::Vec2 flipper_rest[kSides];

    // ---- nodes, in drawing order ----
    eng::Sprite* background = nullptr;
    eng::Sprite* post = nullptr;       // closes the launch lane; lowered while the balls go up
    eng::Node* walls[3] = {};          // left, right, top; bodies only
    eng::Sprite* deflector = nullptr;  // hidden; turns launched balls into the table
    eng::Sprite* guides[kSides] = {};
    eng::Sprite* flippers[kSides] = {};
    eng::Sprite* bumpers[kBumpers] = {};
    eng::Sprite* spinners[kSpinners] = {};
    eng::Sprite* triangles[kTriangles] = {};  // right and left in turn, top to bottom
    eng::Sprite* balls[kBalls] = {};

  protected:
    void InitAll() override;
    void levelTouchBegan(const myTouchEvent& ev, const eng::Touch& t) override;
    void levelTouchMoved(const myTouchEvent& ev, const eng::Touch& t) override;
    void levelTouchEnded(const myTouchEvent& ev, const eng::Touch& t) override;

  private:
    void addBackground();
    void addPost();
    void addWalls();
    void addDeflector();
    void addGuides();
    void addFlippers();
    void addBumpers();
    void addSpinner(int i);
    void addTriangles();
    void addBalls();

    void launchBall(int b);
    void flip(float x);
    void holdSpinner(int i);
    void holdFlipper(int side);
    void letFlipperFall(int side);
    void flashTrianglesUnderBalls();
    void endWhenAllBallsAreLost();
    void kickOffBumper(eng::Node* bumper, eng::Node* ball);
    void addChasingBallsToPanel();
};
