// Mini-game 11, vegetable soup: a saucepan of bubbling soup stands in the middle of the kitchen.
// Onions, cabbages, tomatoes and potatoes are thrown in from the left and right edges in high
// arcs, ever more often and faster. The child drags a board along the bottom; a vegetable that
// comes down onto it bounces up in an arc into the saucepan (1 point). The game lasts one turn of
// the clock (about 34 s); the panel then shows a cabbage hopping in and out of a saucepan.
//
// Rules run in the 1/48 s tick shed1 (speeds and waits are per tick). The hundred vegetables are
// made once in InitAll and reused; a vegetable's node tag holds its state. The soup simmers
// ("sup", looped) from the moment the level is built; the frame silences it on every way out.
// The state is public so that tests can look into it.
#pragma once

#include "engine/particle_system.h"
#include "engine/sprite.h"
#include "frame/LevelLayer.h"

class kastr_level : public LevelLayer {
  public:
    kastr_level() : LevelLayer(11) {}
    static eng::Scene* createScene();

    static constexpr int kVegetables = 100;

    // Vegetable tags.
    static constexpr int kIdle = 0;      // hidden, free to be thrown
    static constexpr int kThrown = 1;    // flying in from an edge
    static constexpr int kBouncing = 2;  // bounced off the board, on its way into the saucepan

    // One vegetable's flight. A throw fills it in; a bounce restarts it from the board.
    struct Flight {
        float x0 = 0, y0 = 0;  // where this flight started
        float b = 0;           // horizontal part of the throw
        float a = 0;           // vertical part of the throw
        float t = 0;           // flight time so far
        float v = 0;           // speed of the throw
        float angle = 0;       // of the throw, radians
        float d = 1;           // +1 thrown from the left, -1 from the right
    };

    // Throws a vegetable in from a random edge (one already flying in is never taken).
    void polet();
    // The game tick, every 1/48 s from the clock's start; dt is not used.
    void shed1(float dt);
    void lev_success() override;

    // ---- level state ----
    bool board_held = false;
    int throw_countdown = 20;  // ticks until the next throw
    int throw_interval = 70;   // ticks between throws, down to 10
    float spin_step = 2.0f;    // degrees a vegetable turns per tick
    float time_step = 0.2f;    // flight time added per tick
    // Picks "bulk1" or "bulk2" for the next landing. It lives for the whole run of the program, so
    // landings alternate across games and replays; the first of a run plays "bulk2".
    static bool sound_toggle;
    unsigned soup_sound = 0;  // the looped "sup"
    Flight flights[kVegetables];

    // ---- nodes, in drawing order ----
    eng::Sprite* kitchen = nullptr;
    eng::Sprite* pot_back = nullptr;
    eng::Sprite* vegetables[kVegetables] = {};
    eng::Sprite* pot_front = nullptr;
    eng::ParticleSystem* bubbles = nullptr;
    eng::Sprite* board = nullptr;

  protected:
    void ReInitVars() override;
    void InitAll() override;
    void levelTouchBegan(const myTouchEvent& ev, const eng::Touch& t) override;
    void levelTouchMoved(const myTouchEvent& ev, const eng::Touch& t) override;
    void levelTouchEnded(const myTouchEvent& ev, const eng::Touch& t) override;
    void onStartTimeLevel() override;

  private:
    void addVegetables();
    void addBubbles();

    bool anyNotThrown() const;
    void countDownToThrow();
    void flyThrown(int i);
    bool onBounceWindow(const eng::Sprite* veg) const;
    void bounceOffBoard(int i);
    void flyBouncing(int i);
    bool inSoup(const eng::Sprite* veg) const;
    void landInSoup(int i);

    void addHoppingCabbage();
};
