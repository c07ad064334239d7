// Mini-game 12, the chameleon: it sits at the bottom centre and sways while flies and beetles come
// in at the top, one every 30 ticks, and wander about as the whole meadow drifts down. A tap picks
// a target: the chameleon turns towards it 2 degrees a tick and shoots out its tongue (0.3 s out,
// 0.3 s back). An insect that the tip touches while the tongue is on its way out rides back on it
// and is eaten for a point. The game lasts one turn of the clock (20 s).
//
// Rules run in the 1/48 s tick shed1 (speeds and waits are per tick). The 90 insects and the 30
// fly shadows are made once in InitAll and reused; an insect's node tag holds its state. The state
// is public so that tests can look into it.
#pragma once

#include "engine/sprite.h"
#include "frame/LevelLayer.h"

class hamel_level : public LevelLayer {
  public:
    hamel_level() : LevelLayer(12) {}
    static eng::Scene* createScene();

    static constexpr int kFlies = 30;           // insects 0-29, each with its shadow
    static constexpr int kBeetlesPerKind = 30;  // insects 30-59 of the first kind, 60-89 of the second
    static constexpr int kInsects = kFlies + 2 * kBeetlesPerKind;

    // Insect tags.
    static constexpr int kInsectIdle = 0;     // hidden, not in play
    static constexpr int kInsectTurnDue = 1;  // just placed or between turns: a new turn next tick
    static constexpr int kInsectFlying = 2;
    static constexpr int kInsectCaught = 3;  // stuck to the tongue's tip

    // The game tick, every 1/48 s from the clock's start; dt is not used.
    void shed1(float dt);
    // Places one insect just above the top edge, heading straight down.
    void add_muha();
    // End of insect i's turn.
    void toTag1(int i);
    // Insect i is eaten: its point, and back to the pool.
    void toTag0(int i);
    // The tongue has reached its length (or caught something) and is coming back.
    void to_yazyk_back();
    // The tongue is in again: the head and the body sway once more.
    void to_yazyk_off();

    void lev_success() override;

    // The tongue's tip in the layer's space, through the scaled tongue and the turned head and body.
    eng::Vec2 tongueTip() const;

    // ---- level state ----
    bool tongue_on = false;    // a shot is in progress
    bool tongue_back = false;  // the tongue is on its way back
    bool shot_wanted = false;  // a target is picked and the chameleon is turning towards it
    eng::Vec2 aim;             // the target
    int insect_wait = 0;       // ticks until the next insect is placed

    // ---- nodes, in drawing order ----
    eng::Sprite* backgrounds[2] = {};
    eng::Sprite* insects[kInsects] = {};  // flies are pictures; beetles containers of legs and body
    eng::Sprite* body_group = nullptr;    // container at (640, 0)
    eng::Sprite* arm_front = nullptr;
    eng::Sprite* arm_back = nullptr;
    eng::Sprite* head_group = nullptr;
    eng::Sprite* tongue = nullptr;
    eng::Sprite* tongue_tip = nullptr;  // empty marker inside the tongue
    eng::Sprite* head = nullptr;
    eng::Sprite* eyes[2] = {};
    eng::Sprite* eyes_closed[2] = {};
    eng::Sprite* body = nullptr;
    eng::Sprite* shadows[kFlies] = {};

  protected:
    void ReInitVars() override;
    void InitAll() override;
    void levelTouchBegan(const myTouchEvent& ev, const eng::Touch& t) override;
    void onStartTimeLevel() override;
    void pauseExtras() override;
    void resumeExtras() override;

  private:
    void addBackground();
    void addBeetles();
    void addChameleon();
    void addShadows();
    void addFlies();
    void startSway();
    void startHeadAndBodySway();

    void placeInsects();
    void scrollBackground();
    void turnOrShoot();
    void shoot();
    void moveInsect(int i);
    void retire(int i);
    void chooseTurn(int i);
    void followFlies();
    void catchInsects();
    bool touchesCatchSquare(const eng::Sprite* insect, eng::Vec2 tip) const;
    void pullInWith(int i);
    void setChameleonPaused(bool paused);
    void addWalkersToPanel();
};
