// Mini-game 3, the mouse maze: every visit builds a new maze of 18 x 12 cells; the child taps a
// cell (or the margin beside the maze) and the mouse turns and runs along its row or column as far
// as the walls let it. Ten cheeses lie in the maze; each one the mouse passes flies to a slot at
// the left edge. The frame's counter shows the time since entry, and after the tenth cheese the
// time left of an hour is counted up into points before the panel shows the mouse chasing a cheese.
//
// Timers on the layer: spec1_onTimePassed (1/24 s, ears and cheese pulse), spec2_onTimePassed
// (1 s from entry, the seconds), spec3_onTimePassed (1/48 s, the mouse turns), spec4_onTimePassed
// (1/48 s, it walks 6 units a tick), spec5_onTimePassed (1/48 s, the time counted into points).
// State and nodes are public so that tests can set up a maze and look into it.
#pragma once

#include <vector>

#include "engine/label.h"
#include "engine/math.h"
#include "engine/sprite.h"
#include "frame/LevelLayer.h"
#include "levels/LabirintLevel_maze.h"

class LabirintLevel : public LevelLayer {
  public:
    LabirintLevel() : LevelLayer(3) {}
    static eng::Scene* createScene();

    static constexpr int kCheeses = 10;
    static constexpr int kCellSize = 55;
    static constexpr int kMaxSeconds = 3600;  // an hour or more of play is worth nothing

    // ---- geometry (design units) ----
    eng::Rect cellRect(int row, int col) const;
    eng::Vec2 cellCentre(int row, int col) const;  // whole units: 27 in from the corner
    // The cell under a point of the maze, by truncation towards zero.
    int columnAt(float x) const;
    int rowAt(float y) const;
    eng::Vec2 slotPosition(int k) const;

    // ---- rules ----
    void gen_lab();
    // Starts a run towards a cell; nothing while a run is under way or on the mouse's own cell.
    void mouse_go_to(int t_row, int t_col);
    void spec1_onTimePassed(float dt);
    void spec2_onTimePassed(float dt);
    void spec3_onTimePassed(float dt);
    void spec4_onTimePassed(float dt);
    void spec5_onTimePassed(float dt);
    void chease_finded(int k);
    void chease_doletel(int k);
    void timer_on_win();
    void timer_on_win_callb();
    void lev_success() override;
    // The seconds start before the frame's entry work (the music).
    void onEnter() override;

    // ---- level state ----
    LabirintMaze maze;
    eng::Vec2 maze_origin;  // bottom-left corner of cell (0, 0)
    int mouse_row = 0, mouse_col = 0;
    bool moving = false;     // a run is under way (turning or walking)
    int mouse_rotation = 0;  // degrees; 0 faces right
    int target_rotation = 0;
    int rotation_step = 0;
    int step_dx = 0, step_dy = 0;  // units per walking tick: one is 6 or -6, the other 0
    int target_x = 0, target_y = 0;
    int cont_dcol = 0, cont_drow = 0;  // the one extra step after a run
    float wiggle_phase = 0;            // radians
    int cheese_col[kCheeses] = {};
    int cheese_row[kCheeses] = {};
    bool cheese_found[kCheeses] = {};
    int cheeses_found = 0;
    int seconds = 0;
    unsigned run_sound = 0;    // the looped "mouse1" of the current run
    unsigned count_sound = 0;  // the looped "score_count" while the points are counted
    eng::Label* result_label = nullptr;

    // ---- nodes ----
    eng::Sprite* background = nullptr;
    std::vector<eng::Sprite*> wall_pics;
    eng::Rect cell_rects[LabirintMaze::kCells];  // row-major, as taps search them
    eng::Rect margins[4];                        // left, right, bottom, top: the order taps test
    eng::Sprite* mouse = nullptr;
    eng::Sprite* ears[2] = {};
    eng::Sprite* cheeses[kCheeses] = {};
    eng::Sprite* slots[kCheeses] = {};
    eng::Sprite* panel_mouse = nullptr;
    eng::Sprite* panel_cheese = nullptr;

  protected:
    void ReInitVars() override;
    void InitAll() override;
    // Taps only begin runs. Touch ended keeps the frame's default: this row has no clock, so its
    // first-tap start never fires.
    void levelTouchBegan(const myTouchEvent& ev, const eng::Touch& t) override;

  private:
    void addWalls();
    void addMouse();
    void addCheeseAndSlots();
    void placeCheese(int k);
    bool cheeseCellTaken(int k) const;
    void setRunTowards(int t_row, int t_col);
    void chooseTurn();
    void endRun();
    void collectCheeseUnderMouse();
    void showTime(int secs);
    void showResult();
    eng::Sprite* addMouseWithEars(eng::Node* parent, eng::Vec2 at, eng::Sprite** earsOut);
    void addChaseToPanel();
};
