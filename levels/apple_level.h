// Mini-game 1, apple and worms: worms crawl and wriggle towards an apple from both sides, faster
// and faster; a tap squashes one (a point each), a worm that gets there bites a stage off one half
// and slinks away, and the bite after both halves are eaten down ends the game.
//
// Every worm comes from a pool of 100 per side made once in InitAll. Where a worm is tells its
// state: parked off screen on its own side it is idle and may be sent; anywhere else it is on its
// way (crawling, squashed, or leaving after its bite). A worm that has bitten keeps its bite mark
// and is never sent again, so a game uses at most eleven worms up that way.
#pragma once

#include <array>
#include <string>

#include "frame/LevelLayer.h"

class apple_level : public LevelLayer {
  public:
    static constexpr int kWormsPerSide = 100;
    static constexpr int kSegments = 8;
    static constexpr int kStages = 6;  // pictures per apple half, 0 whole .. 5 eaten down
    static constexpr int kLastStage = kStages - 1;

    // Where a worm comes from; also names the apple half on that side (right worms eat the right
    // half first).
    enum Side { kRight = 0, kLeft = 1 };

    struct Worm {
        eng::Sprite* body = nullptr;                     // picture-less container; its position is the worm's
        std::array<eng::Sprite*, kSegments> segments{};  // 0 next to the head
        eng::Sprite* head = nullptr;
        eng::Sprite* mouth = nullptr;     // the head's child "rot", shown while biting
        eng::Sprite* squashed = nullptr;  // its box is the worm's touch box
        eng::Sprite* eyes = nullptr;      // on the squashed picture
        float phase = 0;                  // wriggle phase, radians
        bool bitten = false;
    };

    apple_level() : LevelLayer(1) {}
    static eng::Scene* createScene();

    // ---- the level's rules ----
    void add_worm_right() { sendWorm(kRight); }
    void add_worm_left() { sendWorm(kLeft); }
    // Squash right / left worm `index` for a touch-began record; 1 when it was squashed, else 0.
    int worm_rect_onAreaTouched(const myTouchEvent& ev, int index) { return squash(kRight, ev, index); }
    int worm_rect2_onAreaTouched(const myTouchEvent& ev, int index) { return squash(kLeft, ev, index); }
    // Put every squashed worm of that side whose blinking has ended back into the pool.
    void worm1_remove() { returnSquashedWorms(kRight); }
    void worm2_remove() { returnSquashedWorms(kLeft); }
    // The apple is gone: play stops, every worm rears up, the panel follows a second later.
    void yabloko_sojrali();
    void lev_success() override;

    void spec1_onTimePassed(float dt);  // wriggle, every 1/24 s
    void spec2_onTimePassed(float dt);  // crawl and bite, every 1/24 s
    void spec3_onTimePassed(float dt);  // sending, every 0.1 s
    void spec4_onTimePassed(float dt);  // speed-up, every 2 s

    // Whether worm w of side s is parked in its pool / somewhere on its way.
    static bool isIdle(Side s, const Worm& w);
    static bool isOnItsWay(Side s, const Worm& w);
    // The worm's touch box in layer coordinates (the container's rotation and scale ignored).
    static eng::Rect touchBox(const Worm& w);

    // ---- level state ----
    std::array<std::array<std::string, kStages>, 2> stage_pictures;  // per half
    std::array<std::array<eng::Sprite*, kStages>, 2> apple_stage{};  // per half, one visible
    std::array<int, 2> stage{};                                      // visible stage of each half
    std::array<int, 2> spawn_interval{};                             // per side, in 0.1 s sending ticks
    std::array<int, 2> spawn_counter{};                              // per side
    std::array<std::array<Worm, kWormsPerSide>, 2> worms;            // per side

  protected:
    void ReInitVars() override;
    void InitAll() override;
    void onSceneEntered() override;
    void levelTouchBegan(const myTouchEvent& ev, const eng::Touch& t) override;
    // The level's clock is never shown, so the first tap starts nothing.
    void levelTouchEnded(const myTouchEvent& ev, const eng::Touch& t) override {}

  private:
    void addApple();
    Worm makeWorm(Side s);
    void addWormPools();
    void startPlay();

    void sendWorm(Side s);
    void wriggle(Side s, Worm& w);
    void crawl(Side s, Worm& w);
    bool reachedApple(Side s, float x) const;
    void bite(Side s, Worm& w);
    void eatStage(Side half);
    void chompAndLeave(Side s, Worm& w);
    int squash(Side s, const myTouchEvent& ev, int index);
    void returnSquashedWorms(Side s);

    void rearUp(Side s, Worm& w);
    void bobHeads();
    void addEndPicture();
};
