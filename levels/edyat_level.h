// Mini-game 4, feed the animals from the belt: a dog, a cat and a hare stand side by side in a
// random order while a belt along the bottom carries bones, fish and carrots from right to left.
// The child drags a piece of food onto an animal: the right one (dog bone, cat fish, hare carrot)
// is chewed for 1.9 s, gives 15 points and makes the animal 0.05 bigger (until it would reach up
// to the counter); the wrong food, or food given to an animal still chewing, is thrown away to the
// upper left; food let go anywhere else vanishes. The game lasts one turn of the frame's clock (60 s).
//
// The 80 pieces of food are made once in InitAll and reused. Where a piece is tells most of its
// state: parked at x >= 1665 off the right edge, on the belt below that; drag_idx, eat_idx and
// food_thrown mark the pieces in the child's hand, in a mouth and in the air. Rules run in timers:
// the belt every 1/24 s from the clock's start, the sway every 1/24 s and the three blinks from
// InitAll on. State and nodes are public so that tests can look at them.
#pragma once

#include "engine/math.h"
#include "engine/sprite.h"
#include "frame/LevelLayer.h"

class edyat_level : public LevelLayer {
  public:
    edyat_level() : LevelLayer(4) {}
    static eng::Scene* createScene();

    static constexpr int kAnimals = 3;
    static constexpr int kFood = 80;
    // Animal k; its container's tag (and the tag of the food it eats) is k + 1.
    enum Animal { kDog = 0, kCat = 1, kHare = 2 };

    struct AnimalNodes {
        eng::Sprite* container = nullptr;  // picture-less; placed on its standing place, scaled
        eng::Sprite* shadow = nullptr;
        eng::Sprite* swaying[2] = {};  // the dog's and the cat's tail; the hare's two ears
        eng::Sprite* body = nullptr;
        eng::Sprite* head1 = nullptr;    // mouth shut
        eng::Sprite* head2 = nullptr;    // mouth open, upright
        eng::Sprite* eyes_open[2] = {};  // in head1, head2
        eng::Sprite* eyes_shut[2] = {};
    };

    // ---- touch handling (ev.phase: 1 began, 2 ended, 3 moved) ----
    // Each takes a moved or ended touch that lies in its animal's area when it accepts it.
    bool sobaka_rect_onAreaTouched(const myTouchEvent& ev) { return animal_onAreaTouched(kDog, ev); }
    bool kot_rect_onAreaTouched(const myTouchEvent& ev) { return animal_onAreaTouched(kCat, ev); }
    bool zayac_rect_onAreaTouched(const myTouchEvent& ev) { return animal_onAreaTouched(kHare, ev); }
    // What no animal took: the dragged piece follows the finger, mouths shut, a lifted finger
    // starts the clock or drops the piece out of sight.
    void onSceneTouchEvent(const myTouchEvent& ev);
    // Whether food piece i can be picked up by a touch at the event's point.
    bool kost_onAreaTouched(const myTouchEvent& ev, int i) const;
    // The hit box of animal k, following its place and its current scale.
    eng::Rect animalArea(int k) const;

    // ---- feeding ----
    // The dragged piece is let go on animal k: eaten, or thrown away.
    void jump_jivotnoe(int k);
    // Throws the dragged piece away to the upper left; it is parked when it lands.
    void drop_eda();
    void drop_eda_callback(int i);
    // The steps of animal k's meal, at 1.3 s, 1.6 s and 1.9 s after the drop.
    void edyat1_callback(int k);
    void edyat2_callback(int k);
    void edyat3_callback(int k);
    // Puts a free parked piece, drawn at random, at the belt's entrance (none when none is free).
    void add_kost();
    // The scale animal k grows to at most: the largest at which it stays below the counter.
    float largestScale(int k) const;

    // ---- timers (dt is not used) ----
    void spec1_onTimePassed(float dt);  // the cat shuts its eyes
    void spec2_onTimePassed(float dt);  // and opens them, once
    void spec3_onTimePassed(float dt);  // the hare shuts its eyes
    void spec4_onTimePassed(float dt);
    void spec5_onTimePassed(float dt);  // the dog shuts its eyes; the belt speeds up during play
    void spec6_onTimePassed(float dt);
    void spec7_onTimePassed(float dt);  // idle sway
    void spec8_onTimePassed(float dt);  // the belt step

    void lev_success() override;

    bool isParked(int i) const;
    bool isBeingEaten(int i) const;

    // ---- level state ----
    int drag_idx = -1;
    eng::Vec2 drag_from;  // where the dragged piece was picked up
    int eat_idx[kAnimals] = {-1, -1, -1};
    int eat_busy[kAnimals] = {};
    int slot_idx[kAnimals] = {};
    // A thrown piece is in the air until drop_eda_callback parks it: the belt, the pick test and
    // the spawn draw leave it alone meanwhile.
    bool food_thrown[kFood] = {};
    int belt_speed = 18;  // units per belt tick
    int spawn_cnt = 14;   // belt ticks until the next piece enters
    float wobble = 0;     // sway phase, radians
    float animal_scale = 0.7f;

    // ---- nodes, in drawing order ----
    eng::Sprite* background = nullptr;
    AnimalNodes animals[kAnimals];  // dog, cat, hare
    eng::Sprite* food[kFood] = {};

  protected:
    void ReInitVars() override;
    void InitAll() override;
    void levelTouchBegan(const myTouchEvent& ev, const eng::Touch& t) override;
    void levelTouchMoved(const myTouchEvent& ev, const eng::Touch& t) override;
    void levelTouchEnded(const myTouchEvent& ev, const eng::Touch& t) override;
    void onStartTimeLevel() override;
    void pauseExtras() override;
    void resumeExtras() override;

  private:
    bool animal_onAreaTouched(int k, const myTouchEvent& ev);
    void drawPlaces();
    void addAnimal(int k);
    void addHead(int k, int which);
    void addFood();
    void scheduleTimers();
    void passTouchToAnimals(const myTouchEvent& ev);
    void placeDragged(const myTouchEvent& ev);
    void releaseDrag();  // the dragged piece vanishes out of sight
    void openMouth(int k);
    void shutMouth(int k);
    void shutEyes(int k, bool shut);
    void blink(int row);  // a row of the blink table: eyes shut now, open again after a while
    void openEyesAgain(int row);
    void startChewing(int k);
    void park(int i);
    bool isFree(int i) const;
    void moveBelt();
    void letFoodIn();
    void addPortraitToPanel();
    void setMealsPaused(bool paused);
    void putDraggedBack();
};
