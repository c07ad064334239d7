// Mini-game 8, the flying cat: a cat flies to the right over a sky and a sea that scroll in six
// parallax layers. Holding the left half of the screen makes it dive, the right half makes it
// climb (the other half's button dims meanwhile); the world scrolls up or down in lockstep within
// its limits. Fish in the sea and fish-shaped creatures in the sky are swallowed for a point each;
// thunderclouds and eels shake the cat with a shock that costs nothing. Splashes at the surface,
// bubbles under water and a trail of stars always. The game lasts one turn of the clock (36 s).
//
// Rules run in the 1/48 s tick shed1 (speeds are per tick), scheduled at scene entry; its parallax
// part runs before the start and after the end too. Creatures come from two pools of 100 made once
// in InitAll and are parked at x 1480 when free; a creature's tag is its speed while it swims and
// kSwallowed once the cat has caught it. The state is public so that tests can look into it.
#pragma once

#include "engine/particle_system.h"
#include "engine/sprite.h"
#include "frame/LevelLayer.h"

class Flycat_level : public LevelLayer {
  public:
    Flycat_level() : LevelLayer(8) {}
    static eng::Scene* createScene();

    static constexpr int kPool = 100;                // creatures in each of the two pools
    static constexpr int kSwallowed = 123;           // tag of a creature on its way into the cat
    static constexpr float kParkX = 1480;            // where free creatures wait, off screen to the right
    static constexpr const char* kDanger = "tucha";  // name of clouds and eels

    // Steering.
    static constexpr int kNoSteer = -1;
    static constexpr int kDive = 1;   // left half held
    static constexpr int kClimb = 2;  // right half held

    // The scrolling layers, in drawing order; each is two copies side by side.
    enum LayerIndex { kFarSky, kSky2, kSky3, kSky4, kSeaUnder, kSeaOver, kLayers };

    // The game tick; dt is not used.
    void shed1(float dt);
    // End of the splash animation.
    void w_fl_end();
    // End of the shock animation.
    void shock_end();

    void lev_success() override;

    // Top edge of the sea's first under copy, where sea creatures live below and sky ones above.
    float waterTop() const;
    // The sea's first under copy's position y, which the vertical limits apply to.
    float waterY() const { return layers[kSeaUnder][0]->y(); }

    // ---- level state ----
    int speed = 4;  // creatures swim at speed + 2 ... speed + 8 units per tick
    int dir = kNoSteer;
    bool splash_on = false;
    bool shock_on = false;
    int sky_cnt = 0;
    int sea_cnt = 0;
    // Ticks towards the next speed-up. It lives for the whole run of the program: a new game
    // carries on from where the previous one left it.
    static int speedup_cnt;

    // ---- nodes, in drawing order ----
    eng::Sprite* backdrop = nullptr;
    eng::Sprite* layers[kLayers][2] = {};  // the sea's over copies come after the creatures
    eng::Sprite* splash = nullptr;
    eng::Sprite* cat = nullptr;   // container; its position is the cat's catching point
    eng::Sprite* tail = nullptr;  // container inside the cat holding the trail, the smoke and the tail
    eng::ParticleSystem* star_trail = nullptr;
    eng::ParticleSystem* smoke = nullptr;
    eng::Sprite* tail_pic = nullptr;
    eng::Sprite* cat_pic = nullptr;
    eng::Sprite* cat_shocked = nullptr;
    eng::ParticleSystem* bubbles = nullptr;
    eng::Sprite* sky_obj[kPool] = {};
    eng::Sprite* sea_obj[kPool] = {};
    eng::Sprite* up_but = nullptr;    // climb, on the right
    eng::Sprite* down_but = nullptr;  // dive, on the left

  protected:
    void ReInitVars() override;
    void InitAll() override;
    void onSceneEntered() override;
    void levelTouchBegan(const myTouchEvent& ev, const eng::Touch& t) override;
    void levelTouchEnded(const myTouchEvent& ev, const eng::Touch& t) override;
    void pauseExtras() override { stopSteering(); }

  private:
    // Building.
    void addLayers(int from, int to);
    void addCat();
    void addEmitters();
    void addSkyCreatures();
    void addSeaCreatures();
    void addButtons();

    // Steering.
    void stopSteering();

    // The tick, in its order.
    void scrollLayers();
    void launchCreatures();
    void launch(eng::Sprite* const pool[], int& counter, bool sky);
    void speedUp();
    void swimCreatures();
    // Moves the cat and the world; returns the creatures' vertical shift for this tick.
    float steerCatAndWorld();
    void splashAtSurface();
    void moveCreatures(eng::Sprite* const pool[], float dy);
    void pullTowardsCat(eng::Sprite* c);
    void shock();
    void swallow(eng::Sprite* c);

    // The end.
    void addBobbingCatToPanel();
};
