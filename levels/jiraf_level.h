// Mini-game 6, the giraffe and the fruit trees: a giraffe walks to the right through a landscape
// that scrolls to the left in three bands. Fruit trees pass by with apples and pears in their
// crowns; the child holds a finger on the screen and moves it up and down, and the giraffe's head
// follows on its stretching neck. A fruit that touches the mouth is eaten (apple 1, pear 2 points);
// the mouth opens while fruit is within reach. The walk speeds up with every clock step, and the
// game lasts one turn of the frame's clock (60 s).
//
// Rules run in the 1/24 s tick spec1_onTimePassed, started with the clock (speeds and waits are
// per tick). Trees and their fruit come from two pools of 30 made once in InitAll: a tree whose x
// is 1700 or more is parked, waiting to be brought in again. State and nodes are public so that
// tests can look at them.
#pragma once

#include "engine/sprite.h"
#include "frame/LevelLayer.h"

class jiraf_level : public LevelLayer {
  public:
    jiraf_level() : LevelLayer(6) {}
    static eng::Scene* createScene();

    static constexpr int kTrees = 30;  // in each pool
    static constexpr int kFruitsPerTree = 10;
    static constexpr int kBands = 3;  // scrolling scenery: hills, ground, grass
    static constexpr int kCopies = 2;

    // The game tick, every 1/24 s from the clock's start; dt is not used.
    void spec1_onTimePassed(float dt);
    // Brings a parked fruit tree to the right edge with new fruit.
    void add_derevo();
    // Brings a parked background tree to the right edge.
    void add_derevo2();
    // The head's new target for a finger at height y (whole units, 370 up to the screen's top).
    void steerHead(float y);

    void lev_success() override;

    // Whether a tree is parked (off to the right, free to be brought in).
    static bool isParked(const eng::Node* tree);
    // The mouth: the open head's position in the layer.
    eng::Vec2 mouthPoint() const;
    // A fruit's position in the layer.
    eng::Vec2 fruitPoint(const eng::Node* fruit) const;

    // ---- level state ----
    float walk_speed = 16;  // units a tick that trees and scenery move left
    float walk_phase = 0;   // radians, the legs' and tail's swing
    float head_target = 0;  // height the head moves to
    int fruit_tree_cnt = 0;
    int fruit_tree_wait = 0;  // ticks between fruit trees
    int back_tree_cnt = 0;
    int back_tree_wait = 0;  // ticks between background trees

    // ---- nodes, in drawing order ----
    eng::Sprite* sky = nullptr;
    eng::Sprite* scenery[kBands][kCopies] = {};  // the grass band is drawn in front of the giraffe
    eng::Sprite* back_trees[kTrees] = {};        // containers: trunk "STVOL", then crown "KRONA"
    eng::Sprite* back_trunks[kTrees] = {};
    eng::Sprite* back_crowns[kTrees] = {};
    eng::Sprite* fruit_trees[kTrees] = {};
    eng::Sprite* fruit_trunks[kTrees] = {};
    eng::Sprite* fruit_crowns[kTrees] = {};
    eng::Sprite* fruits[kTrees][kFruitsPerTree] = {};  // children of their crown, tags 100-109
    eng::Sprite* giraffe = nullptr;                    // container at (200, 0)
    eng::Sprite* far_hind_leg = nullptr;
    eng::Sprite* far_front_leg = nullptr;
    eng::Sprite* tail = nullptr;
    eng::Sprite* body = nullptr;
    eng::Sprite* neck = nullptr;  // stands on its foot; its y scale reaches up to the head
    eng::Sprite* head = nullptr;  // mouth shut
    eng::Sprite* head_open = nullptr;
    eng::Sprite* near_hind_leg = nullptr;
    eng::Sprite* near_front_leg = nullptr;

  protected:
    void ReInitVars() override;
    void InitAll() override;
    void levelTouchBegan(const myTouchEvent& ev, const eng::Touch& t) override;
    void levelTouchMoved(const myTouchEvent& ev, const eng::Touch& t) override;
    void onStartTimeLevel() override;
    void onClockStep() override;
    void onClockEnd() override;

  private:
    eng::Sprite* makeScenery(int band, int copy);
    void addGiraffe();
    eng::Sprite* makeTree(int trunk, int crown, eng::Sprite** trunkOut, eng::Sprite** crownOut);
    void addBackTrees();
    void addFruitTrees();
    void placeHeadAtStart();

    void walk();
    void moveFruitTree(int k, bool* eaten, bool* near);
    void eatFruit(eng::Sprite* fruit, eng::Vec2 mouth);
    void moveBackTree(int k);
    void setMouthOpen(bool open);
    void scrollScenery();
    void stretchNeck();
    void spawnTrees();
    int drawParkedTree(eng::Sprite* const* pool);
    void showFruit(int k, int n);
    void addGiraffeToPanel();
};
