// Candies into the basket, played headless: the layout, the throwing schedule and its speed-up,
// candies falling out of sight and back into the pool, taps on the two halves of the screen
// (overlapping candies, hits in mid-flight, the tap star), the basket, the two kinds of pause, the
// end of the game with the juggling panel, and the whole level run by the game binary from a script.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "engine/settings.h"
#include "frame/Levele_class.h"
#include "frame/Menu1.h"
#include "levels/puzyr_level.h"
#include "tests/game/binary_support.h"
#include "tests/game/test_support.h"

namespace {

using Level = puzyr_level;
const char* const kKey = "PUZYR_LEVEL_score";
const eng::Vec2 kContinueButton{640 - 110, 384 + 40};
const eng::Vec2 kReplayButton{640, 384 + 80};
const eng::Vec2 kNeutral{640, 200};  // no candy is there when play starts
const eng::Vec2 kBasket{1156.6f, 10};
// Thrown candies never get right of x = 400 + 50 (their hit square's half) on their own, so taps
// right of it only meet the candies a test puts there.
constexpr float kOwnCandiesFrom = 460;

class ScenarioPuzyr : public ScenarioFixture {
  protected:
    void SetUp() override {
        ScenarioFixture::SetUp();
        // The count outlives a game by design; every test starts as the first game of a run.
        Level::speedup_tick = 30;
    }

    Level* enter() { return static_cast<Level*>(pushLevel(9)); }

    // Entered, clock popped up, the first tap sent it to its corner, play (and the tick) running.
    Level* startPlay() { return beginPlay(enter(), kNeutral); }

    // Candy i hangs flying at p, with no flight of its own until it is hit.
    static eng::Sprite* hang(Level* l, int i, eng::Vec2 p) {
        eng::Sprite* c = l->candies[i];
        c->stopAllActions();
        c->setPosition(p);
        c->setVisible(true);
        c->setTag(Level::kCandyFlying);
        return c;
    }

    static std::vector<int> flying(const Level* l) {
        std::vector<int> found;
        for (int i = 0; i < Level::kCandies; ++i)
            if (l->candies[i]->tag() == Level::kCandyFlying) found.push_back(i);
        return found;
    }

    static void ticks(Level* l, int n) {
        for (int k = 0; k < n; ++k) l->shed1(0);
    }

    // Where a candy's flight took it: frames until it was back in the pool, its last position
    // while flying, and the highest point it reached.
    struct Flight {
        int frames = 0;
        eng::Vec2 last;
        float top = 0;
    };
    Flight followUntilFree(const eng::Sprite* candy, int maxFrames = 60 * 7) {
        Flight f{0, candy->position(), candy->y()};
        while (candy->tag() == Level::kCandyFlying && f.frames < maxFrames) {
            f.last = candy->position();
            step();
            ++f.frames;
            f.top = std::max(f.top, candy->y());
        }
        return f;
    }
};

// ---- layout ----

TEST_F(ScenarioPuzyr, LayoutAndDrawingOrder) {
    Level* l = enter();
    const std::vector<eng::Node*>& kids = l->children();
    const auto at = [&](const eng::Node* n) { return std::find(kids.begin(), kids.end(), n) - kids.begin(); };
    EXPECT_EQ(l->background->picturePath(), "PuzyrLevel/back1.png");
    EXPECT_EQ(l->background->position(), eng::Vec2(640, 384));
    EXPECT_EQ(at(l->background), 0);
    EXPECT_EQ(at(l->basket_back), 1);
    for (int i = 0; i < Level::kCandies; ++i) EXPECT_EQ(at(l->candies[i]), 2 + i) << i;
    EXPECT_EQ(at(l->basket_front), 2 + Level::kCandies);
    EXPECT_EQ(at(l->star), 3 + Level::kCandies);
    // The frame's counter comes after the level's own nodes.
    EXPECT_LT(at(l->star), at(l->score_label));

    EXPECT_EQ(l->basket_back->picturePath(), "PuzyrLevel/korz1.png");
    EXPECT_EQ(l->basket_front->picturePath(), "PuzyrLevel/korz2.png");
    for (eng::Sprite* pic : {l->basket_back, l->basket_front}) {
        EXPECT_EQ(pic->position(), kBasket);
        EXPECT_EQ(pic->anchorPoint(), eng::Vec2(0.5f, 0));
        EXPECT_FLOAT_EQ(pic->scale(), 0.7f);
    }
    std::set<std::string> pictures;
    for (const eng::Sprite* c : l->candies) {
        EXPECT_TRUE(c->picturePath().empty());  // a container
        EXPECT_FALSE(c->isVisible());
        EXPECT_EQ(c->tag(), Level::kCandyFree);
        EXPECT_FLOAT_EQ(c->scale(), 1.2f);
        ASSERT_EQ(c->children().size(), 1u);
        pictures.insert(static_cast<const eng::Sprite*>(c->children()[0])->picturePath());
    }
    EXPECT_EQ(pictures, (std::set<std::string>{"PuzyrLevel/candy1.png", "PuzyrLevel/candy2.png",
                                               "PuzyrLevel/candy3.png", "PuzyrLevel/candy4.png",
                                               "PuzyrLevel/candy5.png", "PuzyrLevel/candy6.png"}));
    EXPECT_EQ(l->star->picturePath(), "PuzyrLevel/shelk.png");
    EXPECT_FALSE(l->star->isVisible());
    EXPECT_EQ(musicName(), "copycat");
}

// ---- throwing ----

TEST_F(ScenarioPuzyr, NothingIsThrownBeforeTheFirstTap) {
    Level* l = enter();
    stepSeconds(5);
    EXPECT_TRUE(l->clock_shown);
    EXPECT_TRUE(flying(l).empty());
    EXPECT_EQ(l->spawn_wait, 5);
    EXPECT_EQ(Level::speedup_tick, 30);

    // The first candy flies 0.5 s (the clock's move to its corner) plus five ticks after the tap.
    tap(kNeutral.x, kNeutral.y);
    ASSERT_TRUE(stepUntil([&] { return l->is_running; }, 60));
    step(5 * 60 / 48 - 1);
    EXPECT_TRUE(flying(l).empty());
    ASSERT_TRUE(stepUntil([&] { return !flying(l).empty(); }, 3));
}

TEST_F(ScenarioPuzyr, ThrowScheduleAndTheGapShrinkingTo40) {
    Level* l = enter();  // the tick is run by hand, the clock never starts
    struct GapAt {
        int tick, gap;
    } gaps[] = {{29, 140}, {30, 136}, {59, 136}, {60, 132}, {720, 44},
                {749, 44}, {750, 40}, {780, 40}, {3000, 40}};
    const std::vector<int> expectedThrows = {5, 145, 269, 377, 469, 549, 617, 677, 729, 773, 813, 853};
    std::vector<int> thrown;
    size_t g = 0;
    for (int tick = 1; tick <= 3000; ++tick) {
        const size_t before = flying(l).size();
        l->shed1(0);  // no frame passes, so nothing falls out of sight and is freed
        if (flying(l).size() > before) thrown.push_back(tick);
        if (g < std::size(gaps) && gaps[g].tick == tick) {
            EXPECT_EQ(l->spawn_gap, gaps[g].gap) << "tick " << tick;
            ++g;
        }
    }
    ASSERT_GE(thrown.size(), expectedThrows.size());
    EXPECT_EQ(std::vector<int>(thrown.begin(), thrown.begin() + expectedThrows.size()), expectedThrows);
    EXPECT_EQ(thrown.back() - thrown[thrown.size() - 2], 40);
}

TEST_F(ScenarioPuzyr, TheSpeedUpCountCarriesOverIntoTheNextGame) {
    Level* l = enter();
    ticks(l, 47);  // one speed-up, 13 ticks to the next
    EXPECT_EQ(l->spawn_gap, 136);
    EXPECT_EQ(Level::speedup_tick, 13);
    tap(kPauseButton.x, kPauseButton.y);
    stepSeconds(0.6f);
    tap(kReplayButton.x, kReplayButton.y);
    step();
    auto* again = static_cast<Level*>(level());
    ASSERT_NE(again, nullptr);
    ASSERT_NE(again, l);
    EXPECT_EQ(again->spawn_gap, 140);  // a new game resets everything else
    EXPECT_EQ(again->spawn_wait, 5);
    EXPECT_EQ(Level::speedup_tick, 13);
    ticks(again, 12);
    EXPECT_EQ(again->spawn_gap, 140);
    ticks(again, 1);
    EXPECT_EQ(again->spawn_gap, 136);  // 13 ticks into the new game, not 30
    EXPECT_EQ(Level::speedup_tick, 30);
}

TEST_F(ScenarioPuzyr, AThrownCandyArcsOverAndFallsOutOfSightLeftOfTheMiddle) {
    Level* l = startPlay();
    ASSERT_TRUE(stepUntil([&] { return !flying(l).empty(); }, 10));
    const int i = flying(l).front();
    eng::Sprite* c = l->candies[i];
    EXPECT_TRUE(c->isVisible());
    EXPECT_FLOAT_EQ(c->x(), -50);
    EXPECT_GE(c->y(), 100);
    EXPECT_LE(c->y(), 500);
    EXPECT_EQ(c->y(), static_cast<float>(static_cast<int>(c->y())));  // a whole number
    const float startY = c->y();
    const Flight f = followUntilFree(c);
    EXPECT_EQ(c->tag(), Level::kCandyFree);
    EXPECT_FALSE(c->isVisible());
    EXPECT_EQ(c->numberOfRunningActions(), 0u);
    // A flight of 4-6 s, at least 200 above its straight line, down to y = -50 at x = 200-400.
    EXPECT_GE(f.frames, 4 * 60 - 2);
    EXPECT_LE(f.frames, 6 * 60 + 2);
    EXPECT_GT(f.top, startY + 150);
    EXPECT_GE(f.last.x, 195);
    EXPECT_LE(f.last.x, 400);
    EXPECT_GE(f.last.y, -50);
    EXPECT_LT(c->y(), -45);
}

TEST_F(ScenarioPuzyr, ACandyBelowMinus45IsFreedAndItsFlightEnds) {
    Level* l = enter();
    struct Case {
        float y;
        bool freed;
    } cases[] = {{-44, false}, {-45, false}, {-45.1f, true}, {-300, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.y);
        eng::Sprite* candy = hang(l, 3, {900, 300});
        tap(900, 300);  // on its way to the basket
        candy->setPositionY(c.y);
        l->shed1(0);
        EXPECT_EQ(candy->tag(), c.freed ? Level::kCandyFree : Level::kCandyFlying);
        EXPECT_EQ(candy->isVisible(), !c.freed);
        EXPECT_EQ(candy->numberOfRunningActions(), c.freed ? 0u : 2u);
        if (c.freed) {
            // It does not land in the basket for a point later on.
            stepSeconds(4.5f);
            EXPECT_EQ(l->score, 0);
        }
    }
}

// ---- taps ----

TEST_F(ScenarioPuzyr, TheMiddleLineSplitsKnockingOnFromScoring) {
    struct Case {
        float x;
        bool scores;
    } cases[] = {{640, false}, {640.5f, true}, {kOwnCandiesFrom, false}, {1100, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        SetUp();
        Level* l = startPlay();
        eng::Sprite* candy = hang(l, 42, {c.x, 400});
        tap(c.x, 400);
        EXPECT_EQ(countEffect("klok"), 1);
        EXPECT_EQ(candy->tag(), Level::kCandyFlying);
        EXPECT_EQ(candy->numberOfRunningActions(), 2u);  // the arc and the spin
        const Flight f = followUntilFree(candy);
        EXPECT_GE(f.frames, 3 * 60 - 2);  // a flight of 3-4 s
        EXPECT_LE(f.frames, 4 * 60 + 2);
        EXPECT_FALSE(candy->isVisible());
        if (c.scores) {
            EXPECT_EQ(l->score, 1);
            EXPECT_EQ(countEffect("oop1"), 1);
            EXPECT_NEAR(candy->x(), kBasket.x, 0.01f);
            EXPECT_NEAR(candy->y(), 120, 0.01f);
            eng::Label* popup = findLabel(l, "+1");
            ASSERT_NE(popup, nullptr);
            EXPECT_NEAR(popup->x(), kBasket.x, 0.5f);
            EXPECT_NEAR(popup->y(), 150, 3);
        } else {
            EXPECT_EQ(l->score, 0);
            EXPECT_EQ(countEffect("oop1"), 0);
            EXPECT_GE(f.last.x, c.x + 395);
            EXPECT_LE(f.last.x, c.x + 600);
            EXPECT_GE(f.last.y, -50);
        }
    }
}

TEST_F(ScenarioPuzyr, TheHitSquareIs100AcrossWithItsEdgesIncluded) {
    Level* l = startPlay();
    const eng::Vec2 at{900, 400};
    struct Case {
        eng::Vec2 offset;
        bool hit;
    } cases[] = {{{50, 50}, true},    {{-50, -50}, true},   {{50, -50}, true},    {{0, 0}, true},
                 {{50.5f, 0}, false}, {{0, -50.5f}, false}, {{-50.5f, 0}, false}, {{0, 50.5f}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.offset.x << ", " << c.offset.y);
        eng::Sprite* candy = hang(l, 5, at);
        eng::audio().clearLog();
        tap(at.x + c.offset.x, at.y + c.offset.y);
        EXPECT_EQ(countEffect("klok"), c.hit ? 1 : 0);
        EXPECT_EQ(candy->numberOfRunningActions(), c.hit ? 2u : 0u);
    }
    // A free candy is not hit, wherever it is.
    eng::Sprite* candy = hang(l, 5, at);
    candy->setTag(Level::kCandyFree);
    eng::audio().clearLog();
    tap(at.x, at.y);
    EXPECT_EQ(countEffect("klok"), 0);
}

TEST_F(ScenarioPuzyr, OverlappingCandiesOnTheLeftMoveOneOnTheRightScoreAll) {
    struct Case {
        float x;
        int moved;  // candies given a flight by the one tap
        int score;
    } cases[] = {{550, 1, 0}, {900, 2, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        SetUp();
        Level* l = startPlay();
        // Candy 61 is put there first; candy 17 has the lower index and is tried first.
        eng::Sprite* high = hang(l, 61, {c.x + 20, 410});
        eng::Sprite* low = hang(l, 17, {c.x, 400});
        tap(c.x + 10, 405);
        EXPECT_EQ(countEffect("klok"), c.moved);
        EXPECT_EQ(low->numberOfRunningActions(), 2u);
        EXPECT_EQ(high->numberOfRunningActions(), c.moved == 2 ? 2u : 0u);
        if (c.moved == 1) {
            EXPECT_EQ(high->position(), eng::Vec2(c.x + 20, 410));  // left hanging
        }
        stepSeconds(4.2f);
        EXPECT_EQ(l->score, c.score);
        EXPECT_EQ(countEffect("oop1"), c.score);
    }
}

TEST_F(ScenarioPuzyr, ACandyHitAgainInMidFlightGetsTheNewFlightAndScoresOnce) {
    Level* l = startPlay();
    eng::Sprite* candy = hang(l, 8, {700, 300});
    tap(700, 300);
    stepSeconds(1);
    ASSERT_EQ(candy->tag(), Level::kCandyFlying);
    ASSERT_GT(candy->x(), 700);
    tap(candy->x(), candy->y());
    EXPECT_EQ(countEffect("klok"), 2);
    EXPECT_EQ(candy->numberOfRunningActions(), 2u);  // the old flight is gone, not running beside it
    // The second flight takes at least 3 s from the second tap, longer than the first had left.
    stepSeconds(2.9f);
    EXPECT_EQ(l->score, 0);
    EXPECT_TRUE(candy->isVisible());
    stepSeconds(1.2f);
    EXPECT_EQ(l->score, 1);
    stepSeconds(3);
    EXPECT_EQ(l->score, 1);
    EXPECT_EQ(countEffect("oop1"), 1);
}

TEST_F(ScenarioPuzyr, TheTapStarFlashesWhereACandyIsHit) {
    Level* l = startPlay();
    hang(l, 30, {800, 500});
    tap(800, 500);
    EXPECT_TRUE(l->star->isVisible());
    EXPECT_EQ(l->star->position(), eng::Vec2(800, 500));
    EXPECT_GT(l->star->scale(), 0);
    EXPECT_LT(l->star->scale(), 0.2f);
    step(6);
    EXPECT_TRUE(l->star->isVisible());
    EXPECT_GT(l->star->scale(), 0.4f);
    stepSeconds(0.15f);
    EXPECT_FALSE(l->star->isVisible());
    EXPECT_FLOAT_EQ(l->star->scale(), 1);

    // A tap on no candy shows nothing.
    tap(900, 650);
    EXPECT_FALSE(l->star->isVisible());
    EXPECT_EQ(countEffect("klok"), 1);
}

TEST_F(ScenarioPuzyr, RapidHitsLeaveNoStarOnScreen) {
    struct Case {
        const char* what;
        int framesApart;
    } cases[] = {
        {"two hits 0.1 s apart", 6}, {"two hits on consecutive frames", 1}, {"hits 0.25 s apart", 15}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        Level* l = startPlay();
        hang(l, 30, {800, 500});
        hang(l, 31, {1000, 600});
        down(800, 500);
        step(c.framesApart);
        up(800, 500);
        down(1000, 600);
        EXPECT_TRUE(l->star->isVisible());
        EXPECT_EQ(l->star->position(), eng::Vec2(1000, 600));
        EXPECT_LT(l->star->scale(), 0.2f);  // the second flash starts from nothing
        step();
        up(1000, 600);
        // The second flash runs its whole 0.2 s, whatever the first one had left.
        step(8);
        EXPECT_TRUE(l->star->isVisible());
        stepSeconds(0.5f);
        EXPECT_FALSE(l->star->isVisible());
        EXPECT_EQ(l->star->numberOfRunningActions(), 0u);
        stepSeconds(2);
        EXPECT_FALSE(l->star->isVisible());
    }
}

// ---- the basket ----

TEST_F(ScenarioPuzyr, TheBasketSquashesForEveryCandyItCatches) {
    Level* l = startPlay();
    hang(l, 12, {1000, 300});
    tap(1000, 300);
    ASSERT_TRUE(stepUntil([&] { return l->score == 1; }, 60 * 5));
    float lowest = 1, highest = 0;
    for (int f = 0; f < 30; ++f) {
        for (eng::Sprite* pic : {l->basket_back, l->basket_front}) {
            lowest = std::min(lowest, pic->scale());
            highest = std::max(highest, pic->scale());
        }
        EXPECT_FLOAT_EQ(l->basket_back->scale(), l->basket_front->scale());
        step();
    }
    // Up to 0.9 in 0.2 s, down to 0.6 in 0.1 s, back to 0.7 in 0.1 s.
    EXPECT_NEAR(highest, 0.9f, 0.01f);
    EXPECT_NEAR(lowest, 0.6f, 0.01f);
    for (eng::Sprite* pic : {l->basket_back, l->basket_front}) {
        EXPECT_FLOAT_EQ(pic->scaleX(), 0.7f);
        EXPECT_FLOAT_EQ(pic->scaleY(), 0.7f);
        EXPECT_EQ(pic->position(), kBasket);
    }
    EXPECT_EQ(l->score_label->string(), "0001");
}

// ---- pause ----

// Every way to pause freezes the candies in the air: none lands for a point behind the menu.
TEST_F(ScenarioPuzyr, EveryPauseFreezesTheCandiesInTheAir) {
    for (PauseWay how : kPauseWays) {
        SCOPED_TRACE(name(how));
        SetUp();
        Level* l = startPlay();
        eng::Sprite* candy = hang(l, 50, {700, 300});
        tap(700, 300);
        step(30);
        pauseBy(how);
        ASSERT_TRUE(l->menu->isVisible());
        const eng::Vec2 p = candy->position();
        const float rotation = candy->rotation();
        const int wait = l->spawn_wait;
        const size_t sounds = effectNames().size();
        stepSeconds(5);
        EXPECT_EQ(candy->position(), p);
        EXPECT_EQ(candy->rotation(), rotation);
        EXPECT_EQ(l->spawn_wait, wait);
        EXPECT_EQ(l->score, 0);  // nothing lands in the basket behind the menu
        EXPECT_EQ(findLabel(l, "+1"), nullptr);
        EXPECT_EQ(effectNames().size(), sounds);
        tap(kContinueButton.x, kContinueButton.y);
        EXPECT_FALSE(l->menu->isVisible());
        const eng::Vec2 resumed = candy->position();
        step(3);
        EXPECT_FALSE(candy->position() == resumed);
        EXPECT_TRUE(stepUntil([&] { return l->score == 1; }, 60 * 4));
    }
}

// ---- end ----

TEST_F(ScenarioPuzyr, OneClockTurnEndsTheGameWithCandiesFrozenAndJugglingOnThePanel) {
    eng::settings().setInt(kKey, 0);
    Level* l = startPlay();
    hang(l, 70, {1000, 300});
    tap(1000, 300);
    ASSERT_TRUE(stepUntil([&] { return l->score == 1; }, 60 * 5));

    // One candy on its way to the basket as the clock runs out never lands.
    ASSERT_TRUE(stepUntil([&] { return l->clock_hand->rotation() >= 359; }, 60 * 65));
    eng::Sprite* late = hang(l, 71, {900, 500});
    tap(900, 500);
    ASSERT_TRUE(stepUntil([&] { return l->is_finished; }, 60));
    EXPECT_TRUE(l->is_ending);
    EXPECT_EQ(l->spawn_gap, 40);
    std::vector<eng::Vec2> where;
    for (const eng::Sprite* c : l->candies) where.push_back(c->position());
    const std::vector<int> inTheAir = flying(l);
    EXPECT_NE(std::find(inTheAir.begin(), inTheAir.end(), 71), inTheAir.end());
    stepSeconds(6);
    for (int i = 0; i < Level::kCandies; ++i) EXPECT_EQ(l->candies[i]->position(), where[i]) << i;
    EXPECT_EQ(flying(l), inTheAir);  // nothing thrown, nothing freed
    EXPECT_TRUE(late->isVisible());
    EXPECT_EQ(l->score, 1);
    EXPECT_EQ(eng::settings().getInt(kKey, -1), 1);

    // The panel: basket back, candies 1-3, basket front, all small, at their places.
    eng::Sprite* frame = l->panel->frame_pic;
    const std::vector<eng::Node*>& kids = frame->children();
    const auto at = [&](const eng::Node* n) { return std::find(kids.begin(), kids.end(), n) - kids.begin(); };
    eng::Sprite* back = findByPicture(frame, "PuzyrLevel/korz1.png");
    eng::Sprite* front = findByPicture(frame, "PuzyrLevel/korz2.png");
    ASSERT_TRUE(back && front);
    EXPECT_NE(findByPicture(frame, "PuzyrLevel/all_wins.png"), nullptr);
    for (int k = 0; k < 3; ++k) {
        eng::Sprite* candy = findByPicture(frame, "PuzyrLevel/candy" + std::to_string(k + 1) + ".png");
        ASSERT_NE(candy, nullptr);
        EXPECT_EQ(at(candy), at(back) + 1 + k);
        EXPECT_FLOAT_EQ(candy->scale(), 0.4f);
    }
    EXPECT_EQ(at(front), at(back) + 4);
    EXPECT_FLOAT_EQ(back->scale(), 0.4f);
    EXPECT_FLOAT_EQ(front->scale(), 0.4f);
}

TEST_F(ScenarioPuzyr, PanelCandiesAreJuggledBetweenTwoBaskets) {
    Level* l = startPlay();
    l->is_ending = true;
    l->lev_success();
    eng::Sprite* frame = l->panel->frame_pic;
    eng::Sprite* back = findByPicture(frame, "PuzyrLevel/korz1.png");
    eng::Sprite* front = findByPicture(frame, "PuzyrLevel/korz2.png");
    eng::Sprite* juggled[3];
    for (int k = 0; k < 3; ++k) {
        juggled[k] = findByPicture(frame, "PuzyrLevel/candy" + std::to_string(k + 1) + ".png");
        ASSERT_NE(juggled[k], nullptr);
        EXPECT_EQ(juggled[k]->position(), eng::Vec2(190, 360));
    }
    EXPECT_EQ(back->position(), eng::Vec2(230, 390));
    // Candy k lands on the right at 1 + 0.2k s and on the left 1.4 s later; the basket is there to
    // meet it, and the loop repeats every 2.8 s.
    struct Moment {
        float at;
        int candy;
        eng::Vec2 candyAt;
        float basketX;
    } moments[] = {{1.0f, 0, {290, 350}, 290}, {1.2f, 1, {290, 350}, 290}, {1.4f, 2, {290, 350}, 290},
                   {2.4f, 0, {170, 350}, 170}, {2.8f, 2, {170, 350}, 170}, {3.8f, 0, {290, 350}, 290},
                   {5.2f, 0, {170, 350}, 170}};
    float now = 0;
    for (const Moment& m : moments) {
        SCOPED_TRACE(m.at);
        stepSeconds(m.at - now);
        now = m.at;
        EXPECT_NEAR(juggled[m.candy]->x(), m.candyAt.x, 1);
        EXPECT_NEAR(juggled[m.candy]->y(), m.candyAt.y, 3);
        EXPECT_NEAR(back->x(), m.basketX, 1);
        EXPECT_EQ(back->position(), front->position());
    }
}

// ---- the game binary ----

class BinaryPuzyrScript : public binary_test::BinaryFixture {};

TEST_F(BinaryPuzyrScript, ScriptPlaysFromTheStartToThePanel) {
    using namespace binary_test;
    // The taps follow the candies of the seed the script was written for.
    const Json d = playLevelScript("puzyr_level.txt", 9);
    ASSERT_TRUE(d.is_object());
    EXPECT_EQ(d["scenes"].back(), "puzyr_level");
    EXPECT_EQ(readPngSize(dir_ / "puzyr_level_mid.png").width, 1280u);

    const Json& tree = d["tree"];
    EXPECT_EQ(spritesWithPicture(tree, "PuzyrLevel/all_wins.png").size(), 1u);  // the panel is up
    const int score = d["settings"].value(kKey, 0);
    EXPECT_GE(score, 15);  // the script's taps send candies into the basket
    char counter[8];
    std::snprintf(counter, sizeof counter, "%04d", score);
    EXPECT_EQ(labelsWithText(tree, counter).size(), 1u);
}

}  // namespace
