// The hint hand: a drawn hand that shows a child the gesture a screen wants, on its live target,
// slowly and in a loop, until the child does it.
//
// It lives on its own layer named "hint", added to the scene after the level or menu layer so
// that it draws above it. It reads the screen's nodes (through its row of app/level_hints.h) and
// the frame's state, and changes neither: its touch listener never takes a touch from the game,
// it plays no sound and draws no random numbers.
//
// When: 2 s after the screen is entered if the child has not touched; gone at once on any touch;
// back after 6 s with no point of the child's; away for good after the child's third point in a
// game (points the game scores by itself, long after any touch, count for neither). Never over
// the pause menu or the level-complete panel, and its clocks wait while the game is paused. While
// a clock waits for the first touch, the hand taps the clock.
#pragma once

#include <functional>

#include "app/level_hints.h"
#include "engine/draw_node.h"
#include "engine/layer.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "frame/hint_cue.h"
#include "frame/hint_finder.h"

class LevelLayer;

class HintLayer : public eng::Layer {
  public:
    static constexpr float kFirstDelay = 2;  // seconds after entry, before any touch
    static constexpr float kAgainDelay = 6;  // seconds with no point after the hand went away
    static constexpr int kPointsToRetire = 3;

    // Whether something the screen shows over itself (a menu's question for grown-ups) hides
    // the hand's target.
    using CoveredFn = std::function<bool()>;

    // Adds a hint layer for `game` (a menu or level layer already in `scene`) when hints are on.
    // `level` is the game's frame for mini-games, null on a menu. Returns it, or null when off.
    static HintLayer* addTo(eng::Scene* scene, const HintRow& row, const eng::Node* game,
                            const LevelLayer* level = nullptr, CoveredFn covered = nullptr);
    static HintLayer* create(const HintRow& row, const eng::Node* game, const LevelLayer* level,
                             CoveredFn covered = nullptr);

    bool handShown() const { return shown_; }
    bool pressing() const { return pressing_; }
    bool retired() const { return retired_; }
    eng::Vec2 fingertip() const { return hand_->position(); }

    void onEnter() override;

  private:
    HintLayer(const HintRow& row, const eng::Node* game, const LevelLayer* level, CoveredFn covered);
    void build();
    void skipFrameNodes();
    void addTouchWatch();
    void tick(float dt);
    bool gameCovered() const;
    void countPoints();
    void noticeTouch();
    void liftFinger();
    void hide();
    // Takes the hand and its marks off the screen; whether it counts as shown is the caller's.
    void clearHand();
    void show();
    void animate(float dt);
    bool findTargets();
    void restartLoop();
    float cycleLength() const;
    void pose(eng::Vec2 at, bool pressed, float ring);
    void drawRing(eng::Vec2 at, float grow);
    void drawTrail(eng::Vec2 from, eng::Vec2 to);

    const HintRow& row_;
    HintScene scene_;
    const LevelLayer* level_;
    CoveredFn covered_;
    eng::Sprite* hand_ = nullptr;
    eng::Sprite* handDown_ = nullptr;
    eng::DrawNode* marks_ = nullptr;  // the ring under a press and the trail of a drag

    HintRow clockRow_;       // tap the clock while it waits for the first touch
    const HintRow* active_;  // the row being shown: row_, or clockRow_
    float quiet_ = 0;        // seconds since entry, the last point or the hand was sent away
    bool touched_ = false;   // the child has touched this screen
    bool fingerDown_ = false;
    float sinceTouch_ = 0;  // seconds since the last touch began or ended
    int lastScore_ = 0;
    int points_ = 0;  // points won since the child first touched
    bool retired_ = false;
    bool shown_ = false;
    bool pressing_ = false;
    float t_ = 0;      // seconds into the gesture's loop
    float hover_ = 0;  // seconds spent waiting for the cue this round
    bool cueMet_ = true;
    HintCueClock cueClock_;
    HintTarget from_, to_;
};
