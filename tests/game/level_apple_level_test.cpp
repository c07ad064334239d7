// Apple and worms played headless: worms crawling and biting, taps squashing them, the speed-up,
// and the one end of the game with its panel and stored score.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/settings.h"
#include "frame/Levele_class.h"
#include "frame/Menu1.h"
#include "levels/apple_level.h"
#include "tests/game/binary_support.h"
#include "tests/game/test_support.h"

namespace {

using Side = apple_level::Side;
using Worm = apple_level::Worm;
constexpr Side kRight = apple_level::kRight;
constexpr Side kLeft = apple_level::kLeft;
constexpr eng::Vec2 kApple{676, 434};
const char* const kScoreKey = "APPLE_LEVEL_score";

bool scoreStored() {
    return eng::settings().all().count(kScoreKey) != 0;
}

const char* sideName(Side s) {
    return s == kRight ? "right" : "left";
}

class ScenarioAppleLevel : public ScenarioFixture {
  protected:
    apple_level* start() {
        apple_level* l = dynamic_cast<apple_level*>(pushLevel(1));
        EXPECT_NE(l, nullptr);
        return l;
    }

    // Index of the one worm of side s that is crawling, or -1.
    static int crawlingWorm(apple_level* l, Side s) {
        int found = -1;
        for (int i = 0; i < apple_level::kWormsPerSide; ++i) {
            const Worm& w = l->worms[s][i];
            if (apple_level::isOnItsWay(s, w) && !w.bitten && !w.squashed->isVisible()) {
                EXPECT_EQ(found, -1) << "more than one " << sideName(s) << " worm crawls";
                found = i;
            }
        }
        return found;
    }

    // An idle worm of side s from the top of the pool, away from any the game has sent.
    static int idleWorm(apple_level* l, Side s, int from = apple_level::kWormsPerSide - 1) {
        for (int i = from; i >= 0; --i)
            if (apple_level::isIdle(s, l->worms[s][i])) return i;
        ADD_FAILURE() << "no idle " << sideName(s) << " worm";
        return 0;
    }

    static void setStage(apple_level* l, Side half, int stage) {
        l->apple_stage[half][l->stage[half]]->setVisible(false);
        l->stage[half] = stage;
        l->apple_stage[half][stage]->setVisible(true);
    }

    static int visibleStage(apple_level* l, Side half) {
        int shown = -1;
        for (int i = 0; i < apple_level::kStages; ++i) {
            if (!l->apple_stage[half][i]->isVisible()) continue;
            EXPECT_EQ(shown, -1) << "two stages of one half are shown";
            shown = i;
        }
        return shown;
    }

    static eng::Vec2 boxCentre(const Worm& w) {
        const eng::Rect b = apple_level::touchBox(w);
        return {b.minX() + b.size.width / 2, b.minY() + b.size.height / 2};
    }

    static int panelsOn(apple_level* l) {
        int n = 0;
        for (eng::Node* c : l->children()) n += dynamic_cast<Levele_class*>(c) != nullptr;
        return n;
    }

    // Like a child who catches every worm it can reach: each frame taps one crawling worm at a
    // point of its box that lies on the screen and off the pause button.
    void squashEveryWormFor(apple_level* l, float seconds) {
        const int frames = static_cast<int>(std::lround(seconds * 60));
        for (int f = 0; f < frames; ++f) {
            eng::Vec2 target;
            if (reachableWorm(l, &target))
                tap(target.x, target.y);
            else
                step();
        }
    }

    bool reachableWorm(apple_level* l, eng::Vec2* target) const {
        const eng::Rect pause = l->pause_but->boundingBox();
        for (Side s : {kRight, kLeft}) {
            for (const Worm& w : l->worms[s]) {
                if (!apple_level::isOnItsWay(s, w) || w.bitten || w.squashed->isVisible()) continue;
                // The part of the box on the screen, and the point of it nearest the box's centre.
                const eng::Rect b = apple_level::touchBox(w);
                const float x0 = std::max(b.minX(), 1.0f), x1 = std::min(b.maxX(), 1279.0f);
                const float y0 = std::max(b.minY(), 1.0f), y1 = std::min(b.maxY(), 767.0f);
                if (x0 > x1 || y0 > y1) continue;
                const eng::Vec2 c = boxCentre(w);
                const eng::Vec2 p{std::clamp(c.x, x0, x1), std::clamp(c.y, y0, y1)};
                if (pause.containsPoint(p)) continue;
                *target = p;
                return true;
            }
        }
        return false;
    }
};

// ---- entry and layout ----

TEST_F(ScenarioAppleLevel, EntryStartsPlayWithOneWormPerSideAndNoClock) {
    apple_level* l = start();
    EXPECT_TRUE(l->is_running);
    EXPECT_EQ(musicName(), "Theme1");
    for (const char* timer : {"spec1", "spec2", "spec3", "spec4"})
        EXPECT_TRUE(l->isScheduled(timer)) << timer;
    for (Side s : {kRight, kLeft}) EXPECT_GE(crawlingWorm(l, s), 0) << sideName(s);

    // The clock is built but never shown, so taps do not start anything else.
    ASSERT_NE(l->clock, nullptr);
    stepSeconds(1);
    tap(300, 700);
    stepSeconds(1);
    EXPECT_FLOAT_EQ(l->clock->scale(), 0);
    EXPECT_FALSE(l->clock_shown);
    EXPECT_FALSE(l->isScheduled("StrelkaShed"));
}

TEST_F(ScenarioAppleLevel, PoolsAndAppleAreLaidOut) {
    apple_level* l = start();
    struct Half {
        Side half;
        eng::Vec2 pos;
        const char* whole;
    };
    for (const Half& h : {Half{kLeft, {603, 434}, "AppleLevel/apple1.png"},
                          Half{kRight, {676, 434}, "AppleLevel/apple2.png"}}) {
        EXPECT_EQ(l->apple_stage[h.half][0]->picturePath(), h.whole);
        EXPECT_EQ(visibleStage(l, h.half), 0);
        for (eng::Sprite* s : l->apple_stage[h.half]) EXPECT_EQ(s->position(), h.pos);
    }
    struct Pool {
        Side side;
        eng::Vec2 parked;
        int z;
        float squashedX;
    };
    for (const Pool& p : {Pool{kRight, {1480, 50}, 20, 50}, Pool{kLeft, {-200, 0}, 100, -50}}) {
        int parked = 0;
        for (int i = 0; i < apple_level::kWormsPerSide; ++i) {
            const Worm& w = l->worms[p.side][i];
            if (w.body->position() == p.parked) {
                ++parked;
                EXPECT_EQ(w.body->localZOrder(), p.z + i);
            }
            EXPECT_EQ(w.head->childByName("rot"), w.mouth);
            EXPECT_FALSE(w.mouth->isVisible());
            EXPECT_FALSE(w.squashed->isVisible());
            EXPECT_FLOAT_EQ(w.squashed->x(), p.squashedX);
            EXPECT_TRUE(w.eyes->isVisible());
            EXPECT_GE(w.phase, 0);
            EXPECT_LT(w.phase, 3);
        }
        EXPECT_EQ(parked, apple_level::kWormsPerSide - 1) << sideName(p.side);  // one was sent
    }
}

// ---- crawling and biting ----

// The two worms sent at entry: each aims at the apple, keeps to the straight line towards it at
// 4 units a tick, and bites on the tick its head reaches the half on its side.
TEST_F(ScenarioAppleLevel, SentWormCrawlsFourUnitsATickAndBitesOnItsTick) {
    struct Case {
        Side side;
        float sendX, aimShift;
        int z;
        int biteTick;  // crawl ticks from the send
        float biteX;
    };
    const Case cases[] = {
        {kRight, 1280, 0, 40, 134, 744},    // x < 676 + 70
        {kLeft, -100, 200, 120, 159, 536},  // x > 676 - 70 - 73
    };
    apple_level* l = start();
    for (const Case& c : cases) {
        SCOPED_TRACE(sideName(c.side));
        const int i = crawlingWorm(l, c.side);
        ASSERT_GE(i, 0);
        const Worm& w = l->worms[c.side][i];
        const float y0 = w.body->y();
        EXPECT_FLOAT_EQ(w.body->x(), c.sendX);
        EXPECT_EQ(y0, std::floor(y0));
        EXPECT_GE(y0, -100);
        EXPECT_LE(y0, 868);
        EXPECT_NEAR(w.body->rotation(),
                    std::atan(-(y0 - kApple.y) / (c.sendX + c.aimShift - kApple.x)) * 180 / 3.14f, 1e-3);
        EXPECT_EQ(w.body->localZOrder(), c.z);
    }

    struct Track {
        int index;
        float slope;  // (y - 434) / (x - 676) stays put on the line to the apple
        eng::Vec2 last;
        int ticks = 0;
        int bittenAt = -1;
        float bittenX = 0;
    };
    Track tracks[2];
    for (const Case& c : cases) {
        Track& t = tracks[c.side];
        t.index = crawlingWorm(l, c.side);
        t.last = l->worms[c.side][t.index].body->position();
        t.slope = (t.last.y - kApple.y) / (t.last.x - kApple.x);
    }
    int eatsBefore = 0;
    for (int frame = 0; frame < 60 * 8 && (tracks[0].bittenAt < 0 || tracks[1].bittenAt < 0); ++frame) {
        step();
        for (const Case& c : cases) {
            Track& t = tracks[c.side];
            const Worm& w = l->worms[c.side][t.index];
            if (t.bittenAt >= 0) continue;
            const eng::Vec2 p = w.body->position();
            if (p == t.last) continue;
            ++t.ticks;
            ASSERT_FLOAT_EQ(std::fabs(p.x - t.last.x), 4) << "tick " << t.ticks;
            ASSERT_NEAR((p.y - kApple.y) / (p.x - kApple.x), t.slope,
                        1e-3f * std::max(1.0f, std::fabs(t.slope)));
            t.last = p;
            // The body wriggles in one hump up to 40 high, its spacing breathing between 2 and 18.
            const float mirror = c.side == kRight ? 1 : -1;
            for (int j = 1; j < apple_level::kSegments; ++j) {
                const float gap = mirror * (w.segments[j]->x() - w.segments[j - 1]->x());
                ASSERT_GE(gap, 2 - 1e-3f) << j;
                ASSERT_LE(gap, 18 + 1e-3f) << j;
                ASSERT_GE(w.segments[j]->y(), -1e-3f) << j;
                ASSERT_LE(w.segments[j]->y(), 40 + 1e-3f) << j;
            }
            if (w.bitten) {
                t.bittenAt = t.ticks;
                t.bittenX = p.x;
                EXPECT_EQ(countEffect("eat1"), ++eatsBefore);
            }
        }
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(sideName(c.side));
        EXPECT_EQ(tracks[c.side].bittenAt, c.biteTick);
        EXPECT_FLOAT_EQ(tracks[c.side].bittenX, c.biteX);
        // Each side eats its own half first.
        EXPECT_EQ(l->stage[c.side], 1);
        EXPECT_EQ(visibleStage(l, c.side), 1);
    }
    EXPECT_EQ(l->score, 0);  // bites cost nothing
}

// The distance that makes a worm bite follows the stage of the half on its side, and a worm
// whose half is eaten down bites the other one.
struct BiteCase {
    Side side;
    int leftStage, rightStage;
    float biteX;  // first x on the crawl from the start below that is close enough
    int leftAfter, rightAfter;
};

class ScenarioAppleBite : public ScenarioAppleLevel, public testing::WithParamInterface<BiteCase> {};

TEST_P(ScenarioAppleBite, DistanceFollowsTheStageAndAnEatenDownHalfPassesOn) {
    const BiteCase& c = GetParam();
    apple_level* l = start();
    setStage(l, kLeft, c.leftStage);
    setStage(l, kRight, c.rightStage);
    Worm& w = l->worms[c.side][idleWorm(l, c.side)];
    // On the sending grid of its side (1280 - 4k, -100 + 4k), level with the apple, and well
    // ahead of the worms sent at entry.
    w.body->setPosition(c.side == kRight ? 800 : 380, kApple.y);
    ASSERT_TRUE(stepUntil([&] { return w.bitten; }, 60 * 4));
    EXPECT_FLOAT_EQ(w.body->x(), c.biteX);
    EXPECT_FLOAT_EQ(w.body->y(), kApple.y);
    EXPECT_EQ(l->stage[kLeft], c.leftAfter);
    EXPECT_EQ(l->stage[kRight], c.rightAfter);
    EXPECT_EQ(visibleStage(l, kLeft), c.leftAfter);
    EXPECT_EQ(visibleStage(l, kRight), c.rightAfter);
    EXPECT_EQ(countEffect("eat1"), 1);
    EXPECT_FALSE(l->is_ending);
}

INSTANTIATE_TEST_SUITE_P(ScenarioAppleStages, ScenarioAppleBite,
                         testing::Values(BiteCase{kRight, 0, 0, 744, 0, 1},   // 70
                                         BiteCase{kRight, 0, 3, 720, 0, 4},   // 47
                                         BiteCase{kRight, 2, 5, 680, 3, 5},   // 8; the left half goes
                                         BiteCase{kLeft, 0, 0, 536, 1, 0},    // 70
                                         BiteCase{kLeft, 4, 0, 580, 5, 0},    // 25
                                         BiteCase{kLeft, 5, 1, 596, 5, 2}));  // 8; the right half goes

// After its bite a worm chomps three times, shrinks and slides off, and stays out of the game.
struct LeaveCase {
    Side side;
    eng::Vec2 start;
    eng::Vec2 exit;  // where it slides off before it is parked
};

class ScenarioAppleLeave : public ScenarioAppleLevel, public testing::WithParamInterface<LeaveCase> {};

TEST_P(ScenarioAppleLeave, BittenWormChompsLeavesAndIsRetired) {
    const LeaveCase& c = GetParam();
    apple_level* l = start();
    Worm& w = l->worms[c.side][idleWorm(l, c.side)];
    w.body->setPosition(c.start);
    ASSERT_TRUE(stepUntil([&] { return w.bitten; }, 60 * 4));
    const eng::Vec2 bitAt = w.body->position();
    step();
    EXPECT_TRUE(w.mouth->isVisible());
    // Turned after 0.3 s, then on the straight slide off the screen.
    stepSeconds(1.05f);
    EXPECT_NEAR(w.body->rotation(), 90, 1e-3);
    const eng::Vec2 p = w.body->position();
    const float along = (p.y - bitAt.y) / (c.exit.y - bitAt.y);
    EXPECT_GT(along, 0.3f);
    EXPECT_LT(along, 0.7f);
    EXPECT_NEAR(p.x, bitAt.x + along * (c.exit.x - bitAt.x), 0.01f);
    // Three chomps and the shrink take 1.2 s.
    stepSeconds(0.2f);
    EXPECT_FALSE(w.mouth->isVisible());
    EXPECT_NEAR(w.body->scale(), 0.7f, 0.02f);
    stepSeconds(0.6f);  // 1.87 s: past the slide's end at 1.8 s
    EXPECT_EQ(w.body->position(), eng::Vec2(1380, 868));
    EXPECT_FLOAT_EQ(w.body->scale(), 1);

    // Retire every other parked worm of its side as well: sending then finds no worm, and must
    // neither pick this one (a frozen worm at the edge) nor spin looking for one.
    for (Worm& other : l->worms[c.side])
        if (apple_level::isIdle(c.side, other)) other.bitten = true;
    c.side == kRight ? l->add_worm_right() : l->add_worm_left();
    stepSeconds(12);
    ASSERT_FALSE(l->is_ending);
    EXPECT_TRUE(w.bitten);
    EXPECT_EQ(w.body->position(), eng::Vec2(1380, 868));
    const float sendX = c.side == kRight ? 1280 : -100;
    for (const Worm& other : l->worms[c.side])
        EXPECT_FALSE(other.bitten && other.body->x() == sendX) << "a bitten worm was sent";
}

INSTANTIATE_TEST_SUITE_P(ScenarioAppleSides, ScenarioAppleLeave,
                         testing::Values(LeaveCase{kRight, {800, 434}, {740, 868}},
                                         LeaveCase{kLeft, {380, 434}, {540, -100}}));

// ---- tapping ----

struct SquashCase {
    Side side;
    eng::Vec2 pool;  // where a squashed worm is parked again
};

class ScenarioAppleSquash : public ScenarioAppleLevel, public testing::WithParamInterface<SquashCase> {};

TEST_P(ScenarioAppleSquash, ScoresBlinksAndReturnsTheWormToItsPool) {
    const SquashCase& c = GetParam();
    apple_level* l = start();
    stepSeconds(2);
    const int i = crawlingWorm(l, c.side);
    ASSERT_GE(i, 0);
    Worm& w = l->worms[c.side][i];
    // A worm that has come on screen, tapped at a fractional point of its box.
    const eng::Vec2 at = boxCentre(w) + eng::Vec2{0.75f, 0.6f};
    ASSERT_TRUE(eng::Rect(0, 0, 1280, 768).containsPoint(at));

    down(at.x, at.y);
    EXPECT_TRUE(w.squashed->isVisible());
    EXPECT_FALSE(w.head->isVisible());
    for (eng::Sprite* s : w.segments) EXPECT_FALSE(s->isVisible());
    EXPECT_EQ(countEffect("impactsplat03"), 1);
    EXPECT_EQ(l->score, 1);
    EXPECT_EQ(l->score_label->string(), "0001");
    EXPECT_EQ(w.body->localZOrder(), 20);
    eng::Label* popup = findLabel(l, "+1");
    ASSERT_NE(popup, nullptr);
    // 30 above the tap, or lower when the rise from there would leave the screen.
    const float wanted = std::trunc(at.y) + 30;
    if (wanted + 80 + popup->contentSize().height * 1.3f / 2 <= 768) {
        EXPECT_FLOAT_EQ(popup->y(), wanted);
    } else {
        EXPECT_LT(popup->y(), wanted);
    }
    EXPECT_GE(popup->x(), std::trunc(at.x) - 50);
    EXPECT_LE(popup->x(), std::trunc(at.x) + 50);
    EXPECT_EQ(popup->x(), std::floor(popup->x()));
    step();
    up(at.x, at.y);

    // It lies still and cannot be squashed twice.
    const eng::Vec2 squashedAt = w.body->position();
    stepSeconds(1);
    EXPECT_EQ(w.body->position(), squashedAt);
    tap(at.x, at.y);
    EXPECT_EQ(l->score, 1);
    EXPECT_EQ(countEffect("impactsplat03"), 1);

    // Five blinks, 3 s from the tap, then back into the pool, whole again.
    stepSeconds(1.7f);
    EXPECT_TRUE(w.squashed->isVisible());
    EXPECT_TRUE(w.eyes->isVisible());
    ASSERT_TRUE(stepUntil([&] { return w.body->position() == c.pool; }, 20));
    EXPECT_FALSE(w.squashed->isVisible());
    EXPECT_TRUE(w.head->isVisible());
    for (eng::Sprite* s : w.segments) EXPECT_TRUE(s->isVisible());
    EXPECT_TRUE(w.eyes->isVisible());
    EXPECT_FLOAT_EQ(w.eyes->scaleY(), 1);
    EXPECT_FALSE(w.bitten);
    EXPECT_TRUE(apple_level::isIdle(c.side, w));
    EXPECT_FALSE(scoreStored());
}

INSTANTIATE_TEST_SUITE_P(ScenarioAppleSides, ScenarioAppleSquash,
                         testing::Values(SquashCase{kRight, {1380, 0}}, SquashCase{kLeft, {-200, 0}}));

// The touch box is the squashed picture's box, grown by 30 and closed on every side; the
// container's rotation and scale do not move it.
TEST_F(ScenarioAppleLevel, TouchBoxIsTheSquashedPictureGrownByThirty) {
    apple_level* l = start();
    const eng::Size flat = l->worms[kRight][0].squashed->contentSize();
    const float halfW = flat.width / 2 + 30, halfH = flat.height / 2 + 30;
    struct Case {
        float dx, dy;  // from the box centre, in half-box units scaled below
        bool hit;
    };
    const Case cases[] = {
        {-1, -1, true},     {1, 1, true},      {-1, 1, true},      {1, -1, true},     {0, 0, true},
        {-1.01f, 0, false}, {1.01f, 0, false}, {0, -1.02f, false}, {0, 1.02f, false},
    };
    struct SideCase {
        Side side;
        eng::Vec2 container;
        float centreX;  // the squashed picture's centre in the container
    };
    int n = 0;
    for (const SideCase& sc : {SideCase{kRight, {400, 400}, 50}, SideCase{kLeft, {800, 300}, -50}}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << sideName(sc.side) << " (" << c.dx << ", " << c.dy << ")");
            // A fresh worm each time, turned and shrunk; each goes back to its pool afterwards.
            Worm& w = l->worms[sc.side][idleWorm(l, sc.side, 90 - n++)];
            w.body->setPosition(sc.container);
            w.body->setRotation(60);
            w.body->setScale(0.5f);
            const int before = l->score;
            tap(sc.container.x + sc.centreX + c.dx * halfW, sc.container.y + c.dy * halfH);
            EXPECT_EQ(l->score - before, c.hit ? 1 : 0);
            EXPECT_EQ(w.squashed->isVisible(), c.hit);
            w.body->setPosition(sc.side == kRight ? eng::Vec2{1480, 50} : eng::Vec2{-200, 0});
        }
    }
}

// Worms tried in the order right 0, left 0, right 1, left 1, ...; those that are squashed or have
// bitten let the tap go on to the next.
TEST_F(ScenarioAppleLevel, OverlappingWormsAreTriedInIndexOrderRightFirst) {
    apple_level* l = start();
    const eng::Vec2 tapAt{400, 620};
    struct Candidate {
        Side side;
        int index;
        bool bitten;
    };
    const Candidate candidates[] = {
        {kRight, 3, false}, {kLeft, 2, false}, {kRight, 5, true}, {kLeft, 7, false}, {kRight, 2, false}};
    for (const Candidate& c : candidates) {
        Worm& w = l->worms[c.side][c.index];
        // Centre the worm's box on the tap.
        w.body->setPosition(tapAt - eng::Vec2{w.squashed->x(), 0});
        w.bitten = c.bitten;
    }
    struct Expect {
        Side side;
        int index;
    };
    const Expect order[] = {{kRight, 2}, {kLeft, 2}, {kRight, 3}, {kLeft, 7}};
    for (const Expect& e : order) {
        SCOPED_TRACE(testing::Message() << "expecting " << sideName(e.side) << " " << e.index);
        tap(tapAt.x, tapAt.y);
        for (const Candidate& c : candidates) {
            const bool squashedSoFar = std::find_if(std::begin(order), &e + 1, [&](const Expect& x) {
                                           return x.side == c.side && x.index == c.index;
                                       }) != &e + 1;
            EXPECT_EQ(l->worms[c.side][c.index].squashed->isVisible(), squashedSoFar)
                << sideName(c.side) << " " << c.index;
        }
    }
    tap(tapAt.x, tapAt.y);  // only the bitten one is left under the finger
    EXPECT_EQ(l->score, 4);
    EXPECT_EQ(countEffect("impactsplat03"), 4);
    EXPECT_FALSE(l->worms[kRight][5].squashed->isVisible());
}

// ---- the speed-up ----

TEST_F(ScenarioAppleLevel, SendingSpeedsUpToAWormEverySixTenthsAndNoFaster) {
    apple_level* l = start();
    struct Check {
        float at;  // seconds since entry
        int interval;
    };
    // One step every 2 s from 30; 5 is reached after 50 s and kept.
    const Check checks[] = {{1, 30}, {3, 29}, {21, 20}, {49, 6}, {51, 5}, {75, 5}};
    float now = 0;
    for (const Check& c : checks) {
        squashEveryWormFor(l, c.at - now);
        now = c.at;
        SCOPED_TRACE(testing::Message() << "at " << c.at << " s");
        ASSERT_FALSE(l->is_ending);
        EXPECT_EQ(l->spawn_interval[kRight], c.interval);
        EXPECT_EQ(l->spawn_interval[kLeft], c.interval);
    }

    // At the fastest pace each side sends a worm every 6 sending ticks: ten in 6 s.
    int sent[2] = {0, 0};
    std::vector<bool> wasIdle[2];
    for (Side s : {kRight, kLeft})
        for (const Worm& w : l->worms[s]) wasIdle[s].push_back(apple_level::isIdle(s, w));
    for (int f = 0; f < 6 * 60; ++f) {
        squashEveryWormFor(l, 1.0f / 60);
        for (Side s : {kRight, kLeft}) {
            for (int i = 0; i < apple_level::kWormsPerSide; ++i) {
                const bool idle = apple_level::isIdle(s, l->worms[s][i]);
                sent[s] += wasIdle[s][i] && !idle;
                wasIdle[s][i] = idle;
            }
        }
    }
    EXPECT_EQ(sent[kRight], 10);
    EXPECT_EQ(sent[kLeft], 10);
    EXPECT_EQ(countEffect("eat1"), 0);
    EXPECT_EQ(l->score, countEffect("impactsplat03"));
    EXPECT_GT(l->score, 100);
}

// ---- the end ----

class ScenarioAppleLevelEnd : public ScenarioAppleLevel {
  protected:
    // Both halves eaten down and worm `index` of side s one tick from a bite: the next bite ends
    // the game.
    Worm& lastBiteComing(apple_level* l, Side s) {
        setStage(l, kLeft, apple_level::kLastStage);
        setStage(l, kRight, apple_level::kLastStage);
        Worm& w = l->worms[s][idleWorm(l, s)];
        w.body->setPosition(s == kRight ? 684 : 592, kApple.y);  // bites at 680 / 596
        return w;
    }
};

TEST_F(ScenarioAppleLevelEnd, TapsDoNothingWhileTheWormsRearUp) {
    apple_level* l = start();
    Worm& biter = lastBiteComing(l, kRight);
    Worm& crawler = l->worms[kLeft][idleWorm(l, kLeft)];
    crawler.body->setPosition(300, 600);
    ASSERT_TRUE(stepUntil([&] { return l->is_ending; }, 10));
    EXPECT_TRUE(biter.bitten);
    EXPECT_EQ(countEffect("eat1"), 1);
    EXPECT_EQ(musicState(), eng::PlayState::Paused);
    for (const char* timer : {"spec1", "spec2", "spec3", "spec4"})
        EXPECT_FALSE(l->isScheduled(timer)) << timer;

    // Neither the worm, the pause button nor the back key answers.
    const eng::Vec2 at = boxCentre(crawler);
    tap(at.x, at.y);
    tap(1225, 712);
    back();
    EXPECT_FALSE(crawler.squashed->isVisible());
    EXPECT_EQ(l->score, 0);
    EXPECT_EQ(countEffect("impactsplat03"), 0);
    EXPECT_FALSE(l->menu->isVisible());

    // Every worm rears up in the second before the panel; the crawler stays where it stopped.
    const eng::Vec2 stoppedAt = crawler.body->position();
    stepSeconds(0.5f);
    EXPECT_FALSE(l->is_finished);
    EXPECT_FLOAT_EQ(crawler.head->y(), 75);
    ASSERT_TRUE(stepUntil([&] { return l->is_finished; }, 40));
    EXPECT_EQ(crawler.body->position(), stoppedAt);
    struct Rear {
        const Worm* worm;
        float mirror;
    };
    for (const Rear& r : {Rear{&crawler, -1}, Rear{&l->worms[kRight][idleWorm(l, kRight)], 1}}) {
        EXPECT_NEAR(r.worm->body->rotation(), 0, 1e-3);
        const eng::Vec2 rearUp[] = {{0, 70},  {0, 40},   {0, 10},   {0, -20},
                                    {0, -20}, {20, -20}, {40, -20}, {60, -20}};
        for (int j = 0; j < apple_level::kSegments; ++j) {
            EXPECT_NEAR(r.worm->segments[j]->x(), r.mirror * rearUp[j].x, 1e-3) << j;
            EXPECT_NEAR(r.worm->segments[j]->y(), rearUp[j].y, 1e-3) << j;
        }
    }

    tap(at.x, at.y);
    EXPECT_FALSE(crawler.squashed->isVisible());
    EXPECT_EQ(l->score, 0);
}

// A right and a left worm reaching the gone apple in one tick end the game once: one bite, one
// panel, and the second worm is left as it was.
TEST_F(ScenarioAppleLevelEnd, TwoLastBitesInOneTickEndTheGameOnce) {
    apple_level* l = start();
    Worm& right = lastBiteComing(l, kRight);
    Worm& left = lastBiteComing(l, kLeft);
    ASSERT_TRUE(stepUntil([&] { return l->is_ending; }, 10));
    EXPECT_TRUE(right.bitten);
    EXPECT_FALSE(left.bitten);
    EXPECT_FLOAT_EQ(left.body->x(), 592);
    stepSeconds(3);
    EXPECT_TRUE(l->is_finished);
    EXPECT_EQ(panelsOn(l), 1);
    EXPECT_EQ(countEffect("eat1"), 1);
    EXPECT_EQ(musicName(), "DanceAndJump");
    // Score 0 against no stored best: nothing is stored.
    EXPECT_FALSE(scoreStored());
}

// A whole game: the child squashes what it can on the left and lets the right worms eat; the
// eleventh bite ends it, and the score counts squashed worms only.
TEST_F(ScenarioAppleLevelEnd, WholeGameEndsAfterElevenBitesWithTheSquashedWormsAsScore) {
    eng::settings().setInt(kScoreKey, 2);
    apple_level* l = start();
    int frames = 0;
    while (!l->is_finished && frames < 60 * 90) {
        eng::Vec2 target;
        bool tapped = false;
        for (const Worm& w : l->worms[kLeft]) {
            if (!apple_level::isOnItsWay(kLeft, w) || w.bitten || w.squashed->isVisible()) continue;
            const eng::Vec2 c = boxCentre(w);
            if (c.x < 0 || c.y < 0 || c.y > 768 || c.x > 1100) continue;
            target = c;
            tapped = true;
            break;
        }
        if (tapped)
            tap(target.x, target.y);
        else
            step();
        ++frames;
    }
    ASSERT_TRUE(l->is_finished);
    EXPECT_EQ(countEffect("eat1"), 11);
    EXPECT_EQ(l->stage[kLeft], apple_level::kLastStage);
    EXPECT_EQ(l->stage[kRight], apple_level::kLastStage);
    EXPECT_GT(l->score, 2);
    EXPECT_EQ(l->score, countEffect("impactsplat03"));
    EXPECT_EQ(panelsOn(l), 1);
    EXPECT_EQ(l->panel->res_score, l->score);
    EXPECT_EQ(l->panel->res_best, 2);
    EXPECT_EQ(eng::settings().getInt(kScoreKey, 0), l->score);

    // The panel's picture: three worms circling the bitten apple, turning 24 degrees a second.
    eng::Node* picture = nullptr;
    for (eng::Node* c : l->panel->frame_pic->children())
        if (!dynamic_cast<eng::Sprite*>(c)->hasPicture()) picture = c;
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->position(), eng::Vec2(225, 400));
    EXPECT_FLOAT_EQ(picture->scale(), 0.7f);
    EXPECT_EQ(findAllByPicture(picture, "AppleLevel/worms1h.png").size(), 3u);
    EXPECT_EQ(findAllByPicture(picture, "AppleLevel/worms12.png").size(), 12u);
    EXPECT_NE(findByPicture(picture, "AppleLevel/apple11.png"), nullptr);
    EXPECT_NE(findByPicture(picture, "AppleLevel/apple21.png"), nullptr);
    const float turned = picture->rotation();
    stepSeconds(1);
    EXPECT_NEAR(picture->rotation() - turned, 24, 1.01f);
    EXPECT_EQ(panelsOn(l), 1);
}

// ---- the headless script ----

// The level's script runs in the built game from entry to the panel; its screenshots and dump
// land in a temporary directory instead of /tmp.
class BinaryAppleLevel : public binary_test::BinaryFixture {};

TEST_F(BinaryAppleLevel, ScriptPlaysFromStartToThePanel) {
    std::string script = levelScript("apple_level.txt");
    ASSERT_FALSE(script.empty());
    const binary_test::RunResult r = runScript(script, {"--level", "1"}, 1);
    ASSERT_EQ(r.status, 0) << r.err;

    const binary_test::PngSize shot = binary_test::readPngSize(dir_ / "apple_level_mid.png");
    EXPECT_EQ(shot.width, 1280u);
    EXPECT_EQ(shot.height, 768u);
    const binary_test::Json end = binary_test::readJson(dir_ / "apple_level_end.json");
    EXPECT_EQ(end["scenes"].back(), "apple_level");
    EXPECT_EQ(binary_test::nodesWhere(end["tree"], [](const auto& n) { return n["class"] == "Levele_class"; })
                  .size(),
              1u);
    int splats = 0, bites = 0;
    for (const auto& e : end["audio"]["effects"]) {
        splats += e["name"] == "impactsplat03";
        bites += e["name"] == "eat1";
    }
    EXPECT_GT(splats, 0);
    EXPECT_EQ(bites, 11);
    EXPECT_EQ(end["settings"][kScoreKey], splats);
}

}  // namespace
