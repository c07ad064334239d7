// The frame every mini-game carries around its own content: the score counter and icon, the
// pause button and pause menu, the back key, the background pause, the score popup, the optional
// clock that times a game, and the end of the game (best score stored, level-complete panel).
//
// A mini-game derives from LevelLayer, passes its level index (0-14) to the constructor and
// overrides the hooks below; everything that differs between the fifteen games comes from its row
// of the level table (levelInfo in app/level_registry.h), never from copies of this code.
//
//   class Begemot_level : public LevelLayer {
//     public:
//       Begemot_level() : LevelLayer(2) {}
//       static eng::Scene* createScene() { return createLevelScene<Begemot_level>(); }
//     protected:
//       void InitAll() override;  // the level's objects, added before the frame's own nodes
//   };
//
// Order on creation: ReInitVars, InitAll, counter, icon, pause button, clock, hidden pause menu,
// listeners. On scene entry: the row's music, the clock pop-up (clock rows), then onSceneEntered.
#pragma once

#include <type_traits>

#include "app/level_registry.h"
#include "app/touch_event.h"
#include "engine/draw_node.h"
#include "engine/input.h"
#include "engine/label.h"
#include "engine/layer.h"
#include "engine/scene.h"
#include "engine/sprite.h"

namespace eng {
class PhysicsWorld;
}
class Menu1;
class Levele_class;

class LevelLayer : public eng::Layer {
  public:
    // Builds the scene of a mini-game: a scene (with a physics world running at the row's speed
    // when the row has physics), a new Level initialised as above, the layer added to the scene.
    template <class Level>
    static eng::Scene* createLevelScene() {
        static_assert(std::is_base_of_v<LevelLayer, Level>, "a mini-game derives from LevelLayer");
        return buildScene(new Level());
    }

    int levelIndex() const { return levelIndex_; }
    const LevelInfo& info() const { return levelInfo(levelIndex_); }
    const char* className() const { return info().className; }

    // ---- frame state (levels read and set these by name) ----
    int score = 0;             // 0-9999
    bool is_ending = false;    // play is over: no pause button, back key or level input
    bool is_finished = false;  // the level-complete panel is up; every touch goes to it
    bool is_running = false;   // play has started
    bool clock_shown = false;  // the clock has popped up and waits for the first tap

    eng::Label* score_label = nullptr;
    eng::Sprite* score_icon = nullptr;  // null for rows without an icon
    eng::Sprite* pause_but = nullptr;
    Menu1* menu = nullptr;
    Levele_class* panel = nullptr;  // null until lev_success
    eng::Sprite* clock = nullptr;   // null for rows without a clock
    eng::Sprite* clock_hand = nullptr;
    eng::DrawNode* clock_draw = nullptr;

    // ---- frame functions ----
    // Awards n points with a "+n" popup rising from (x, y), or from lower down where the rise would
    // leave the screen; the score stops at 9999.
    void ochko(float x, float y, int n);

    void add_chasy();
    void show_chasy();
    void show_chasy2();
    void hide_chasy();
    void start_time_level();
    void StrelkaShed(float dt);

    // Pause / resume the level by the pause button or the back key (and pause on going to the
    // background): the layer, the level's extra nodes and the physics world, then the pause menu
    // (which also silences music and effects).
    void my_ps();
    void my_res();
    // Custom-event handlers for going to the background and coming back.
    void my_pause();
    void my_resume();

    // The end of a game. The default shows the panel with the common tail (showPanel); a level
    // that decorates the panel overrides it and calls createPanel / finishPanel around its part.
    virtual void lev_success();

    // ---- input entry points (the layer's listeners call these) ----
    bool onTouchBegan(const eng::Touch& t);
    void onTouchMoved(const eng::Touch& t);
    void onTouchEnded(const eng::Touch& t);
    void onTouchCancelled(const eng::Touch& t) { onTouchEnded(t); }
    void onKeyReleased(eng::Key k);

    // Scene entry: music, the clock pop-up for clock rows, then the level's entry hook.
    void onEnter() override;
    void onExit() override;

  protected:
    explicit LevelLayer(int levelIndex);

    // ---- hooks for the level ----
    virtual void ReInitVars() {}  // the level's state reset, before InitAll
    virtual void InitAll() = 0;   // the level's objects and timers
    // The level's part of the touch handling, after the frame's routing has passed the touch on.
    // Moves never arrive while the pause menu or the panel is up.
    virtual void levelTouchBegan(const myTouchEvent& ev, const eng::Touch& t) {}
    virtual void levelTouchMoved(const myTouchEvent& ev, const eng::Touch& t) {}
    // The default starts the clock on the first tap; an override calls startClockOnFirstTap()
    // where its rules say.
    virtual void levelTouchEnded(const myTouchEvent& ev, const eng::Touch& t) { startClockOnFirstTap(); }
    virtual void onSceneEntered() {}    // after the music and the clock pop-up
    virtual void onStartTimeLevel() {}  // timers the game starts with the clock
    virtual void onClockStep() {}       // each clock step that paints a line
    virtual void onClockEnd() {}        // after the last step, before is_ending and lev_success
    // Extra nodes paused by every pause (pause button, back key, background), and resumed.
    virtual void pauseExtras() {}
    virtual void resumeExtras() {}

    // If play has not started and the clock waits for a tap: hide it, which then starts the game.
    void startClockOnFirstTap();
    // Common end: createPanel (panel added at z 1000 with the row's end picture), then finishPanel
    // (best score read, stored when strictly higher, ramka_success, is_finished).
    void showPanel();
    void createPanel();
    void finishPanel();

    // The world of this level's scene (also during InitAll), or null for rows without physics.
    eng::PhysicsWorld* physicsWorld() const { return world_; }

  private:
    static eng::Scene* buildScene(LevelLayer* layer);
    void initFrame();
    void addCounter();
    void bumpCounter();
    void addScoreIcon();
    void addPauseButton();
    void addPauseMenu();
    void addListeners();
    void pauseLayerAndExtras();
    void resumeLayerAndExtras();
    void setWorldSpeed(float s);
    bool menuVisible() const;
    bool playIsOver() const { return is_ending || is_finished; }
    myTouchEvent makeEvent(uint32_t phase, const eng::Touch& t) const;

    int levelIndex_;
    eng::PhysicsWorld* world_ = nullptr;
    eng::Vec2 counterRest_;  // the counter's place between bumps
};
