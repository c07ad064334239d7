// Mini-game 9, candies into the basket: candies are thrown in from the left edge and fly across
// the screen in high arcs, ever more often. A tap on a candy in the left half of the screen knocks
// it further right; a tap on one in the right half sends it into the basket at the bottom right,
// one point a candy. A star flashes where a candy is hit. The game lasts one turn of the clock
// (60 s).
//
// Rules run in the 1/48 s tick shed1 (waits are counted in ticks). The 100 candies are made once
// in InitAll and reused; a candy's tag is its state. Every pause (pause button, back key, background)
// also pauses every candy's own flight. The state is public so that tests can look into it.
#pragma once

#include "engine/sprite.h"
#include "frame/LevelLayer.h"

class puzyr_level : public LevelLayer {
  public:
    puzyr_level() : LevelLayer(9) {}
    static eng::Scene* createScene();

    static constexpr int kCandies = 100;

    // Candy tags.
    static constexpr int kCandyFree = 0;    // hidden, no flight, ready to be thrown
    static constexpr int kCandyFlying = 1;  // thrown, knocked on, or on its way to the basket

    // The game tick, every 1/48 s from the clock's start; dt is not used.
    void shed1(float dt);
    // Throws one free candy in from the left edge.
    void polet();
    // Candy i has landed in the basket: its point, and back to the pool.
    void hop_korz(int i);

    void lev_success() override;

    // ---- level state ----
    int spawn_gap = 140;  // ticks between two thrown candies
    int spawn_wait = 5;   // ticks until the next candy is thrown
    // Ticks until spawn_gap next shrinks. It lives for the whole run of the program: a new game
    // carries on from what the previous one left.
    static int speedup_tick;

    // ---- nodes, in drawing order ----
    eng::Sprite* background = nullptr;
    eng::Sprite* basket_back = nullptr;
    eng::Sprite* candies[kCandies] = {};  // containers holding one candy picture each
    eng::Sprite* basket_front = nullptr;
    eng::Sprite* star = nullptr;  // the tap star, hidden between hits

  protected:
    void ReInitVars() override;
    void InitAll() override;
    void levelTouchBegan(const myTouchEvent& ev, const eng::Touch& t) override;
    void onStartTimeLevel() override;
    void pauseExtras() override;
    void resumeExtras() override;

  private:
    void addBasketPicture(eng::Sprite*& slot, const char* picture);
    void addCandies();
    void addStar();

    bool candyHit(int i, eng::Vec2 p) const;
    void flashStar(eng::Vec2 at);
    void knockOn(int i);
    void sendToBasket(int i);
    void squashBasket();

    void speedUp();
    void throwWhenDue();
    void freeFallenCandies();
    void freeCandy(int i);
    bool anyCandyFree() const;

    void addJugglingToPanel();
};
