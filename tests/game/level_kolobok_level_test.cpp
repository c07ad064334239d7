// Rolling bun, played headless: the tilted world and the bun's parts, the wind-up, jumps, the
// timeline tick by tick with its speeds and slopes, launching and swallowing snowballs, the
// fly-off, the pause of the bun's nodes, the end with the waving bun on the panel, and the whole
// level run by the game binary from a script.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/settings.h"
#include "frame/Levele_class.h"
#include "frame/Menu1.h"
#include "levels/kolobok_level.h"
#include "tests/game/binary_support.h"
#include "tests/game/test_support.h"

namespace {

using Level = kolobok_level;
const char* const kKey = "KOLOBOK_LEVEL_score";
const eng::Vec2 kContinue{640 - 110, 384 + 40};
const eng::Vec2 kAnywhere{640, 300};
constexpr int kTicksPerGame = 2377;  // the last one ends it

// Angles compared the way they look: -90 and 270 are the same arm.
float turn(float deg) {
    const float r = std::fmod(deg, 360.0f);
    return r < 0 ? r + 360 : r;
}

class ScenarioKolobok : public ScenarioFixture {
  protected:
    Level* enter() { return static_cast<Level*>(pushLevel(10)); }

    // Entered and wound up: the tick runs and the bun may jump.
    Level* startPlay() {
        Level* l = enter();
        EXPECT_TRUE(stepUntil([&] { return l->can_jump; }, 200));
        return l;
    }

    // Entered with the wind-up called off, so that the tick is run by hand only.
    Level* handDriven() {
        Level* l = enter();
        l->unschedule("start_l");
        return l;
    }

    // n ticks by hand, each followed by one frame for the actions.
    void ticks(Level* l, int n) {
        for (int k = 0; k < n; ++k) {
            l->shed1(0);
            step();
        }
    }

    // Puts snowball k in play so that the next tick rolls it to `offset` from the bun's centre, at
    // scale 0.5 and standing still in the given rotation.
    static eng::Sprite* rollTowardsBun(Level* l, int k, eng::Vec2 offset = {0, 0}, float rotation = 0) {
        eng::Sprite* ball = l->snowballs[k];
        ball->stopAllActions();
        ball->setRotation(rotation);
        ball->setScale(0.5f);
        ball->setColor(eng::Color3B::white());
        ball->setTag(Level::kInPlay);
        ball->setPosition(l->bun->position() + offset + eng::Vec2{l->track_speed, 0});
        return ball;
    }

    static std::vector<eng::Sprite*> inPlay(const Level* l) {
        std::vector<eng::Sprite*> found;
        for (eng::Sprite* b : l->snowballs)
            if (b->x() < 1600 && b->tag() == Level::kInPlay) found.push_back(b);
        return found;
    }

    static int panelsOn(const Level* l) {
        int n = 0;
        for (const eng::Node* c : l->children()) n += dynamic_cast<const Levele_class*>(c) != nullptr;
        return n;
    }
};

// ---- layout ----

TEST_F(ScenarioKolobok, WorldGroupsBunAndSnowballsAreLaidOut) {
    Level* l = enter();
    EXPECT_EQ(l->background->position(), eng::Vec2(640, 384));
    struct Group {
        eng::Sprite* node;
        eng::Vec2 position;
    } groups[] = {{l->far_hills, {0, 700}}, {l->track, {0, 600}}, {l->near_hills, {0, 300}}};
    for (const Group& g : groups) {
        EXPECT_EQ(g.node->position(), g.position);
        EXPECT_FLOAT_EQ(g.node->rotation(), 20);
        EXPECT_FALSE(g.node->hasPicture());
    }
    // Sky, far hills, track, near hills over the track, then the frame's own nodes.
    const std::vector<eng::Node*>& kids = l->children();
    auto at = [&](const eng::Node* n) { return std::find(kids.begin(), kids.end(), n) - kids.begin(); };
    const eng::Node* order[] = {l->background, l->far_hills, l->track, l->near_hills, l->score_label};
    for (size_t k = 1; k < std::size(order); ++k) EXPECT_LT(at(order[k - 1]), at(order[k])) << k;

    for (int i = 0; i < Level::kCopies; ++i) {
        SCOPED_TRACE(i);
        const float x = 1280.0f * i;
        EXPECT_EQ(l->far_tiles[i]->position(), eng::Vec2(x, 0));
        EXPECT_EQ(l->track_tiles[i]->position(), eng::Vec2(x, 0));
        EXPECT_EQ(l->near_tiles[i]->position(), eng::Vec2(x, 100));
        for (eng::Sprite* tile : {l->far_tiles[i], l->track_tiles[i], l->near_tiles[i]})
            EXPECT_EQ(tile->anchorPoint(), eng::Vec2(0, 1));
        EXPECT_EQ(l->near_tiles[i]->color(), (eng::Color3B{248, 248, 248}));
        EXPECT_EQ(l->far_tiles[i]->color(), eng::Color3B::white());
        EXPECT_EQ(l->fences[i]->position(), eng::Vec2(640 + x, -80));
        EXPECT_EQ(l->trees[i]->position(), eng::Vec2(690 + x, -80));
        EXPECT_EQ(l->fences[i]->anchorPoint(), eng::Vec2(0.5f, 0));
        EXPECT_FLOAT_EQ(l->trees[i]->scale(), 0.5f);
        EXPECT_FLOAT_EQ(l->trees[i]->rotation(), -20);
    }
    // Each group draws its tiles first, the things standing on them after.
    EXPECT_EQ(l->far_hills->children().back(), l->fences[2]);
    EXPECT_EQ(l->near_hills->children().back(), l->trees[2]);
    EXPECT_EQ(l->track->children()[3], l->bun);
    EXPECT_EQ(l->track->children().back(), l->snowballs[Level::kSnowballs - 1]);

    EXPECT_EQ(l->bun->position(), eng::Vec2(450, -50));
    EXPECT_FLOAT_EQ(l->bun->scale(), 0.5f);
    struct Part {
        eng::Sprite* node;
        const char* picture;
        eng::Vec2 position;
        float rotation;
        bool visible;
    } parts[] = {
        {l->back_arm, "KolobokLevel/ruka2.png", {60, 80}, 90, true},
        {l->bun_body, "KolobokLevel/kolob1.png", {0, 0}, 0, true},
        {l->smile, "KolobokLevel/rot_smile.png", {0, 0}, 0, true},
        {l->mouth_open, "KolobokLevel/rot_o.png", {0, 0}, 0, false},
        {l->eyes, "KolobokLevel/glaza1.png", {0, 0}, 0, true},
        {l->eyes_wide, "KolobokLevel/glaza2.png", {0, 0}, 0, false},
        {l->front_arm, "KolobokLevel/ruka2.png", {-80, 50}, 130, true},
    };
    ASSERT_EQ(l->bun->children().size(), std::size(parts));
    for (size_t k = 0; k < std::size(parts); ++k) {
        SCOPED_TRACE(parts[k].picture);
        EXPECT_EQ(l->bun->children()[k], parts[k].node);
        EXPECT_EQ(parts[k].node->picturePath(), parts[k].picture);
        EXPECT_EQ(parts[k].node->position(), parts[k].position);
        EXPECT_FLOAT_EQ(parts[k].node->rotation(), parts[k].rotation);
        EXPECT_EQ(parts[k].node->isVisible(), parts[k].visible);
    }
    EXPECT_EQ(l->back_arm->anchorPoint(), eng::Vec2(0.2f, 0.2f));
    EXPECT_EQ(l->front_arm->anchorPoint(), eng::Vec2(0.2f, 0.2f));

    int yellow = 0;
    for (const eng::Sprite* b : l->snowballs) {
        EXPECT_EQ(b->position(), eng::Vec2(1800, 0));
        EXPECT_EQ(b->tag(), Level::kInPlay);
        EXPECT_EQ(b->numberOfRunningActions(), 1u);
        EXPECT_TRUE(b->color() == eng::Color3B::white() || b->color() == eng::Color3B::yellow());
        yellow += b->color() == eng::Color3B::yellow();
    }
    EXPECT_GT(yellow, 0);  // about one in nine
    EXPECT_LT(yellow, 20);
}

TEST_F(ScenarioKolobok, SnowballsRockBetweenNinetyAndMinusNinety) {
    Level* l = enter();
    std::vector<float> lowest(Level::kSnowballs, 0), highest(Level::kSnowballs, 0);
    for (int f = 0; f < 60 * 9; ++f) {
        step();
        for (int k = 0; k < Level::kSnowballs; ++k) {
            lowest[k] = std::min(lowest[k], l->snowballs[k]->rotation());
            highest[k] = std::max(highest[k], l->snowballs[k]->rotation());
        }
    }
    // Each half of a rock takes 1-2 s, so in 9 s every snowball has been at both ends.
    for (int k = 0; k < Level::kSnowballs; ++k) {
        EXPECT_NEAR(lowest[k], -90, 3) << k;
        EXPECT_NEAR(highest[k], 90, 3) << k;
    }
}

// ---- wind-up and jumps ----

TEST_F(ScenarioKolobok, WindUpStartsASecondAfterEntryAndTapsBeforeItsEndDoNothing) {
    Level* l = enter();
    // Taps while the bun stands still and while it winds up. (The back arm's way from 90 to -90 is
    // half a turn either way, so only where it ends is checked.)
    constexpr float kAnyWay = -1;
    struct Moment {
        int frame;
        float bunX, bunRotation, frontArm, backArm;
        bool eyes, eyesWide;
    } moments[] = {
        {30, 450, 0, 130, 90, true, false},        // waiting
        {66, 448, -3, 117, kAnyWay, false, true},  // leaning back, blinking
        {90, 440, -15, 65, kAnyWay, true, false},  // the blink is over
        {120, 430, -30, 0, 270, true, false},      // fully back: the back arm is at -90
        {129, 440, -15, 90, 0, true, false},       // the push, arms swinging over
    };
    int frame = 0;
    for (const Moment& m : moments) {
        SCOPED_TRACE(m.frame);
        step(m.frame - frame);
        frame = m.frame;
        EXPECT_NEAR(l->bun->x(), m.bunX, 1.0f);
        EXPECT_NEAR(l->bun->rotation(), m.bunRotation, 1.0f);
        EXPECT_NEAR(turn(l->front_arm->rotation()), m.frontArm, 2.5f);
        if (m.backArm != kAnyWay) EXPECT_NEAR(turn(l->back_arm->rotation()), m.backArm, 3.5f);
        EXPECT_EQ(l->eyes->isVisible(), m.eyes);
        EXPECT_EQ(l->eyes_wide->isVisible(), m.eyesWide);
        tap(kAnywhere.x, kAnywhere.y);
        ++frame;
        EXPECT_FALSE(l->can_jump);
        EXPECT_EQ(l->ticks, 0);
    }
    EXPECT_EQ(countEffect("jump"), 0);
    EXPECT_FLOAT_EQ(l->bun->y(), -50);

    // 1.3 s after it began: eyes wide open, arms swung round, back where it started, rolling.
    ASSERT_TRUE(stepUntil(
        [&] {
            ++frame;
            return l->can_jump;
        },
        20));
    EXPECT_NEAR(frame, 138, 2);
    EXPECT_FALSE(l->eyes->isVisible());
    EXPECT_TRUE(l->eyes_wide->isVisible());
    EXPECT_FLOAT_EQ(l->bun->x(), 450);
    EXPECT_NEAR(turn(l->front_arm->rotation()), 180, 0.01f);
    EXPECT_NEAR(turn(l->back_arm->rotation()), 90, 0.01f);
    EXPECT_EQ(l->back_arm->numberOfRunningActions(), 0u);
    EXPECT_LE(l->ticks, 2);
    const int ticksThen = l->ticks;
    step(5);
    EXPECT_NEAR(l->ticks - ticksThen, 6, 1);  // 72 ticks a second
    EXPECT_FLOAT_EQ(l->bun->rotation(), 5.0f * l->ticks);
    EXPECT_EQ(musicName(), "ice1");
}

TEST_F(ScenarioKolobok, ATapJumpsAndTapsDuringTheJumpDoNothing) {
    Level* l = startPlay();
    const float ground = l->bun->y();
    tap(kAnywhere.x, kAnywhere.y);  // the frame inside the tap is the jump's first
    EXPECT_EQ(countEffect("jump"), 1);
    EXPECT_FALSE(l->can_jump);

    // Frames since the touch began: eyes change for 0.6 s after 0.2 s; the top (290) at 0.425 s.
    struct Moment {
        int frame;
        float rise;
        bool eyesChanged;
    } moments[] = {
        {6, 120.4f, false}, {13, 220.3f, true}, {26, 289.9f, true}, {47, 83.8f, true}, {49, 43.7f, false}};
    int frame = 1;
    for (const Moment& m : moments) {
        SCOPED_TRACE(m.frame);
        step(m.frame - frame);
        frame = m.frame;
        EXPECT_NEAR(l->bun->y() - ground, m.rise, 2.0f);
        EXPECT_EQ(l->eyes->isVisible(), m.eyesChanged);
        EXPECT_EQ(l->eyes_wide->isVisible(), !m.eyesChanged);
        tap(kAnywhere.x, kAnywhere.y);
        ++frame;
        EXPECT_FALSE(l->can_jump);
    }
    EXPECT_EQ(countEffect("jump"), 1);

    // 0.85 s after the touch: back on the track and ready again.
    ASSERT_TRUE(stepUntil(
        [&] {
            ++frame;
            return l->can_jump;
        },
        4));
    EXPECT_NEAR(frame, 51, 1);
    EXPECT_FLOAT_EQ(l->bun->y(), ground);
    tap(kAnywhere.x, kAnywhere.y);
    EXPECT_EQ(countEffect("jump"), 2);

    // The pause button opens the menu and makes no jump.
    ASSERT_TRUE(stepUntil([&] { return l->can_jump; }, 60));
    tap(kPauseButton.x, kPauseButton.y);
    EXPECT_TRUE(l->menu->isVisible());
    EXPECT_TRUE(l->can_jump);
    EXPECT_EQ(countEffect("jump"), 2);
}

// ---- the timeline ----

TEST_F(ScenarioKolobok, TimelinePhasesSpeedsAndSlopesTickByTick) {
    Level* l = handDriven();
    std::vector<int> changes;  // ticks (counted from 0) on which the phase changed
    struct PhaseEnd {
        int phase;
        float speed, slope;
    };
    std::vector<PhaseEnd> ends;
    for (int t = 0; t < kTicksPerGame; ++t) {
        const int before = l->phase;
        const PhaseEnd last{before, l->track_speed, l->slope};
        l->shed1(0);
        if (l->phase != before) {
            changes.push_back(t);
            ends.push_back(last);
        }
        if (t == 2159) EXPECT_EQ(countEffect("vilet"), 0);
        step();
    }
    EXPECT_EQ(changes, (std::vector<int>{720, 1080, 1440, 2160, 2314, 2376}));
    const PhaseEnd expected[] = {{0, 5, 20},        {1, 12.2f, 30.8f},  {2, 15.8f, 12.8f},
                                 {3, 30.2f, 48.8f}, {4, 30.2f, -28.2f}, {5, 30.2f, -28.2f}};
    ASSERT_EQ(ends.size(), std::size(expected));
    for (size_t k = 0; k < ends.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(ends[k].phase, expected[k].phase);
        EXPECT_NEAR(ends[k].speed, expected[k].speed, 0.01f);
        EXPECT_NEAR(ends[k].slope, expected[k].slope, 0.01f);
    }
    for (eng::Sprite* g : {l->far_hills, l->track, l->near_hills}) EXPECT_FLOAT_EQ(g->rotation(), l->slope);

    // The fly-off: one "vilet", every snowball hidden; the world drops 154 ticks' worth away
    // while the bun sails on to the right.
    EXPECT_EQ(countEffect("vilet"), 1);
    for (const eng::Sprite* b : l->snowballs) EXPECT_FALSE(b->isVisible());
    EXPECT_NEAR(l->track->x(), 154 * -1.6f, 0.05f);
    EXPECT_NEAR(l->track->y(), 600 + 154 * -4.5f, 0.05f);
    EXPECT_NEAR(l->far_hills->y(), 700 + 154 * -4.5f, 0.05f);
    EXPECT_NEAR(l->bun->x(), 450 + 154 * 3.5f, 0.05f);

    // The last tick ended the game, once; later ticks change nothing.
    EXPECT_EQ(l->phase, 6);
    EXPECT_TRUE(l->is_ending);
    EXPECT_TRUE(l->is_finished);
    EXPECT_EQ(panelsOn(l), 1);
    const float roll = l->bun->rotation();
    ticks(l, 30);
    EXPECT_EQ(l->ticks, kTicksPerGame);
    EXPECT_FLOAT_EQ(l->bun->rotation(), roll);
    EXPECT_EQ(panelsOn(l), 1);
}

TEST_F(ScenarioKolobok, NothingWrapsFromTheFlyOffOn) {
    // A tile, a fence and a snowball about to pass -1280, in the last phase that wraps and the first
    // that does not.
    for (int phase : {3, 4}) {
        SCOPED_TRACE(phase);
        SetUp();
        Level* l = handDriven();
        l->phase = phase;
        const float start = -1280 + 3;
        l->far_tiles[1]->setPositionX(start);
        l->fences[1]->setPositionX(start);
        l->trees[2]->setPositionX(start);
        eng::Sprite* ball = rollTowardsBun(l, 7);
        ball->setPosition(start, 310);
        l->shed1(0);
        const float speed = l->track_speed;  // after this tick's change
        const float gone = start - speed;
        if (phase == 3) {
            EXPECT_FLOAT_EQ(l->far_tiles[1]->x(), gone + 3840);
            EXPECT_GE(l->fences[1]->x(), gone + 3840 - 400);
            EXPECT_LT(l->fences[1]->x(), gone + 3840 + 400);
            EXPECT_GE(l->fences[1]->scale(), 0.6f);
            EXPECT_LT(l->fences[1]->scale(), 1.0f);
            EXPECT_GE(l->trees[2]->scale(), 0.3f);
            EXPECT_LT(l->trees[2]->scale(), 0.7f);
            EXPECT_EQ(ball->position(), eng::Vec2(1800, 310));  // parked
        } else {
            EXPECT_FLOAT_EQ(l->far_tiles[1]->x(), gone);
            EXPECT_FLOAT_EQ(l->fences[1]->x(), gone);
            EXPECT_FLOAT_EQ(l->fences[1]->scale(), 1);
            EXPECT_FLOAT_EQ(l->trees[2]->scale(), 0.5f);
            EXPECT_FLOAT_EQ(ball->x(), gone);
            l->shed1(0);
            EXPECT_FLOAT_EQ(ball->x(), gone - speed);  // and rolls on
        }
    }
}

// ---- launching ----

TEST_F(ScenarioKolobok, FirstSnowballComesOnTickTenThenAfterEachWait) {
    Level* l = handDriven();
    std::vector<int> launchTicks, waits;
    for (int tick = 1; launchTicks.size() < 4 && tick < 1000; ++tick) {
        l->shed1(0);
        step();
        // A launched snowball stands at 1500 until the next tick rolls it.
        std::vector<eng::Sprite*> fresh;
        for (eng::Sprite* b : l->snowballs)
            if (b->x() == 1500) fresh.push_back(b);
        ASSERT_LE(fresh.size(), 1u);
        if (fresh.empty()) continue;
        SCOPED_TRACE(tick);
        launchTicks.push_back(tick);
        waits.push_back(l->spawn_wait);
        eng::Sprite* ball = fresh[0];
        EXPECT_EQ(ball->tag(), Level::kInPlay);
        const float row = (ball->y() + 40) / 50;
        EXPECT_FLOAT_EQ(row, std::round(row));
        EXPECT_GE(row, 0);
        EXPECT_LE(row, 7);
        EXPECT_GE(ball->scale(), 0.5f);
        EXPECT_LT(ball->scale(), 0.7f);
        // At 5 units a tick the wait is r / 0.5 for r in 20-80.
        EXPECT_GE(l->spawn_wait, 40);
        EXPECT_LE(l->spawn_wait, 160);
    }
    ASSERT_EQ(launchTicks.size(), 4u);
    EXPECT_EQ(launchTicks[0], 10);
    for (size_t k = 1; k < launchTicks.size(); ++k)
        EXPECT_EQ(launchTicks[k], launchTicks[k - 1] + waits[k - 1]);
}

TEST_F(ScenarioKolobok, WaitsShrinkWithTheSpeedAndNoLaunchAfterTheFlyOff) {
    struct Case {
        float speed;
        int shortest, longest;  // r / (speed / 10), truncated, for r = 20 and 80
    } cases[] = {{5, 40, 160}, {12.2f, 16, 65}, {30, 6, 26}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        SetUp();
        Level* l = handDriven();
        int shortest = 1000, longest = 0;
        for (int n = 0; n < 400; ++n) {
            for (eng::Sprite* b : l->snowballs) b->setPositionX(1800);
            l->track_speed = c.speed;
            l->spawn_wait = 1;
            l->shed1(0);
            ASSERT_EQ(inPlay(l).size(), 1u);
            shortest = std::min(shortest, l->spawn_wait);
            longest = std::max(longest, l->spawn_wait);
        }
        EXPECT_EQ(shortest, c.shortest);
        EXPECT_EQ(longest, c.longest);
    }

    // From the fly-off on the count runs below zero and nothing is launched.
    Level* l = handDriven();
    l->phase = 4;
    l->spawn_wait = 1;
    ticks(l, 3);
    EXPECT_EQ(l->spawn_wait, -2);
    EXPECT_TRUE(inPlay(l).empty());
}

TEST_F(ScenarioKolobok, WithNoSnowballParkedALaunchIsSkipped) {
    Level* l = handDriven();
    for (eng::Sprite* b : l->snowballs) {
        b->setTag(Level::kSwallowed);  // flying into the bun, as it were
        b->setPosition(1000, 0);
    }
    l->spawn_wait = 1;
    l->shed1(0);
    EXPECT_GT(l->spawn_wait, 0);  // the count starts again
    l->snowballs[31]->setPositionX(1800);
    l->spawn_wait = 1;
    l->shed1(0);
    EXPECT_EQ(l->snowballs[31]->x(), 1500);
    EXPECT_EQ(l->snowballs[31]->tag(), Level::kInPlay);
}

// ---- swallowing ----

TEST_F(ScenarioKolobok, WhereASnowballTouchesTheBun) {
    // The snowball's box starts at its bounding box's corner and is its picture (120) times its
    // scale (0.5) across; the bun's circle is scale x 125 around the bun's position. Offsets of the
    // snowball's centre after the tick's roll.
    struct Case {
        eng::Vec2 offset;
        float rotation, bunScale;
        bool hit;
    } cases[] = {
        {{92.5f, 0}, 0, 0.5f, true},
        {{93, 0}, 0, 0.5f, false},
        {{0, 92.5f}, 0, 0.5f, true},
        {{0, 93}, 0, 0.5f, false},
        {{0, -92.5f}, 0, 0.5f, true},
        {{74, 74}, 0, 0.5f, true},
        {{75, 75}, 0, 0.5f, false},
        {{155, 0}, 0, 1, true},
        {{156, 0}, 0, 1, false},
        // Turned 45 degrees the bounding box is larger, and the box sits at its lower left corner.
        {{104, 0}, 45, 0.5f, true},
        {{106, 0}, 45, 0.5f, false},
        {{-80, 0}, 45, 0.5f, true},
        {{-81, 0}, 45, 0.5f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.offset.x << ", " << c.offset.y << " turned " << c.rotation);
        SetUp();
        Level* l = handDriven();
        l->bun->setScale(c.bunScale);
        eng::Sprite* ball = rollTowardsBun(l, 0, c.offset, c.rotation);
        l->shed1(0);
        EXPECT_EQ(ball->tag() == Level::kSwallowed, c.hit);
        EXPECT_EQ(l->score, c.hit ? 1 : 0);
    }
}

TEST_F(ScenarioKolobok, ASwallowedSnowballScoresOnceAndGoesBackToItsPark) {
    struct Case {
        eng::Color3B colour;
        int points;
        const char* popup;
    } cases[] = {{eng::Color3B::white(), 1, "+1"}, {eng::Color3B::yellow(), 10, "+10"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.points);
        SetUp();
        Level* l = handDriven();
        eng::Sprite* ball = rollTowardsBun(l, 4, {20, 30});
        ball->setColor(c.colour);
        const eng::Vec2 bunAt = l->bun->position();
        l->shed1(0);
        EXPECT_EQ(ball->tag(), Level::kSwallowed);
        EXPECT_EQ(l->score, c.points);
        EXPECT_EQ(countEffect("sneg"), 1);
        // The popup rises from the bun's track coordinates taken as the layer's.
        eng::Label* popup = findLabel(l, c.popup);
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->parent(), l);
        EXPECT_EQ(popup->position(), bunAt + eng::Vec2(0, 400));
        step();
        EXPECT_FALSE(l->smile->isVisible());
        EXPECT_TRUE(l->mouth_open->isVisible());

        // While it flies into the bun it overlaps it, but scores no more.
        ticks(l, 13);
        EXPECT_EQ(l->score, c.points);
        EXPECT_EQ(countEffect("sneg"), 1);
        EXPECT_TRUE(l->smile->isVisible());
        EXPECT_FALSE(l->mouth_open->isVisible());
        EXPECT_NEAR(l->bun->scale(), 0.51f, 1e-5f);
        EXPECT_NEAR(l->bun->y(), bunAt.y + 2.5f, 1e-4f);
        ticks(l, 7);
        EXPECT_EQ(ball->position(), eng::Vec2(1800, 0));
        EXPECT_NEAR(ball->scale(), 0.1f, 1e-6f);
        EXPECT_EQ(ball->tag(), Level::kSwallowed);  // until it is launched again

        // Launched again, it is in play and can be swallowed once more.
        for (eng::Sprite* b : l->snowballs)
            if (b != ball) {
                b->setPositionX(1000);
                b->setTag(Level::kSwallowed);
            }
        l->spawn_wait = 1;
        l->shed1(0);
        EXPECT_EQ(ball->tag(), Level::kInPlay);
        EXPECT_EQ(ball->x(), 1500);
    }
}

TEST_F(ScenarioKolobok, TheBunGrowsByAHundredthPerSnowballAndFasterForQuickGulps) {
    struct Case {
        int snowballs, framesApart;
        float atLeast, atMost;
    } cases[] = {{1, 15, 0.51f, 0.51f}, {3, 15, 0.53f, 0.53f}, {10, 15, 0.6f, 0.6f}, {2, 3, 0.55f, 0.57f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.snowballs << " every " << c.framesApart << " frames");
        SetUp();
        Level* l = handDriven();
        for (int n = 0; n < c.snowballs; ++n) {
            rollTowardsBun(l, n);
            ticks(l, c.framesApart);
        }
        ticks(l, 20);
        EXPECT_EQ(l->score, c.snowballs);
        EXPECT_GE(l->bun->scale(), c.atLeast - 1e-4f);
        EXPECT_LE(l->bun->scale(), c.atMost + 1e-4f);
    }

    // A bigger bun reaches farther: 70 units right of a grown bun's centre is a hit, not of a new one.
    for (float scale : {0.5f, 0.6f}) {
        SetUp();
        Level* l = handDriven();
        l->bun->setScale(scale);
        rollTowardsBun(l, 0, {70 + 30, 0});
        l->shed1(0);
        EXPECT_EQ(l->score, scale > 0.55f ? 1 : 0) << scale;
    }
}

TEST_F(ScenarioKolobok, HiddenSnowballsOfTheFlyOffStillScore) {
    Level* l = handDriven();
    eng::Sprite* ball = rollTowardsBun(l, 9, {400, 0});  // rolls in over the next ticks
    l->phase = 3;
    l->ticks = 2160;
    ticks(l, 1);
    ASSERT_EQ(l->phase, 4);
    EXPECT_FALSE(ball->isVisible());
    ASSERT_TRUE(stepUntil(
        [&] {
            l->shed1(0);
            return ball->tag() == Level::kSwallowed;
        },
        120));
    EXPECT_EQ(l->score, 1);
    EXPECT_EQ(countEffect("sneg"), 1);
    EXPECT_FALSE(ball->isVisible());
}

// ---- pause ----

TEST_F(ScenarioKolobok, PauseHoldsTheBunItsArmsAndEyesAndTheTick) {
    enum How { kButton, kBackKey, kBackground };
    for (How how : {kButton, kBackKey, kBackground}) {
        SCOPED_TRACE(how);
        SetUp();
        Level* l = enter();
        stepSeconds(1.1f);  // a moment into the wind-up: everything of the bun is moving
        if (how == kButton)
            tap(kPauseButton.x, kPauseButton.y);
        else if (how == kBackKey)
            back();
        else {
            background();
            foreground();
        }
        ASSERT_TRUE(l->menu->isVisible());
        const eng::Vec2 at = l->bun->position();
        const float lean = l->bun->rotation(), front = l->front_arm->rotation(),
                    rear = l->back_arm->rotation();
        const bool eyes = l->eyes->isVisible(), wide = l->eyes_wide->isVisible();
        stepSeconds(2);
        EXPECT_EQ(l->bun->position(), at);
        EXPECT_FLOAT_EQ(l->bun->rotation(), lean);
        EXPECT_FLOAT_EQ(l->front_arm->rotation(), front);
        EXPECT_FLOAT_EQ(l->back_arm->rotation(), rear);
        EXPECT_EQ(l->eyes->isVisible(), eyes);
        EXPECT_EQ(l->eyes_wide->isVisible(), wide);
        EXPECT_FALSE(l->can_jump);

        // Continue: the wind-up goes on to its end, then the tick runs until the next pause.
        tap(kContinue.x, kContinue.y);
        ASSERT_FALSE(l->menu->isVisible());
        ASSERT_TRUE(stepUntil([&] { return l->can_jump; }, 80));
        step(10);
        tap(kPauseButton.x, kPauseButton.y);
        const int ticksAtPause = l->ticks;
        stepSeconds(1);
        EXPECT_EQ(l->ticks, ticksAtPause);
        tap(kContinue.x, kContinue.y);
        step(5);
        EXPECT_GT(l->ticks, ticksAtPause);
    }
}

// ---- the end ----

TEST_F(ScenarioKolobok, TheGameRunsItsTimelineToOnePanelAndJumpsInTheFlyOff) {
    eng::settings().setInt(kKey, 0);
    Level* l = startPlay();
    int frames = 0;
    ASSERT_TRUE(stepUntil(
        [&] {
            ++frames;
            return l->phase == 4;
        },
        60 * 40));
    // 2161 ticks at 72 a second.
    EXPECT_NEAR(frames, 2161 * 60 / 72.0f, 2);
    EXPECT_TRUE(l->can_jump);
    const float ground = l->bun->y();
    tap(kAnywhere.x, kAnywhere.y);
    EXPECT_EQ(countEffect("jump"), 1);
    step(24);
    frames += 25;
    EXPECT_GT(l->bun->y(), ground + 250);

    ASSERT_TRUE(stepUntil(
        [&] {
            ++frames;
            return l->is_finished;
        },
        60 * 5));
    EXPECT_NEAR(frames, kTicksPerGame * 60 / 72.0f, 2);
    EXPECT_EQ(l->ticks, kTicksPerGame);
    EXPECT_EQ(l->phase, 6);
    EXPECT_GT(l->score, 0);
    EXPECT_EQ(eng::settings().getInt(kKey, -1), l->score);
    EXPECT_EQ(countEffect("vilet"), 1);
    ASSERT_NE(l->panel, nullptr);
    EXPECT_NE(findByPicture(l->panel->frame_pic, "KolobokLevel/all_wins.png"), nullptr);
    EXPECT_EQ(l->panel->localZOrder(), 1000);

    // Touches now go to the panel: no jump, no second end.
    stepSeconds(1);
    tap(kAnywhere.x, kAnywhere.y);
    back();
    stepSeconds(1);
    EXPECT_EQ(countEffect("jump"), 1);
    EXPECT_EQ(l->ticks, kTicksPerGame);
    EXPECT_EQ(panelsOn(l), 1);
    EXPECT_FALSE(l->menu->isVisible());
}

TEST_F(ScenarioKolobok, ThePanelShowsTheBunWaving) {
    Level* l = startPlay();
    l->lev_success();
    EXPECT_TRUE(l->is_ending);
    l->lev_success();
    EXPECT_EQ(panelsOn(l), 1);

    eng::Sprite* frame = l->panel->frame_pic;
    eng::Node* outer = nullptr;
    for (eng::Node* c : frame->children())
        if (c->contentSize().width == 0 && !c->children().empty()) outer = c;
    ASSERT_NE(outer, nullptr);
    EXPECT_EQ(outer->position(), eng::Vec2(229, 400));
    ASSERT_EQ(outer->children().size(), 1u);
    eng::Node* inner = outer->children()[0];
    EXPECT_FLOAT_EQ(inner->scale(), 0.6f);
    struct Part {
        const char* picture;
        eng::Vec2 position;
        float rotation;
        bool visible;
    } parts[] = {
        {"KolobokLevel/ruka2.png", {60, 80}, 30, true},  {"KolobokLevel/kolob1.png", {0, 0}, 0, true},
        {"KolobokLevel/rot_smile.png", {0, 0}, 0, true}, {"KolobokLevel/glaza1.png", {0, 0}, 0, false},
        {"KolobokLevel/glaza2.png", {0, 0}, 0, true},    {"KolobokLevel/ruka2.png", {-80, 50}, -90, true},
    };
    ASSERT_EQ(inner->children().size(), std::size(parts));
    std::vector<eng::Sprite*> part;
    for (size_t k = 0; k < std::size(parts); ++k) {
        SCOPED_TRACE(parts[k].picture);
        auto* s = dynamic_cast<eng::Sprite*>(inner->children()[k]);
        ASSERT_NE(s, nullptr);
        part.push_back(s);
        EXPECT_EQ(s->picturePath(), parts[k].picture);
        EXPECT_EQ(s->position(), parts[k].position);
        EXPECT_NEAR(s->rotation(), parts[k].rotation, 1e-3f);
        EXPECT_EQ(s->isVisible(), parts[k].visible);
    }

    // The eyes change at once for 0.5 s; arms wave 60 degrees in 0.1 s; the bun sways 20 degrees
    // and bobs 10 units in 1 s, and comes back in the next.
    step();
    EXPECT_TRUE(part[3]->isVisible());
    EXPECT_FALSE(part[4]->isVisible());
    step(5);
    EXPECT_NEAR(part[5]->rotation(), -150, 0.01f);
    EXPECT_NEAR(part[0]->rotation(), 90, 0.01f);
    stepSeconds(0.5f);
    EXPECT_FALSE(part[3]->isVisible());
    EXPECT_TRUE(part[4]->isVisible());
    stepSeconds(0.4f);
    EXPECT_NEAR(outer->rotation(), -20, 0.01f);
    EXPECT_NEAR(outer->y(), 410, 0.01f);
    stepSeconds(1);
    EXPECT_NEAR(outer->rotation(), 0, 0.01f);
    EXPECT_NEAR(outer->y(), 400, 0.01f);
    stepSeconds(0.85f);  // past 2.8 s: the eyes change again
    EXPECT_TRUE(part[3]->isVisible());
}

// ---- the game binary ----

class BinaryKolobokScript : public binary_test::BinaryFixture {};

TEST_F(BinaryKolobokScript, ScriptPlaysFromTheStartToThePanelWithJumpsThatScore) {
    using namespace binary_test;
    const Json d = playLevelScript("kolobok_level.txt", 10);
    ASSERT_TRUE(d.is_object());
    EXPECT_EQ(d["scenes"].back(), "kolobok_level");
    for (const char* shot : {"kolobok_level_steep.png", "kolobok_level_flyoff.png", "kolobok_level_end.png"})
        EXPECT_EQ(readPngSize(dir_ / shot).width, 1280u) << shot;
    EXPECT_EQ(nodesWhere(d["tree"], [](const Json& n) { return n["class"] == "Levele_class"; }).size(), 1u);
    int jumps = 0, flyOffs = 0;
    for (const Json& e : d["audio"]["effects"]) {
        jumps += e["name"] == "jump";
        flyOffs += e["name"] == "vilet";
    }
    EXPECT_EQ(jumps, 15);  // every tap after the wind-up, the one in the fly-off too
    EXPECT_EQ(flyOffs, 1);
    const int score = d["settings"].value(kKey, 0);
    char counter[8];
    std::snprintf(counter, sizeof counter, "%04d", score);
    EXPECT_EQ(labelsWithText(d["tree"], counter).size(), 1u);

    // The same run without its taps scores less: the jumps catch the high snowballs.
    const std::string script = levelScript("kolobok_level.txt");
    std::string still;
    for (size_t from = 0, to; from < script.size(); from = to + 1) {
        to = script.find('\n', from);
        if (to == std::string::npos) to = script.size();
        const std::string line = script.substr(from, to - from);
        still += (line.rfind("tap ", 0) == 0 ? std::string("wait 1") : line) + "\n";
    }
    TempDir other;
    writeFile(other / "script.txt", still + "dump end.json\n");
    const RunResult r = runBinary({"--headless", "--seed", "1", "--level", "10", "--data-dir",
                                   (other / "data").string(), "--script", "script.txt"},
                                  other.path());
    ASSERT_EQ(r.status, 0) << r.err;
    const Json rolled = readJson(other / "end.json");
    const int rolledScore = rolled["settings"].value(kKey, 0);
    EXPECT_GT(rolledScore, 0);
    EXPECT_GT(score, rolledScore);
}

}  // namespace
