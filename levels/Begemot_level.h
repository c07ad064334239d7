// Mini-game 2, feed the hippo: the child pulls a watermelon back in a slingshot and lets go; it
// flies in a parabola and either bursts on the hill, the ground, the belly or the head, or lands
// in the hippo's open mouth for a point. The game lasts one turn of the frame's clock (60 s).
//
// Rules run in timers of 1/24 s (speeds are per tick): flight, gulp, sway and the scenery drift;
// the blink every 1.5 s. State and nodes are public so that tests can look at them.
#pragma once

#include "engine/draw_node.h"
#include "engine/math.h"
#include "engine/sprite.h"
#include "frame/LevelLayer.h"

class Begemot_level : public LevelLayer {
  public:
    Begemot_level() : LevelLayer(2) {}
    static eng::Scene* createScene();

    // The melon's touch rules for began (1), ended (2) and moved (3).
    void onSceneTouchEvent(const myTouchEvent& ev);
    // Places the pouch and redraws both rubber strands for a melon at (x, y).
    void draw_verevka(float x, float y);
    // Launches the melon from where the rubber holds it.
    void polet();

    void spec1_onTimePassed(float dt);  // blink: eyes shut
    void spec2_onTimePassed(float dt);  // eyes open again, once
    void spec3_onTimePassed(float dt);  // sway, and a burst melon sliding down
    void spec4_onTimePassed(float dt);  // flight
    void spec5_onTimePassed(float dt);  // gulp
    void shed1(float dt);               // scenery drift

    void lev_success() override;

    // ---- level state ----
    bool grabbed = false;
    bool flying = false;   // from release until the melon lies in the slingshot again
    eng::Vec2 grab_point;  // whole units
    float launch_dx = 0;   // half the front strand's pull, set at each release
    float launch_dy = 0;
    float flight_t = 0;         // grows by 0.5 a tick
    float launch_speed = 0;     // v
    float launch_angle = 0;     // a, radians
    eng::Vec2 launch_point;     // (x0, y0)
    eng::Vec2 front_melon_end;  // rubber end points, as last drawn
    eng::Vec2 front_sling_end;
    eng::Vec2 back_melon_end;
    eng::Vec2 back_sling_end;
    float gulp_drop = 1;  // f, redrawn for each new melon
    float sway_phase = 0;
    int swallow_ticks = 0;

    // ---- nodes ----
    static constexpr int kSceneryLayers = 5;
    static constexpr int kTiles = 2;
    eng::Sprite* sky = nullptr;
    eng::Sprite* scenery[kSceneryLayers][kTiles] = {};  // layers 5, 4, 3, 2, 6
    eng::Sprite* body = nullptr;
    eng::Sprite* head_closed = nullptr;
    eng::Sprite* head_open = nullptr;
    eng::Sprite* arm = nullptr;
    // Per head (closed, open): open eyes, the unused pair, closed eyes.
    eng::Sprite* eyes_open[2] = {};
    eng::Sprite* eyes_spare[2] = {};
    eng::Sprite* eyes_shut[2] = {};
    eng::Sprite* hill = nullptr;
    eng::DrawNode* rubber_back = nullptr;
    eng::Sprite* slingshot = nullptr;
    eng::Sprite* melon = nullptr;
    eng::Sprite* burst = nullptr;
    eng::DrawNode* rubber_front = nullptr;
    eng::Sprite* pouch = nullptr;
    eng::Sprite* slingshot_front = nullptr;

  protected:
    void ReInitVars() override;
    void InitAll() override;
    void levelTouchBegan(const myTouchEvent& ev, const eng::Touch& t) override;
    void levelTouchMoved(const myTouchEvent& ev, const eng::Touch& t) override;
    void levelTouchEnded(const myTouchEvent& ev, const eng::Touch& t) override;
    void onClockEnd() override;

  private:
    void addScenery();
    void addHippo();
    void addHead(int which);
    void addSlingshotAndMelon();
    void scheduleTimers();
    void release();
    void endTurn();
    void burstAt(eng::Vec2 p, float rotation);
    void startGulp();
    void finishGulp();
    void setMouthOpen(bool open);
    void addHippoToPanel();
};
