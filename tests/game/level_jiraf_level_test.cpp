// The giraffe and the fruit trees, played headless: the layout and the pools made once, the head
// steered by a finger within its bounds and speed, fruit eaten at the mouth and the mouth opening
// when fruit is in reach, trees brought in, parked and reused as the walk speeds up, the end of
// the game with its panel, and the whole level played by its script in the game binary.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "engine/settings.h"
#include "frame/Levele_class.h"
#include "levels/jiraf_level.h"
#include "tests/game/binary_support.h"
#include "tests/game/test_support.h"

namespace {

using Level = jiraf_level;
constexpr int kTrees = Level::kTrees;
const char* const kKey = "JIRAF_LEVEL_score";
constexpr float kNeckY = 215, kNeckHeight = 355;  // the neck's foot and its picture's height
constexpr float kHeadStartY = kNeckY + kNeckHeight - 120;
constexpr float kParkX = 1750;

class ScenarioJiraf : public ScenarioFixture {
  protected:
    Level* enter() { return static_cast<Level*>(pushLevel(6)); }

    // Entered, clock popped up, the first tap sent it to its corner, play (and the tick) running.
    Level* startPlay() { return beginPlay(enter(), {640, 200}); }

    // Steps until the next game tick has run (the walk's phase moves on every tick); returns the
    // number of frames stepped, 0 when no tick came.
    int untilTick(Level* l) {
        for (int frames = 1; frames <= 4; ++frames) {
            const float before = l->walk_phase;
            step();
            if (l->walk_phase != before) return frames;
        }
        return 0;
    }

    // Keeps the walk at 16 units a tick from here on (the clock stops stepping), so that fruit
    // placed at a box's very edge lands there exactly.
    static void holdWalkSpeed(Level* l) {
        l->unschedule("StrelkaShed");
        l->walk_speed = 16;
    }

    // Sets up parked fruit tree k so that, after the next tick has moved it left, fruit j alone
    // shows at `at` in the layer. Call right after a tick.
    static void putFruitAt(Level* l, int k, int j, eng::Vec2 at) {
        for (eng::Sprite* f : l->fruits[k]) f->setVisible(false);
        eng::Sprite* fruit = l->fruits[k][j];
        fruit->setVisible(true);
        l->fruit_trees[k]->setPositionX(1000);  // on its way
        const eng::Vec2 p = l->fruitPoint(fruit);
        l->fruit_trees[k]->setPositionX(1000 + at.x - p.x + l->walk_speed);
        l->fruit_crowns[k]->setPositionY(l->fruit_crowns[k]->y() + at.y - p.y);
    }
    // Also shows fruit j of the same tree, wherever the crown puts it.
    static void showAlso(Level* l, int k, int j) { l->fruits[k][j]->setVisible(true); }

    // A parked fruit tree whose fruit is of that kind ("YABL" or "GRUSHA").
    static int parkedTreeOf(const Level* l, const std::string& kind) {
        for (int k = 0; k < kTrees; ++k)
            if (Level::isParked(l->fruit_trees[k]) && l->fruits[k][0]->name() == kind) return k;
        return -1;
    }

    static int visibleFruit(const Level* l, int k) {
        return static_cast<int>(std::count_if(std::begin(l->fruits[k]), std::end(l->fruits[k]),
                                              [](auto* f) { return f->isVisible(); }));
    }

    static bool mouthOpen(const Level* l) { return l->head_open->isVisible() && !l->head->isVisible(); }

    // Every node of the layer's tree except labels (the score popups come and go).
    static int pictureNodes(eng::Node* root) {
        int n = 0;
        root->walkSubtree([&](eng::Node* node) { n += std::string(node->typeName()) != "Label"; });
        return n;
    }
};

// ---- layout ----

TEST_F(ScenarioJiraf, LayoutInDrawingOrderWithTheHeadOnItsNeck) {
    Level* l = enter();
    std::vector<eng::Node*> expected{l->sky, l->scenery[0][0], l->scenery[0][1], l->scenery[1][0],
                                     l->scenery[1][1]};
    for (eng::Sprite* t : l->back_trees) expected.push_back(t);
    for (eng::Sprite* t : l->fruit_trees) expected.push_back(t);
    for (eng::Node* n : {l->giraffe, l->scenery[2][0], l->scenery[2][1]}) expected.push_back(n);
    const auto& children = l->children();
    ASSERT_GE(children.size(), expected.size());
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), children.begin()));

    EXPECT_EQ(l->sky->position(), eng::Vec2(640, 384));
    for (auto& band : l->scenery) {
        EXPECT_EQ(band[0]->position(), eng::Vec2(640, band[0]->contentSize().height / 2));
        EXPECT_EQ(band[1]->position(), eng::Vec2(1920, band[1]->contentSize().height / 2));
    }

    // The giraffe's parts, far legs first, near legs last.
    EXPECT_EQ(l->giraffe->position(), eng::Vec2(200, 0));
    struct Part {
        eng::Sprite* node;
        const char* picture;
        eng::Vec2 position;
        eng::Vec2 anchor;
    } parts[] = {
        {l->far_hind_leg, "JirafLevel/noga1.png", {10, 158}, {0.5f, 0.9f}},
        {l->far_front_leg, "JirafLevel/noga2.png", {84, 136}, {0.5f, 0.9f}},
        {l->tail, "JirafLevel/hvost.png", {-10, 150}, {0.9f, 0.5f}},
        {l->body, "JirafLevel/body.png", {50, 200}, {0.5f, 0.5f}},
        {l->neck, "JirafLevel/sheya.png", {86, kNeckY}, {0.5f, 0}},
        {l->head, "JirafLevel/golova.png", {116, kHeadStartY}, {0.5f, 0.5f}},
        {l->head_open, "JirafLevel/golova2.png", {116, kHeadStartY}, {0.5f, 0.5f}},
        {l->near_hind_leg, "JirafLevel/noga1.png", {5, 158}, {0.5f, 0.9f}},
        {l->near_front_leg, "JirafLevel/noga2.png", {79, 136}, {0.5f, 0.9f}},
    };
    ASSERT_EQ(l->giraffe->children().size(), std::size(parts));
    for (size_t i = 0; i < std::size(parts); ++i) {
        SCOPED_TRACE(parts[i].picture);
        EXPECT_EQ(l->giraffe->children()[i], parts[i].node);
        EXPECT_EQ(parts[i].node->picturePath(), parts[i].picture);
        EXPECT_EQ(parts[i].node->position(), parts[i].position);
        EXPECT_EQ(parts[i].node->anchorPoint(), parts[i].anchor);
    }
    EXPECT_EQ(l->neck->contentSize().height, kNeckHeight);
    EXPECT_TRUE(l->head->isVisible());
    EXPECT_FALSE(l->head_open->isVisible());
    // The neck reaches exactly from its foot to the head.
    EXPECT_FLOAT_EQ(l->neck->scaleY(), (kHeadStartY - kNeckY) / kNeckHeight);
    EXPECT_FLOAT_EQ(l->head_target, kHeadStartY);
    EXPECT_FLOAT_EQ(l->walk_speed, 16);
    EXPECT_GE(l->fruit_tree_wait, 16);
    EXPECT_LE(l->fruit_tree_wait, 40);
    EXPECT_GE(l->back_tree_wait, 8);
    EXPECT_LE(l->back_tree_wait, 32);
}

TEST_F(ScenarioJiraf, PoolsOfTreesAreMadeOnceWithFruitHiddenInTheirCrowns) {
    Level* l = enter();
    const eng::Vec2 spots[] = {{105, 112}, {125, 223}, {221, 314}, {245, 194}, {222, 82},
                               {354, 331}, {375, 206}, {375, 88},  {470, 263}, {495, 150}};
    float previousX = -200;
    for (int k = 0; k < kTrees; ++k) {
        SCOPED_TRACE(k);
        // Background trees: dimmed, short, one after the other from x -200; no fruit.
        eng::Sprite* tree = l->back_trees[k];
        ASSERT_EQ(tree->children().size(), 2u);
        EXPECT_EQ(tree->children()[0], tree->childByName("STVOL"));
        EXPECT_EQ(tree->children()[1], tree->childByName("KRONA"));
        EXPECT_EQ(l->back_trunks[k]->color(), (eng::Color3B{180, 180, 180}));
        EXPECT_EQ(l->back_crowns[k]->color(), (eng::Color3B{180, 180, 180}));
        EXPECT_EQ(l->back_trunks[k]->anchorPoint(), eng::Vec2(0.5f, 0));
        const float s = l->back_trunks[k]->scaleY();
        EXPECT_GE(s, 0.5f);
        EXPECT_LT(s, 0.8f);
        EXPECT_FLOAT_EQ(l->back_trunks[k]->scaleX(), 1 - (1 - s) * 0.5f);
        EXPECT_FLOAT_EQ(l->back_crowns[k]->y(), s * 619);
        EXPECT_GE(l->back_crowns[k]->scale(), 0.4f);
        EXPECT_LT(l->back_crowns[k]->scale(), 0.7f);
        EXPECT_EQ(tree->y(), 50);
        EXPECT_GE(tree->x() - previousX, 100);
        EXPECT_LT(tree->x() - previousX, 200.01f);
        previousX = tree->x();
        EXPECT_TRUE(l->back_crowns[k]->children().empty());

        // Fruit trees: parked, full size, ten hidden fruits of one kind at their places.
        eng::Sprite* fruitTree = l->fruit_trees[k];
        EXPECT_EQ(fruitTree->position(), k == 0 ? eng::Vec2(1000, 50) : eng::Vec2(kParkX, 50));
        EXPECT_EQ(l->fruit_trunks[k]->scaleY(), 1);
        EXPECT_EQ(l->fruit_crowns[k]->y(), l->fruit_trunks[k]->contentSize().height - 30);
        EXPECT_EQ(l->fruit_crowns[k]->scale(), 1);
        ASSERT_EQ(l->fruit_crowns[k]->children().size(), 10u);
        const std::string kind = l->fruits[k][0]->name();
        EXPECT_TRUE(kind == "YABL" || kind == "GRUSHA") << kind;
        for (int j = 0; j < 10; ++j) {
            eng::Sprite* f = l->fruits[k][j];
            EXPECT_EQ(f->parent(), l->fruit_crowns[k]);
            EXPECT_EQ(f->tag(), 100 + j);
            EXPECT_EQ(f->name(), kind);
            EXPECT_EQ(f->picturePath(), kind == "YABL" ? "JirafLevel/apple.png" : "JirafLevel/grusha.png");
            EXPECT_FALSE(f->isVisible());
            EXPECT_EQ(f->position(), spots[j]);
            EXPECT_TRUE(f->rotation() >= -10 && f->rotation() <= 10 &&
                        f->rotation() == std::trunc(f->rotation()));
        }
    }
    // Some background trees stand in view from the start, the rest wait parked.
    EXPECT_LT(l->back_trees[0]->x(), 0);
    EXPECT_TRUE(Level::isParked(l->back_trees[kTrees - 1]));
}

// ---- before play ----

TEST_F(ScenarioJiraf, NothingMovesAndTheHeadIgnoresTouchesUntilTheClockStarts) {
    Level* l = enter();
    const float treeX = l->fruit_trees[0]->x(), groundX = l->scenery[1][0]->x();
    stepSeconds(1);
    down(640, 700);
    move(640, 100);
    step(30);
    EXPECT_FLOAT_EQ(l->head_target, kHeadStartY);
    EXPECT_EQ(l->fruit_trees[0]->x(), treeX);
    EXPECT_EQ(l->scenery[1][0]->x(), groundX);
    EXPECT_EQ(l->walk_phase, 0);
    up(640, 100);  // the first lifted touch starts the clock
    ASSERT_TRUE(stepUntil([&] { return l->is_running; }, 60));
    ASSERT_NE(untilTick(l), 0);
    EXPECT_FLOAT_EQ(l->fruit_trees[0]->x(), treeX - l->walk_speed);
    EXPECT_FLOAT_EQ(l->head_target, kHeadStartY);  // still: the touch had ended
}

// ---- steering ----

TEST_F(ScenarioJiraf, TouchesSetTheTargetInWholeUnitsBetweenThreeSeventyAndTheTop) {
    Level* l = startPlay();
    struct Case {
        float y, target;
    } cases[] = {{555.7f, 555}, {100, 370}, {369.9f, 370}, {370, 370}, {767.5f, 767}, {900, 768}, {-50, 370}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.y);
        down(640, c.y);  // a touch that begins
        EXPECT_FLOAT_EQ(l->head_target, c.target);
        up(640, c.y);
        down(640, 500);
        move(300, c.y);  // and every move of one
        EXPECT_FLOAT_EQ(l->head_target, c.target);
        up(300, c.y);
    }
    // The pause button takes its touch: it does not steer.
    down(640, 600);
    up(640, 600);
    down(1225, 712);
    EXPECT_FLOAT_EQ(l->head_target, 600);
}

TEST_F(ScenarioJiraf, HeadClimbsTwentyATickSoAJumpFrom370To700Takes17Ticks) {
    Level* l = startPlay();
    down(640, 100);
    ASSERT_TRUE(stepUntil([&] { return l->head->y() == 370; }, 60));
    step(6);
    EXPECT_EQ(l->head->y(), 370);  // it never sinks below
    EXPECT_FLOAT_EQ(l->neck->scaleY(), (370 - kNeckY) / kNeckHeight);

    move(640, 700);
    int ticks = 0;
    float y = l->head->y();
    for (int frame = 0; frame < 120 && l->head->y() != 700; ++frame) {
        step();
        if (l->head->y() == y) continue;
        ++ticks;
        EXPECT_LE(l->head->y() - y, 20);
        y = l->head->y();
        EXPECT_EQ(l->head_open->y(), y);
        EXPECT_FLOAT_EQ(l->neck->scaleY(), (y - kNeckY) / kNeckHeight);
        EXPECT_GT(l->neck->scaleY(), 0);
    }
    EXPECT_EQ(ticks, 17);
    EXPECT_EQ(l->head->y(), 700);
    // At the top of the screen the neck still reaches up to the head.
    move(640, 768);
    ASSERT_TRUE(stepUntil([&] { return l->head->y() == 768; }, 60));
    const eng::Rect neck = l->neck->boundingBox();
    EXPECT_FLOAT_EQ(neck.maxY(), 768);
    EXPECT_FLOAT_EQ(neck.minY(), kNeckY);
}

// ---- eating ----

TEST_F(ScenarioJiraf, AnAppleAndAPearAtTheMouthInOneTickAreBothEatenAndScored) {
    Level* l = startPlay();
    holdWalkSpeed(l);
    ASSERT_NE(untilTick(l), 0);
    const eng::Vec2 h = l->mouthPoint();
    EXPECT_EQ(h, eng::Vec2(316, kHeadStartY));
    const int apple = parkedTreeOf(l, "YABL"), pear = parkedTreeOf(l, "GRUSHA");
    ASSERT_TRUE(apple >= 0 && pear >= 0);
    // Both touch the mouth's box only at its edges: touching counts.
    putFruitAt(l, apple, 3, {h.x - 35, h.y});
    putFruitAt(l, pear, 6, {h.x + 95, h.y + 76});
    ASSERT_NE(untilTick(l), 0);
    EXPECT_EQ(l->score, 3);
    EXPECT_EQ(countEffect("eat1"), 2);
    EXPECT_FALSE(l->fruits[apple][3]->isVisible());
    EXPECT_FALSE(l->fruits[pear][6]->isVisible());
    EXPECT_EQ(l->score_label->string(), "0003");
    for (const char* text : {"+1", "+2"}) {
        eng::Label* popup = findLabel(l, text);
        ASSERT_NE(popup, nullptr) << text;
        EXPECT_FLOAT_EQ(popup->y(), h.y + 50);
        EXPECT_GE(popup->x(), h.x - 40);
        EXPECT_LE(popup->x(), h.x + 40);
        EXPECT_EQ(popup->x(), std::trunc(popup->x() - h.x) + h.x);
    }
    EXPECT_EQ(findLabel(l, "+1")->textColor().b, 0);  // red for one point, yellow for two
    EXPECT_FALSE(mouthOpen(l));
    // Eaten fruit stays eaten: the trees pass on without another point.
    step(12);
    EXPECT_EQ(l->score, 3);
}

TEST_F(ScenarioJiraf, FruitJustOutsideTheMouthIsNotEaten) {
    Level* l = startPlay();
    holdWalkSpeed(l);
    ASSERT_NE(untilTick(l), 0);
    const eng::Vec2 h = l->mouthPoint();
    const int k = parkedTreeOf(l, "YABL");
    ASSERT_GE(k, 0);
    putFruitAt(l, k, 3, {h.x + 30, h.y + 77});  // one unit above the mouth's box
    ASSERT_NE(untilTick(l), 0);
    EXPECT_EQ(l->score, 0);
    EXPECT_TRUE(l->fruits[k][3]->isVisible());
    EXPECT_TRUE(mouthOpen(l));  // but within reach
}

TEST_F(ScenarioJiraf, MouthOpensForFruitInReachAndShutsOnTheTickSomethingIsEaten) {
    Level* l = startPlay();
    holdWalkSpeed(l);
    ASSERT_NE(untilTick(l), 0);
    EXPECT_FALSE(mouthOpen(l));  // the first tree brings no fruit
    const eng::Vec2 h = l->mouthPoint();
    const int k = parkedTreeOf(l, "GRUSHA");
    ASSERT_GE(k, 0);
    // Fruit 3 at the mouth, fruit 6 of the same crown 130 further right and within reach.
    putFruitAt(l, k, 3, {h.x + 30, h.y});
    showAlso(l, k, 6);
    const float ahead = l->fruitPoint(l->fruits[k][6]).x - l->fruitPoint(l->fruits[k][3]).x;
    ASSERT_NEAR(ahead, 130, 0.01f);

    // Tick by tick: shut while eating the first (though the second is near), open while the
    // second comes closer at the walk's speed, shut again when it is eaten, then nothing is near.
    std::vector<bool> open;
    std::vector<int> scores;
    for (int t = 0; t < 8; ++t) {
        ASSERT_NE(untilTick(l), 0);
        open.push_back(mouthOpen(l));
        scores.push_back(l->score);
    }
    // Fruit 6 moves 16 units a tick from 160 right of the mouth's left edge; it touches the
    // mouth's box when its own box's left edge reaches 60, at 95 or less.
    EXPECT_EQ(open, (std::vector<bool>{false, true, true, true, true, false, false, false}));
    EXPECT_EQ(scores, (std::vector<int>{2, 2, 2, 2, 2, 4, 4, 4}));
    EXPECT_EQ(countEffect("eat1"), 2);
}

// ---- trees on their way ----

// A whole game tick by tick: walk and scenery follow walk_speed, spawns come exactly when their
// waits say and set new waits from the speed, trees that pass -300 are parked and brought in
// again, and no node is made or lost.
TEST_F(ScenarioJiraf, TreesAndSceneryFollowTheWalkSpeedAndTheirPoolsAreReused) {
    Level* l = startPlay();
    const int nodesAtStart = pictureNodes(l);
    std::set<int> fruitTreesUsed, backTreesUsed;
    std::vector<int> arrivals(kTrees, 0);
    int ticks = 0, sinceFruit = 0, sinceBack = 0, emptyArrivals = 0, refilled = 0, leftOverThenEmpty = 0;
    int fruitWait = l->fruit_tree_wait, backWait = l->back_tree_wait;
    std::vector<int> shownWhenParked(kTrees, 0);
    float speedBefore = l->walk_speed;

    while (!l->is_ending) {
        const float phase = l->walk_phase;
        float fruitX[kTrees], backX[kTrees];
        for (int k = 0; k < kTrees; ++k) {
            fruitX[k] = l->fruit_trees[k]->x();
            backX[k] = l->back_trees[k]->x();
        }
        const float hillsX = l->scenery[0][0]->x(), grassX = l->scenery[2][1]->x();
        step();
        if (l->is_ending) break;
        if (l->walk_phase == phase) continue;
        ++ticks;
        const float v = l->walk_speed;  // the clock step of this frame comes before the tick
        ASSERT_LE(v - speedBefore, 0.031f);
        speedBefore = v;
        const float expectedPhase = phase + v * 0.004f;
        ASSERT_FLOAT_EQ(l->walk_phase, expectedPhase > 6.28f ? 0 : expectedPhase);
        ASSERT_FLOAT_EQ(l->tail->rotation(), 15 * std::sin(l->walk_phase));
        ASSERT_FLOAT_EQ(l->near_front_leg->rotation(), 10 * std::sin(8 * l->walk_phase));
        ASSERT_FLOAT_EQ(l->far_hind_leg->rotation(), -10 * std::sin(8 * l->walk_phase));
        auto wrapped = [](float x) { return x < -640 ? x + 2560 : x; };
        ASSERT_FLOAT_EQ(l->scenery[0][0]->x(), wrapped(hillsX - 0.5f * v));
        ASSERT_FLOAT_EQ(l->scenery[2][1]->x(), wrapped(grassX - v));
        ASSERT_NEAR(std::fabs(l->scenery[1][0]->x() - l->scenery[1][1]->x()), 1280, 0.01f);  // no gap

        ++sinceFruit;
        ++sinceBack;
        for (int k = 0; k < kTrees; ++k) {
            SCOPED_TRACE(k);
            const float fx = l->fruit_trees[k]->x(), bx = l->back_trees[k]->x();
            ASSERT_GE(fx, -300);
            ASSERT_GE(bx, -300);
            const bool wasParked = fruitX[k] >= 1700;
            if (!wasParked && fruitX[k] - v < -300) {
                ASSERT_EQ(fx, kParkX);  // parked in the tick it passed -300
                shownWhenParked[k] = visibleFruit(l, k);
            } else if (!wasParked) {
                ASSERT_FLOAT_EQ(fx, fruitX[k] - v);
            } else if (fx != fruitX[k]) {
                // Brought in at the right edge with up to four new fruits.
                ASSERT_EQ(sinceFruit, fruitWait);
                sinceFruit = 0;
                ASSERT_GE(fx, 1580);
                ASSERT_LT(fx, 1630);
                const float s = l->fruit_trunks[k]->scaleY();
                ASSERT_GE(s, 0.5f);
                ASSERT_LT(s, 1);
                ASSERT_FLOAT_EQ(l->fruit_crowns[k]->y(), s * 619);
                ASSERT_GE(l->fruit_crowns[k]->scale(), 0.6f);
                ASSERT_LT(l->fruit_crowns[k]->scale(), 1);
                const int shown = visibleFruit(l, k);
                ASSERT_LE(shown, 4);
                emptyArrivals += shown == 0;
                if (++arrivals[k] > 1) ++refilled;
                leftOverThenEmpty += shown == 0 && shownWhenParked[k] > 0;
                fruitTreesUsed.insert(k);
                fruitWait = l->fruit_tree_wait;
                ASSERT_GE(fruitWait, static_cast<int>(16 / v * 22));
                ASSERT_LE(fruitWait, static_cast<int>(16 / v * 46));
            }
            const bool backWasParked = backX[k] >= 1700;
            if (!backWasParked && backX[k] - 0.5f * v < -300) {
                ASSERT_EQ(bx, kParkX);
            } else if (!backWasParked) {
                ASSERT_FLOAT_EQ(bx, backX[k] - 0.5f * v);
            } else if (bx != backX[k]) {
                ASSERT_EQ(sinceBack, backWait);
                sinceBack = 0;
                ASSERT_GE(bx, 1580);
                ASSERT_LT(bx, 1630);
                backTreesUsed.insert(k);
                backWait = l->back_tree_wait;
                ASSERT_GE(backWait, static_cast<int>(16 / v * 0.5f * 22));
                ASSERT_LE(backWait, static_cast<int>(16 / v * 0.5f * 46));
            }
        }
        ASSERT_EQ(pictureNodes(l), nodesAtStart) << "tick " << ticks;
    }
    // 60 s of 1/24 s ticks; the walk has sped up by 0.03 at each of the clock's 721 steps.
    EXPECT_NEAR(ticks, 1440, 2);
    EXPECT_NEAR(l->walk_speed, 16 + 721 * 0.03f, 0.01f);
    EXPECT_GT(refilled, 0);  // trees come back after they were parked
    EXPECT_GT(emptyArrivals, 0);
    EXPECT_GT(leftOverThenEmpty, 0);  // fruit left on a tree is gone when it comes back bare
    EXPECT_GT(backTreesUsed.size(), 10u);
    EXPECT_LT(fruitTreesUsed.size(), static_cast<size_t>(kTrees));
}

// ---- the end ----

TEST_F(ScenarioJiraf, WhenTheClocksTurnIsCompleteTheGiraffeAndSceneryStopAndThePanelShowsIt) {
    Level* l = startPlay();
    stepSeconds(2);
    l->clock_hand->setRotation(360);  // the next clock step is the last one
    const float speed = l->walk_speed;
    ASSERT_TRUE(stepUntil([&] { return l->is_finished; }, 6));
    EXPECT_FLOAT_EQ(l->walk_speed, speed + 0.03f);
    EXPECT_FALSE(l->isScheduled("spec1"));

    const float phase = l->walk_phase, tree = l->fruit_trees[0]->x(), hills = l->scenery[0][0]->x();
    const float back = l->back_trees[0]->x(), head = l->head->y();
    down(640, 700);  // goes to the panel now
    move(640, 400);
    stepSeconds(3);
    EXPECT_EQ(l->walk_phase, phase);
    EXPECT_EQ(l->fruit_trees[0]->x(), tree);
    EXPECT_EQ(l->back_trees[0]->x(), back);
    EXPECT_EQ(l->scenery[0][0]->x(), hills);
    EXPECT_EQ(l->head->y(), head);
    up(640, 400);

    EXPECT_EQ(l->panel->localZOrder(), 1000);
    eng::Sprite* frame = l->panel->frame_pic;
    EXPECT_NE(findByPicture(frame, "JirafLevel/all_wins.png"), nullptr);
    eng::Sprite* walker = findByPicture(frame, "JirafLevel/all_wins3.png");
    eng::Sprite* tree2 = findByPicture(frame, "JirafLevel/all_wins2.png");
    ASSERT_TRUE(walker && tree2);
    const auto& kids = frame->children();
    EXPECT_LT(std::find(kids.begin(), kids.end(), walker), std::find(kids.begin(), kids.end(), tree2));
    EXPECT_EQ(walker->anchorPoint(), eng::Vec2(0.5f, 0));
    EXPECT_EQ(walker->position(), eng::Vec2(229, 350));
    EXPECT_EQ(tree2->position(), eng::Vec2(229, 370));
    EXPECT_EQ(eng::settings().getInt(kKey, 0), 0);
}

TEST_F(ScenarioJiraf, PanelGiraffeSwaysAndTurnsAtEachEndOfItsSwing) {
    Level* l = startPlay();
    l->clock_hand->setRotation(360);
    ASSERT_TRUE(stepUntil([&] { return l->is_finished; }, 6));
    eng::Sprite* walker = findByPicture(l->panel->frame_pic, "JirafLevel/all_wins3.png");
    ASSERT_NE(walker, nullptr);
    struct Moment {
        float at, rotation, scaleX;
    } moments[] = {
        // Half-way through each 1.3 s swing; a turn of 0.01 s ends each swing.
        {0.65f, 10, 1},
        {1.96f, 0, -1},
        {3.27f, 0, 1},
        {4.58f, 0, -1},
    };
    int frames = 0;
    for (const Moment& m : moments) {
        SCOPED_TRACE(m.at);
        const int due = static_cast<int>(std::lround(m.at * 60));
        step(due - frames);
        frames = due;
        EXPECT_NEAR(walker->rotation(), m.rotation, 1);  // 30 degrees a second, to a frame
        EXPECT_NEAR(walker->scaleX(), m.scaleX, 0.01f);
        EXPECT_FLOAT_EQ(walker->scaleY(), 1);
    }
}

// ---- the whole level, played by its script ----

class BinaryJirafScript : public binary_test::BinaryFixture {};

// The game binary plays the script from the level list's tap to the panel, dumping the scene at
// the mid-game screenshot and at the end.
TEST_F(BinaryJirafScript, ScriptEatsFruitFromTheStartToThePanel) {
    using namespace binary_test;
    std::string script = levelScript("jiraf_level.txt");
    ASSERT_FALSE(script.empty());
    const std::string midShot = "jiraf_level_mid.png\n";
    const size_t mid = script.find(midShot);
    ASSERT_NE(mid, std::string::npos);
    script.insert(mid + midShot.size(), "dump mid.json\n");
    script += "dump end.json\n";
    const Json d = dumpAfter(script, "end.json", {"--level", "6"});
    ASSERT_TRUE(d.is_object());
    EXPECT_EQ(readPngSize(dir_ / "jiraf_level_mid.png").width, 1280u);

    // Mid-game the neck is stretched high and the head still sits on its top.
    const Json m = readJson(dir_ / "mid.json");
    const std::vector<Json> heads = spritesWithPicture(m["tree"], "JirafLevel/golova.png");
    const std::vector<Json> necks = spritesWithPicture(m["tree"], "JirafLevel/sheya.png");
    ASSERT_EQ(heads.size(), 1u);
    ASSERT_EQ(necks.size(), 1u);
    const float headY = heads[0]["y"].get<float>();
    EXPECT_GT(headY, 650);
    EXPECT_NEAR(necks[0]["y"].get<float>() + necks[0]["scale_y"].get<float>() * kNeckHeight, headY,
                0.5);  // the dump rounds

    EXPECT_EQ(d["scenes"].back(), "jiraf_level");
    const Json& tree = d["tree"];
    EXPECT_EQ(spritesWithPicture(tree, "JirafLevel/all_wins3.png").size(), 1u);  // the panel is up
    const int score = d["settings"].value(kKey, 0);
    EXPECT_GE(score, 20);  // the head meets plenty of fruit on its way up and down
    char counter[8];
    std::snprintf(counter, sizeof counter, "%04d", score);
    EXPECT_EQ(labelsWithText(tree, counter).size(), 1u);
    EXPECT_EQ(labelsWithText(tree, "New Highscore").size(), 1u);
    int eaten = 0;
    for (const Json& e : d["audio"]["effects"]) eaten += e["name"] == "eat1";
    EXPECT_GE(eaten, (score + 1) / 2);  // one or two points a fruit
    EXPECT_LE(eaten, score);
    EXPECT_EQ(d["audio"]["music"]["track"], "DanceAndJump");
}

}  // namespace
