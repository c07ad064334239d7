// Mini-game 5, rain on the meadow: two clouds drift across the sky above a bare meadow of 20 trees
// and 256 grass blades. A tapped cloud stops and rains for 2 s (only one rains at a time); the
// plants strictly under it grow, every plant slowly shrinks back, and a gauge at the top left
// fills with the meadow's growth. When the meadow is 98% grown the game is won: the frame's counter,
// which has shown the seconds since entry, moves to the middle and the time left of an hour is
// counted up into points before the panel shows a raining cloud and a growing tree.
//
// Timers on the layer: "timer" (1 s from entry, the seconds), "spec1" (1/48 s, the clouds drift),
// "spec2" (1/24 s, growth, the gauge and the win test), "timer_on_win" (1/48 s, the final count).
// State and nodes are public so that tests can set up a meadow and look into it.
#pragma once

#include "engine/clipping_node.h"
#include "engine/draw_node.h"
#include "engine/label.h"
#include "engine/math.h"
#include "engine/particle_system.h"
#include "engine/sprite.h"
#include "frame/LevelLayer.h"

class TuchkyLevel : public LevelLayer {
  public:
    TuchkyLevel() : LevelLayer(5) {}
    static eng::Scene* createScene();

    static constexpr int kClouds = 2;
    static constexpr int kTrees = 20;
    static constexpr int kGrass = 256;
    static constexpr int kPlants = kTrees + kGrass;  // trees first, then grass
    static constexpr int kMaxSeconds = 3600;         // an hour or more of play is worth nothing

    // The tap area of cloud n: its picture's box carried into the layer by its container.
    eng::Rect cloudRect(int n) const;
    float cloudWidth(int n) const;

    // ---- rules, in the order the game runs them ----
    void start_timer();
    void timer_onTimePassed(float dt);
    // A touch on cloud n; true when it starts the rain (or is swallowed because play is over).
    bool tucha_onAreaTouched(const myTouchEvent& ev, int n);
    void tucha_end(int n);
    void spec1_onTimePassed(float dt);
    void spec2_onTimePassed(float dt);
    void timer_on_win_0();
    void timer_on_win();
    void timer_on_win_callb();
    void timer_on_win_onTimePassed(float dt);
    void lev_success() override;
    // The seconds start before the frame's entry work (the music).
    void onEnter() override;
    // Leaving the level (any way) silences its looping sounds.
    void onExit() override;

    // ---- level state ----
    bool cloud_rain[kClouds] = {};
    bool rain_busy = false;  // some cloud is raining
    unsigned rain_sound_id = 0;
    float plant_grow[kPlants] = {};
    float plant_limit[kPlants] = {};
    float limit_total = 0;
    int elapsed = 0;  // seconds shown by the timer, at most an hour
    bool timer_running = false;
    unsigned count_sound_id = 0;
    eng::Label* result_label = nullptr;

    // ---- nodes, in drawing order ----
    eng::Sprite* background = nullptr;
    eng::Sprite* clouds[kClouds] = {};  // containers
    eng::ParticleSystem* rain[kClouds] = {};
    eng::Sprite* cloud_pics[kClouds] = {};
    eng::ClippingNode* water[kClouds] = {};
    eng::DrawNode* water_stencil[kClouds] = {};
    eng::Sprite* plants[kPlants] = {};
    eng::Sprite* foreground = nullptr;
    eng::ClippingNode* gauge = nullptr;
    eng::DrawNode* gauge_stencil = nullptr;
    eng::Sprite* gauge_frame = nullptr;
    eng::Sprite* panel_cloud = nullptr;
    eng::Sprite* panel_tree = nullptr;

  protected:
    void ReInitVars() override;
    void InitAll() override;
    void levelTouchBegan(const myTouchEvent& ev, const eng::Touch& t) override;
    // Only a touch's beginning counts here; this row has no clock to start.
    void levelTouchEnded(const myTouchEvent&, const eng::Touch&) override {}

  private:
    void addCloud(int n);
    void addPlants();
    void addPlant(int i, int j);
    void addGauge();
    void startRain(int n);
    void waterPlantsUnder(int n);
    float shrinkPlants();
    void showTime();
    void showResult();
    void stopLoopingSounds();
    void addRainingCloudToPanel();
    void addGrowingTreeToPanel();
};
