// Mini-game 0: the child steers a flying saucer over an endlessly scrolling meadow. Its beam lifts
// sheep into the saucer (1 point, 10 for a golden one); rams charge and leap at it, and the third
// ram hit sends the saucer off to the level-complete panel with a net full of sheep.
//
// Timers on the layer: spec1_onTimePassed (1/48 s, the main tick: steering, sheep, rams, hover),
// spec2_onTimePassed (1 s, a sheep starts walking), spec3_onTimePassed (4 s, a ram starts a charge),
// spec4_onTimePassed (0.1 s, picture flips, beam and light) and, after a ram hit,
// spec5_onTimePassed (1/48 s, the spin, which unschedules itself). Speeds are units per tick.
// The state is public so that tests can set up a scene and look into it.
#pragma once

#include "frame/LevelLayer.h"

namespace eng {
class ParticleSystem;
}

class AlienAttack : public LevelLayer {
  public:
    AlienAttack() : LevelLayer(0) {}
    static eng::Scene* createScene();

    static constexpr int kSheepCount = 50;
    static constexpr int kRamCount = 7;
    static constexpr int kTileCopies = 3;
    enum TiledLayer { kMountains, kGround, kEarth, kTiledLayerCount };

    // ---- timers ----
    void spec1_onTimePassed(float dt);
    void spec2_onTimePassed(float dt);
    void spec3_onTimePassed(float dt);
    void spec4_onTimePassed(float dt);
    void spec5_onTimePassed(float dt);

    // Shows the panel with the saucer towing the net of sheep (once; later calls do nothing).
    void lev_success() override;

    // ---- level state ----
    eng::Vec2 target;        // where the finger last was, in whole units
    eng::Vec2 saucer_point;  // the steered saucer position before the hover wobble
    float hover_phase = 0;   // radians, 0 to 6.28
    bool beam_busy = false;  // a sheep was in the beam during the last tick
    bool beam_sound_playing = false;
    unsigned beam_sound = 0;  // the looped "ufoup"
    int light_index = 0;      // 0..2
    float beam_height = 0;    // unscaled height of beam picture A: how far the beam reaches
    bool spinning = false;
    int hits = 0;
    unsigned end_sound = 0;  // the looped "ufo-floating" of the departure
    bool sheep_walking[kSheepCount] = {};
    float sheep_walk_target[kSheepCount] = {};
    bool ram_charging[kRamCount] = {};
    float ram_charge_target[kRamCount] = {};
    eng::Sprite* end_picture_holder = nullptr;

    // ---- nodes ----
    eng::Sprite* background = nullptr;
    eng::Sprite* tiles[kTiledLayerCount][kTileCopies] = {};
    // Each sheep: a picture-less container with standing (tag 1), walking-step and grazing pictures.
    eng::Sprite* sheep[kSheepCount] = {};
    eng::Sprite* sheep_pics[kSheepCount][3] = {};
    // Each ram: a picture-less container with standing, walking-step and leaping pictures.
    eng::Sprite* rams[kRamCount] = {};
    eng::Sprite* ram_pics[kRamCount][3] = {};
    eng::Sprite* saucer = nullptr;  // the container that moves, tilts and spins
    eng::Sprite* beam_a = nullptr;
    eng::Sprite* beam_b = nullptr;
    eng::Sprite* catch_box = nullptr;  // never drawn: the box sheep and rams must reach
    eng::Sprite* saucer_pic = nullptr;
    eng::Sprite* damaged_pic = nullptr;
    eng::Sprite* red_light = nullptr;
    eng::ParticleSystem* smoke[3] = {};

  protected:
    void ReInitVars() override;
    void InitAll() override;
    void levelTouchBegan(const myTouchEvent& ev, const eng::Touch& t) override;
    void levelTouchMoved(const myTouchEvent& ev, const eng::Touch& t) override;
    void levelTouchEnded(const myTouchEvent& ev, const eng::Touch& t) override;

  private:
    void addScenery();
    void addSheep();
    void addRams();
    void addSaucer();
    eng::ParticleSystem* makeSmoke();
    void scheduleTimers();

    void steerSaucer();
    void scrollWorld(float direction);
    void fitBeamToGround();
    bool moveSheep();  // returns whether any sheep was lifted
    void catchSheep(int i);
    void liftSheep(int i);
    void walkSheep(int i);
    void moveRams();
    void moveChargingRam(int j);
    void ramHit();
    void startDeparture();
    void hover();

    void flipSheep(int i);
    void flipRam(int j);
    void flipBeam();

    void buildCatchPicture();
    static eng::Vec2 wholeUnits(const eng::Touch& t);
};
