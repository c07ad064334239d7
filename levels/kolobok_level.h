// Mini-game 10, rolling bun: a bun with a face and two arms rolls down a snowy slope while the
// scenery streams past. Snowballs roll towards it at eight heights; the bun swallows every one it
// touches (a point, ten for a yellow one) and grows a little each time. A tap anywhere makes it
// jump for the high ones. There is no clock: after a short wind-up the game follows a fixed
// timeline of 33 s in which the slope steepens and flattens, the scenery speeds up from 5 to about
// 30 units a tick, and at the end the bun flies off the slope; then the panel shows it waving.
//
// The world is three tilted groups (far hills, track, near hills) rotated by `slope`; the bun and
// the snowballs live in the track group's coordinates. Rules run in the 1/72 s tick shed1 (speeds
// and waits per tick). The 50 snowballs are made once in InitAll and reused: a free one is parked
// at x = 1800, one in play has tag 0, a swallowed one tag 123 until it is launched again. The state
// is public so that tests can look into it.
#pragma once

#include "engine/sprite.h"
#include "frame/LevelLayer.h"

class kolobok_level : public LevelLayer {
  public:
    kolobok_level() : LevelLayer(10) {}
    static eng::Scene* createScene();

    static constexpr int kSnowballs = 50;
    static constexpr int kCopies = 3;  // pictures of each kind of scenery, 1280 apart
    static constexpr int kLastPhase = 6;
    // Snowball tags.
    static constexpr int kInPlay = 0;
    static constexpr int kSwallowed = 123;

    // The bun's wind-up, 1 s after the scene is entered.
    void start_l();
    // End of the wind-up: the eyes open wide, the tick starts and jumps are allowed.
    void start_l2();
    // End of a jump: the next tap may jump again.
    void to_j_allowed();
    // The game tick, every 1/72 s from the end of the wind-up; dt is not used.
    void shed1(float dt);
    // Sets is_ending first (which stops the tick), then the panel with the waving bun.
    void lev_success() override;

    // ---- level state ----
    bool can_jump = false;
    float track_speed = 5;  // units per tick for scenery and snowballs; the bun rolls as many degrees
    float slope = 20;       // rotation of the three world groups, degrees
    int phase = 0;          // stage of the timeline, 0-6 (4: the fly-off, 6: over)
    int ticks = 0;          // ticks of shed1 since the start
    int spawn_wait = 10;    // ticks until the next snowball

    // ---- nodes, in drawing order ----
    eng::Sprite* background = nullptr;
    eng::Sprite* far_hills = nullptr;  // world groups, picture-less
    eng::Sprite* track = nullptr;
    eng::Sprite* near_hills = nullptr;
    eng::Sprite* far_tiles[kCopies] = {};
    eng::Sprite* fences[kCopies] = {};
    eng::Sprite* track_tiles[kCopies] = {};
    eng::Sprite* bun = nullptr;  // group in the track, picture-less
    eng::Sprite* back_arm = nullptr;
    eng::Sprite* bun_body = nullptr;
    eng::Sprite* smile = nullptr;
    eng::Sprite* mouth_open = nullptr;
    eng::Sprite* eyes = nullptr;       // shown until the wind-up ends
    eng::Sprite* eyes_wide = nullptr;  // shown during play
    eng::Sprite* front_arm = nullptr;
    eng::Sprite* snowballs[kSnowballs] = {};
    eng::Sprite* near_tiles[kCopies] = {};
    eng::Sprite* trees[kCopies] = {};

  protected:
    void ReInitVars() override;
    void InitAll() override;
    void onSceneEntered() override;
    void levelTouchBegan(const myTouchEvent& ev, const eng::Touch& t) override;
    // No clock to start: lifting a finger does nothing.
    void levelTouchEnded(const myTouchEvent& ev, const eng::Touch& t) override {}
    void pauseExtras() override;
    void resumeExtras() override;

  private:
    bool wind_up_planned = false;

    void addFarHills();
    void addTrack();
    void addBun();
    void addSnowballs();
    void addNearHills();

    void jump();
    bool advanceTimeline();
    void moveWorld();
    void hideSnowballs();
    void rollSnowball(eng::Sprite* ball);
    bool touchesBun(const eng::Sprite* ball) const;
    void swallow(eng::Sprite* ball);
    void countDownToLaunch();
    void launchSnowball();
    void scrollScenery();
    void scrollTile(eng::Sprite* tile);
    void scrollScattered(eng::Sprite* thing, float baseScale);
    void addBunFigureToPanel();
};
