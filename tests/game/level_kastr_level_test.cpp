// Vegetable soup, played headless: the layout and the simmering sound, the rhythm of the throws, a
// throw's flight, the board and its bounce window, the arc into the saucepan and the point, the
// landing sound that alternates across games, pausing, every way out of the level, the frozen end
// with its panel, and the whole level run by the game binary from a script.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "app/globals.h"
#include "engine/settings.h"
#include "frame/Levele_class.h"
#include "frame/Menu1.h"
#include "levels/kastr_level.h"
#include "tests/game/binary_support.h"
#include "tests/game/test_support.h"

namespace {

using Level = kastr_level;
const char* const kKey = "KASTR_LEVEL_score";
const eng::Vec2 kAway{640, 600};  // on neither the board nor a button

class ScenarioKastr : public ScenarioFixture {
  protected:
    void SetUp() override {
        ScenarioFixture::SetUp();
        // The toggle outlives a game by design; every test starts as the first game of a run.
        Level::sound_toggle = false;
    }

    Level* enter() { return static_cast<Level*>(pushLevel(11)); }

    // Entered, clock popped up, the first tap sent it to its corner, play (and the tick) running.
    Level* startPlay() { return beginPlay(enter(), kAway); }

    // Runs the clock out: the next clock step ends the game.
    void endGame(Level* l) {
        l->clock_hand->setRotation(360);
        ASSERT_TRUE(stepUntil([&] { return l->is_finished; }, 10));
    }

    static std::vector<int> withTag(const Level* l, int tag) {
        std::vector<int> found;
        for (int i = 0; i < Level::kVegetables; ++i)
            if (l->vegetables[i]->tag() == tag) found.push_back(i);
        return found;
    }

    // Throws one vegetable by hand and returns its index.
    static int throwOne(Level* l) {
        const std::vector<int> before = withTag(l, Level::kThrown);
        l->polet();
        for (int i : withTag(l, Level::kThrown))
            if (std::find(before.begin(), before.end(), i) == before.end()) return i;
        return -1;
    }

    // Puts vegetable i at (x, y) in the given state with a flight that holds it there while the
    // time step is 0 (and, bouncing, starts its arc there).
    static void placeAt(Level* l, int i, int tag, float x, float y) {
        l->vegetables[i]->setTag(tag);
        l->vegetables[i]->setVisible(true);
        l->vegetables[i]->setPosition(x, y);
        l->flights[i] = Level::Flight{};
        l->flights[i].x0 = x;
        l->flights[i].y0 = y;
    }

    // Where a throw's path comes down through the middle of the bounce band (y 162.5).
    static float downAtBoard(const Level::Flight& f) {
        const float vs = f.v * std::sin(f.angle);
        const float t = (vs + std::sqrt(vs * vs - 4 * 4.9f * (162.5f - f.y0))) / (2 * 4.9f);
        return f.x0 + f.v * std::cos(f.angle) * f.d * t;
    }

    // The state of every "sup" started so far.
    std::vector<eng::PlayState> soupStates() {
        std::vector<eng::PlayState> states;
        const std::vector<std::string> names = effectNames();
        for (size_t k = 0; k < names.size(); ++k)
            if (names[k] == "sup") states.push_back(eng::audio().effects()[k].state);
        return states;
    }
    int soupsPlaying() {
        const std::vector<eng::PlayState> s = soupStates();
        return static_cast<int>(std::count(s.begin(), s.end(), eng::PlayState::Playing));
    }
};

// ---- layout and sound ----

TEST_F(ScenarioKastr, LayoutFollowsTheTableInDrawingOrder) {
    Level* l = enter();
    EXPECT_EQ(l->kitchen->picturePath(), "KastrLevel/back1.png");
    EXPECT_EQ(l->kitchen->position(), eng::Vec2(640, 384));
    EXPECT_EQ(l->pot_back->picturePath(), "KastrLevel/kastr.png");
    EXPECT_EQ(l->pot_front->picturePath(), "KastrLevel/kastr2.png");
    EXPECT_EQ(l->pot_back->position(), eng::Vec2(640, 284));
    EXPECT_EQ(l->pot_front->position(), eng::Vec2(640, 284));
    EXPECT_EQ(l->board->picturePath(), "KastrLevel/plita.png");
    EXPECT_EQ(l->board->position(), eng::Vec2(440, 100));
    const char* const pictures[] = {"KastrLevel/luk1.png", "KastrLevel/kap1.png", "KastrLevel/pom1.png",
                                    "KastrLevel/kart1.png"};
    for (int k = 0; k < Level::kVegetables; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(l->vegetables[k]->picturePath(), pictures[k % 4]);
        EXPECT_FALSE(l->vegetables[k]->isVisible());
        EXPECT_EQ(l->vegetables[k]->tag(), Level::kIdle);
    }

    // Vegetables between the two saucepan pictures; bubbles over the front; the board last of the
    // level's own nodes, before the frame's.
    const std::vector<eng::Node*>& kids = l->children();
    auto at = [&](const eng::Node* n) { return std::find(kids.begin(), kids.end(), n) - kids.begin(); };
    const eng::Node* order[] = {l->kitchen,   l->pot_back, l->vegetables[0], l->vegetables[99],
                                l->pot_front, l->bubbles,  l->board,         l->score_label};
    for (size_t k = 1; k < std::size(order); ++k) EXPECT_LT(at(order[k - 1]), at(order[k])) << k;

    const eng::ParticleSystem* b = l->bubbles;
    EXPECT_EQ(b->totalParticles(), 100);
    EXPECT_EQ(b->texture(), "KastrLevel/particle_bubble.png");
    EXPECT_EQ(b->duration(), eng::ParticleSystem::kDurationInfinity);
    EXPECT_FLOAT_EQ(b->emissionRate(), 45);
    EXPECT_FLOAT_EQ(b->angle(), 90);
    EXPECT_FLOAT_EQ(b->startSize(), 25);
    EXPECT_FLOAT_EQ(b->endSize(), 10);
    EXPECT_EQ(b->startColor().g, 1);
    EXPECT_EQ(b->startColor().r, 0);
    EXPECT_EQ(b->endColor().r, 1);
    EXPECT_EQ(b->endColor().g, 0);
    EXPECT_FLOAT_EQ(b->speed(), 130);
    EXPECT_FLOAT_EQ(b->speedVar(), 10);
    EXPECT_FLOAT_EQ(b->life(), 0.7f);
    EXPECT_EQ(b->position(), eng::Vec2(640, 350));
    EXPECT_EQ(b->posVar(), eng::Vec2(100, 10));
    stepSeconds(1);
    EXPECT_FALSE(b->particles().empty());  // the soup bubbles before play starts

    // The soup simmers from the moment the level is built; the music is the level's own.
    EXPECT_EQ(soupStates(), std::vector<eng::PlayState>{eng::PlayState::Playing});
    EXPECT_NE(l->soup_sound, 0u);
    EXPECT_TRUE(eng::audio().effects().front().loop);
    EXPECT_EQ(musicName(), "m1");
}

TEST_F(ScenarioKastr, WithSoundOffTheSoupIsSilent) {
    isSoundOn = false;
    Level* l = enter();
    EXPECT_EQ(l->soup_sound, 0u);
    EXPECT_EQ(countEffect("sup"), 0);
}

// ---- throwing ----

TEST_F(ScenarioKastr, FirstThrowComesTwentyTicksAfterTheStart) {
    Level* l = enter();
    stepSeconds(1);
    tap(kAway.x, kAway.y);
    ASSERT_TRUE(stepUntil([&] { return l->is_running; }, 60));
    // Twenty ticks of 1/48 s are 25 frames of 1/60 s.
    int frames = 0;
    while (withTag(l, Level::kThrown).empty() && frames < 60) {
        step();
        ++frames;
    }
    EXPECT_NEAR(frames, 25, 1);
    EXPECT_EQ(withTag(l, Level::kThrown).size(), 1u);
    EXPECT_EQ(l->throw_countdown, 70);
    EXPECT_EQ(l->throw_interval, 68);
}

TEST_F(ScenarioKastr, ThrowsComeEverMoreOftenButNeverWithinTenTicks) {
    Level* l = enter();  // the tick is run by hand, the clock never starts
    l->board->setPositionX(5000);
    std::vector<int> throwTicks;
    for (int tick = 1; tick <= 1646; ++tick) {  // one turn of the clock
        const int countdown = l->throw_countdown;
        l->shed1(0);
        if (countdown == 1) throwTicks.push_back(tick);
    }
    ASSERT_GE(throwTicks.size(), 40u);
    EXPECT_EQ(throwTicks[0], 20);
    std::vector<int> gaps;
    for (size_t k = 1; k < throwTicks.size(); ++k) gaps.push_back(throwTicks[k] - throwTicks[k - 1]);
    for (size_t k = 0; k < gaps.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(gaps[k], std::max(10, 70 - 2 * static_cast<int>(k)));
    }
    const int n = static_cast<int>(throwTicks.size());
    EXPECT_EQ(l->throw_interval, 10);
    EXPECT_NEAR(l->time_step, 0.2f + 0.003f * n, 1e-4f);
    EXPECT_FLOAT_EQ(l->spin_step, 2.0f + n);
    // Every throw was a new flight: nothing was caught, so the thrown ones fell away.
    EXPECT_LE(withTag(l, Level::kThrown).size(), 10u);
    EXPECT_TRUE(withTag(l, Level::kBouncing).empty());
}

TEST_F(ScenarioKastr, AThrowFollowsItsArcFromEitherEdge) {
    Level* l = enter();
    l->board->setPositionX(5000);  // nothing bounces
    l->throw_countdown = 1 << 30;  // and nothing else is thrown
    bool seen[2] = {};             // from the left, from the right
    for (int attempt = 0; attempt < 20 && !(seen[0] && seen[1]); ++attempt) {
        const int i = throwOne(l);
        ASSERT_GE(i, 0);
        const Level::Flight f = l->flights[i];
        const bool fromLeft = f.d > 0;
        seen[fromLeft ? 0 : 1] = true;
        SCOPED_TRACE(fromLeft ? "left" : "right");
        EXPECT_EQ(l->vegetables[i]->position(), fromLeft ? eng::Vec2(-150, 100) : eng::Vec2(1430, 100));
        EXPECT_EQ(eng::Vec2(f.x0, f.y0), l->vegetables[i]->position());
        EXPECT_TRUE(l->vegetables[i]->isVisible());
        EXPECT_GE(f.b, 10);
        EXPECT_LT(f.b, 20);
        EXPECT_GE(f.a, 70);
        EXPECT_LT(f.a, 80);
        EXPECT_FLOAT_EQ(f.v, std::sqrt(2.0f) * f.a);
        EXPECT_FLOAT_EQ(f.angle, std::atan(f.a / f.b));
        EXPECT_EQ(f.t, 0);

        // After n ticks at a time step of 0.2: t = 0.2 n on the ballistic path, turned 2 degrees a
        // tick; it comes in over the screen, not out of it.
        const float r0 = l->vegetables[i]->rotation();
        int done = 0;
        for (int n : {1, 10, 40, 80}) {
            for (; done < n; ++done) l->shed1(0);
            const float t = 0.2f * n;
            SCOPED_TRACE(n);
            EXPECT_NEAR(l->flights[i].t, t, 1e-4f);
            const float vx = f.v * std::cos(f.angle), vy = f.v * std::sin(f.angle);
            EXPECT_NEAR(l->vegetables[i]->x(), f.x0 + vx * t * f.d, 0.01f);
            EXPECT_NEAR(l->vegetables[i]->y(), f.y0 + vy * t - 4.9f * t * t, 0.01f);
            EXPECT_NEAR(l->vegetables[i]->rotation(), r0 + 2.0f * n, 1e-3f);
            if (n == 10) {
                EXPECT_GT(l->vegetables[i]->x() * f.d, f.x0 * f.d);
            }
        }
        // It comes down somewhere a child can put the board under it.
        const float down = downAtBoard(f);
        EXPECT_GT(down, 0);
        EXPECT_LT(down, 1280);
        EXPECT_GT(std::fabs(down - 640), 100);  // left or right of the saucepan, never into it
    }
    EXPECT_TRUE(seen[0] && seen[1]);
}

TEST_F(ScenarioKastr, AThrowTakesAnyVegetableNotInTheAirAndSkipsWhenAllAreUp) {
    Level* l = enter();
    // Only one is not flying in: it is taken even though it is bouncing towards the pot.
    for (int i = 0; i < Level::kVegetables; ++i) l->vegetables[i]->setTag(Level::kThrown);
    placeAt(l, 37, Level::kBouncing, 500, 300);
    EXPECT_EQ(throwOne(l), 37);
    EXPECT_EQ(l->flights[37].t, 0);
    EXPECT_TRUE(l->vegetables[37]->x() == -150 || l->vegetables[37]->x() == 1430);

    // With all hundred in the air the throw is skipped, not searched for for ever.
    const Level::Flight before = l->flights[37];
    l->throw_countdown = 1;
    l->shed1(0);
    EXPECT_EQ(withTag(l, Level::kThrown).size(), 100u);
    EXPECT_EQ(l->throw_countdown, 70);  // the rhythm goes on
    EXPECT_NEAR(l->flights[37].t, before.t + 0.203f, 1e-5f);
}

// ---- the board and its bounce window ----

TEST_F(ScenarioKastr, ABounceNeedsTheVegetableInsideTheBoardsWindow) {
    // Board at (440, 100), 240 wide: its box runs 320-560, so the window is x 347-510 (open) and
    // y 130-195 (open).
    struct Case {
        float x, y;
        bool bounces;
    } cases[] = {
        {440, 160, true},  {347.5f, 160, true}, {347, 160, false}, {509.5f, 160, true},
        {510, 160, false}, {440, 130.5f, true}, {440, 130, false}, {440, 194.5f, true},
        {440, 195, false}, {440, 110, false},   {300, 160, false}, {600, 160, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.x << ", " << c.y);
        SetUp();
        Level* l = enter();
        l->throw_countdown = 1 << 30;
        l->time_step = 0;  // holds the vegetable where it is put
        placeAt(l, 5, Level::kThrown, c.x, c.y);
        l->shed1(0);
        EXPECT_EQ(l->vegetables[5]->tag(), c.bounces ? Level::kBouncing : Level::kThrown);
        EXPECT_EQ(countEffect("jump"), c.bounces ? 1 : 0);
        EXPECT_FLOAT_EQ(l->vegetables[5]->rotation(), 2);  // it turns either way
        if (c.bounces) {
            // The bounce starts from where it met the board.
            EXPECT_EQ(eng::Vec2(l->flights[5].x0, l->flights[5].y0), eng::Vec2(c.x, c.y));
            EXPECT_EQ(l->flights[5].t, 0);
        }
    }
}

TEST_F(ScenarioKastr, AMissFallsOffBelowMinus200AndIsIdleAgain) {
    Level* l = enter();
    l->throw_countdown = 1 << 30;
    l->time_step = 0;
    struct Case {
        float y;
        bool gone;
    } cases[] = {{-199, false}, {-200, false}, {-200.5f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.y);
        placeAt(l, 9, Level::kThrown, 900, c.y);
        l->shed1(0);
        EXPECT_EQ(l->vegetables[9]->tag(), c.gone ? Level::kIdle : Level::kThrown);
        EXPECT_EQ(l->vegetables[9]->isVisible(), !c.gone);
    }

    // A real throw with the board out of its way flies down past the board and out of the screen.
    l->time_step = 0.2f;
    l->board->setPositionX(5000);
    const int i = throwOne(l);
    ASSERT_GE(i, 0);
    int ticks = 0;
    while (l->vegetables[i]->tag() == Level::kThrown && ticks < 500) {
        l->shed1(0);
        ++ticks;
    }
    EXPECT_EQ(l->vegetables[i]->tag(), Level::kIdle);
    EXPECT_FALSE(l->vegetables[i]->isVisible());
    EXPECT_LT(l->vegetables[i]->y(), -200);
    EXPECT_GT(ticks, 100);
    EXPECT_EQ(countEffect("jump"), 0);
    EXPECT_EQ(l->score, 0);
}

// The board follows the finger sideways; a finger (or a held mouse) that goes past the screen's
// edge leaves the board's middle on that edge, where the next touch picks it up again.
TEST_F(ScenarioKastr, TheBoardFollowsTheFingerSidewaysUpToTheScreensEdges) {
    Level* l = enter();
    stepSeconds(1);
    ASSERT_TRUE(l->clock_shown);
    // Before play starts it can already be dragged; lifting the finger then starts the game.
    down(440, 100);
    EXPECT_TRUE(l->board_held);
    const struct {
        float finger, board;
    } moves[] = {{400, 400}, {200, 200}, {-300, 0}, {1580, 1280}, {2000, 1280}};
    for (const auto& m : moves) {
        move(m.finger, 300);
        step();
        EXPECT_EQ(l->board->position(), eng::Vec2(m.board, 100)) << m.finger;
    }
    up(2000, 50);
    EXPECT_FALSE(l->board_held);
    EXPECT_FALSE(l->clock_shown);
    ASSERT_TRUE(stepUntil([&] { return l->is_running; }, 60));

    // A touch that begins off the board moves nothing.
    move(640, 100);
    down(640, 100);
    EXPECT_FALSE(l->board_held);
    move(100, 100);
    step();
    up(100, 100);
    EXPECT_EQ(l->board->x(), 1280);
    // One at the edge takes it back into play.
    down(1275, 100);
    EXPECT_TRUE(l->board_held);
    move(640, 100);
    up(640, 100);
    EXPECT_EQ(l->board->x(), 640);
}

TEST_F(ScenarioKastr, AHoldCutShortByThePauseMenuDoesNotDragTheBoardLater) {
    Level* l = startPlay();
    down(440, 100);
    move(500, 100);
    step();
    back();        // the menu opens under the finger
    up(500, 100);  // and takes the lift
    tap(kMenuContinue.x, kMenuContinue.y);
    ASSERT_FALSE(l->menu->isVisible());
    down(900, 600);
    move(1000, 600);
    step();
    up(1000, 600);
    EXPECT_EQ(l->board->x(), 500);
}

// ---- into the saucepan ----

TEST_F(ScenarioKastr, ACaughtVegetableArcsIntoTheSoupForAPoint) {
    Level* l = enter();
    l->throw_countdown = 1 << 30;
    const int i = throwOne(l);
    ASSERT_GE(i, 0);
    l->board->setPositionX(std::round(downAtBoard(l->flights[i]) + 11.5f));
    int ticks = 0;
    while (l->vegetables[i]->tag() == Level::kThrown && ticks++ < 300) l->shed1(0);
    ASSERT_EQ(l->vegetables[i]->tag(), Level::kBouncing);
    EXPECT_EQ(countEffect("jump"), 1);
    const Level::Flight f = l->flights[i];
    const float h = (640 - f.x0) / 2;

    // Each tick adds a quarter of the time step; the arc rises 400 over its start.
    float top = 0;
    int n = 0;
    while (l->vegetables[i]->tag() == Level::kBouncing && n < 200) {
        l->shed1(0);
        ++n;
        if (l->vegetables[i]->tag() != Level::kBouncing) break;
        const float t = 0.05f * n;
        ASSERT_NEAR(l->flights[i].t, t, 1e-4f);
        ASSERT_NEAR(l->vegetables[i]->x(), f.x0 + h - h * std::cos(t), 0.01f);
        ASSERT_NEAR(l->vegetables[i]->y(), f.y0 + 400 * std::sin(t), 0.01f);
        top = std::max(top, l->vegetables[i]->y());
    }
    EXPECT_GT(top, f.y0 + 399);
    // It comes down into the soup as t nears pi.
    EXPECT_NEAR(0.05f * n, 3.14159f, 0.45f);
    EXPECT_EQ(l->vegetables[i]->tag(), Level::kIdle);
    EXPECT_FALSE(l->vegetables[i]->isVisible());
    EXPECT_LT(l->vegetables[i]->y(), 284);
    EXPECT_NEAR(l->vegetables[i]->x(), 640, 100);

    EXPECT_EQ(l->score, 1);
    EXPECT_EQ(l->score_label->string(), "0001");
    eng::Label* popup = findLabel(l, "+1");
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->position(), eng::Vec2(690, 300));
    const eng::Color4B c = popup->textColor();
    EXPECT_EQ((eng::Color3B{c.r, c.g, c.b}), eng::Color3B::red());
    EXPECT_EQ(countEffect("bulk2"), 1);  // the first landing of the run
    EXPECT_EQ(countEffect("bulk1"), 0);
}

TEST_F(ScenarioKastr, ABounceCloseToTheSaucepanLandsOnTheNextTick) {
    // Bouncing from (x0, y0): one tick later t = 0.05, so it has risen 20 and barely moved sideways.
    struct Case {
        float x0, y0;
        bool landsNextTick;
    } cases[] = {
        {640, 200, true},  {560, 250, true},  {545, 150, true},  {735, 200, true},
        {745, 200, false}, {640, 270, false}, {530, 200, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.x0 << ", " << c.y0);
        SetUp();
        Level* l = enter();
        l->throw_countdown = 1 << 30;
        placeAt(l, 3, Level::kBouncing, c.x0, c.y0);
        l->shed1(0);
        EXPECT_EQ(l->vegetables[3]->tag(), c.landsNextTick ? Level::kIdle : Level::kBouncing);
        EXPECT_EQ(l->score, c.landsNextTick ? 1 : 0);
        // Every bounce ends in the soup, sooner or later.
        for (int k = 0; k < 100 && l->vegetables[3]->tag() == Level::kBouncing; ++k) l->shed1(0);
        EXPECT_EQ(l->vegetables[3]->tag(), Level::kIdle);
        EXPECT_EQ(l->score, 1);
    }
}

TEST_F(ScenarioKastr, LandingSoundsAlternateAcrossTheRunIncludingReplays) {
    auto land = [&](Level* l) {
        l->throw_countdown = 1 << 30;
        placeAt(l, 0, Level::kBouncing, 640, 200);
        l->shed1(0);
        ASSERT_EQ(l->vegetables[0]->tag(), Level::kIdle);
    };
    auto landings = [&] {
        std::vector<std::string> found;
        for (const std::string& s : effectNames())
            if (s == "bulk1" || s == "bulk2") found.push_back(s);
        return found;
    };
    Level* l = startPlay();
    for (int k = 0; k < 3; ++k) land(l);
    EXPECT_EQ(landings(), (std::vector<std::string>{"bulk2", "bulk1", "bulk2"}));

    // Play again from the pause menu: a new game, the same toggle.
    tap(kPauseButton.x, kPauseButton.y);
    stepSeconds(0.6f);
    tap(kMenuReplay.x, kMenuReplay.y);
    step();
    Level* again = static_cast<Level*>(level());
    ASSERT_NE(again, l);
    EXPECT_EQ(again->score, 0);
    land(again);
    land(again);
    EXPECT_EQ(landings(), (std::vector<std::string>{"bulk2", "bulk1", "bulk2", "bulk1", "bulk2"}));
    EXPECT_EQ(again->score, 2);
}

// ---- pausing and leaving ----

TEST_F(ScenarioKastr, EveryPauseStopsTheVegetablesAndHushesTheSoupUntilContinue) {
    enum How { kButton, kBackKey, kBackground };
    for (How how : {kButton, kBackKey, kBackground}) {
        SCOPED_TRACE(how);
        SetUp();
        Level* l = startPlay();
        stepSeconds(1);
        const std::vector<int> flying = withTag(l, Level::kThrown);
        ASSERT_FALSE(flying.empty());
        if (how == kButton) tap(kPauseButton.x, kPauseButton.y);
        if (how == kBackKey) back();
        if (how == kBackground) {
            background();
            foreground();
        }
        ASSERT_TRUE(l->menu->isVisible());
        const eng::Vec2 p = l->vegetables[flying[0]]->position();
        const int countdown = l->throw_countdown;
        stepSeconds(1);
        EXPECT_EQ(l->vegetables[flying[0]]->position(), p);
        EXPECT_EQ(l->throw_countdown, countdown);
        EXPECT_EQ(soupStates(), std::vector<eng::PlayState>{eng::PlayState::Paused});

        stepSeconds(0.5f);
        tap(kMenuContinue.x, kMenuContinue.y);
        ASSERT_FALSE(l->menu->isVisible());
        step(3);
        EXPECT_NE(l->vegetables[flying[0]]->position(), p);
        // The same simmering plays on: the frame holds the loops it paused.
        EXPECT_EQ(soupStates(), std::vector<eng::PlayState>{eng::PlayState::Playing});
    }
}

TEST_F(ScenarioKastr, NoSoupIsStillPlayingAfterLeavingByAnyWay) {
    struct Case {
        const char* way;
        bool fromPanel;
        eng::Vec2 button;
        int soupsAfter;  // a replay starts the new game's own soup
    } cases[] = {
        {"menu exit", false, kMenuExit, 0},  {"menu replay", false, kMenuReplay, 1},
        {"panel next", true, kPanelNext, 0}, {"panel replay", true, kPanelReplay, 1},
        {"panel exit", true, kPanelExit, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.way);
        SetUp();
        Level* l = startPlay();
        stepSeconds(2);
        ASSERT_EQ(soupsPlaying(), 1);
        if (c.fromPanel) {
            endGame(l);
            EXPECT_EQ(soupsPlaying(), 1);  // the soup simmers on behind the panel
            stepSeconds(1.5f);
        } else {
            tap(kPauseButton.x, kPauseButton.y);
            stepSeconds(0.6f);
        }
        tap(c.button.x, c.button.y);
        step();
        ASSERT_NE(level(), l);
        EXPECT_EQ(soupsPlaying(), c.soupsAfter);
        if (c.soupsAfter) {
            EXPECT_EQ(soupStates().back(), eng::PlayState::Playing);  // only the new game's
            EXPECT_EQ(static_cast<Level*>(level())->soup_sound, eng::audio().effects().back().id);
        }
        stepSeconds(1);
        EXPECT_EQ(soupsPlaying(), c.soupsAfter);
        if (!c.soupsAfter) continue;
        // A pause in the new game brings back its own soup only, never the one left behind.
        tap(kPauseButton.x, kPauseButton.y);
        EXPECT_EQ(soupsPlaying(), 0);
        stepSeconds(0.6f);
        tap(kMenuContinue.x, kMenuContinue.y);
        EXPECT_EQ(soupsPlaying(), 1);
        EXPECT_EQ(soupStates().back(), eng::PlayState::Playing);
    }
}

// ---- the end ----

TEST_F(ScenarioKastr, AtTheEndTheVegetablesHangStillBehindThePanel) {
    eng::settings().setInt(kKey, 0);
    Level* l = startPlay();
    // One turn of the clock: 720 steps of 1/21 s, about 34.3 s, with vegetables in the air at the end.
    int frames = 0;
    while (!l->is_ending && frames < 60 * 40) {
        step();
        ++frames;
    }
    EXPECT_NEAR(frames, 721 * 60 / 21.0f, 2);  // the 721st step ends it
    EXPECT_TRUE(l->is_finished);
    std::vector<int> shown;
    std::vector<eng::Vec2> where;
    std::vector<float> turned;
    for (int i = 0; i < Level::kVegetables; ++i) {
        if (!l->vegetables[i]->isVisible()) continue;
        shown.push_back(i);
        where.push_back(l->vegetables[i]->position());
        turned.push_back(l->vegetables[i]->rotation());
    }
    ASSERT_FALSE(shown.empty());
    const int countdown = l->throw_countdown;
    stepSeconds(3);
    for (size_t k = 0; k < shown.size(); ++k) {
        SCOPED_TRACE(shown[k]);
        EXPECT_TRUE(l->vegetables[shown[k]]->isVisible());
        EXPECT_EQ(l->vegetables[shown[k]]->position(), where[k]);
        EXPECT_EQ(l->vegetables[shown[k]]->rotation(), turned[k]);
    }
    EXPECT_EQ(l->throw_countdown, countdown);
    // Dragging is over too.
    down(l->board->x(), 100);
    move(100, 100);
    step();
    EXPECT_FALSE(l->board_held);
}

TEST_F(ScenarioKastr, ThePanelShowsACabbageHoppingInAndOutOfARockingSaucepan) {
    eng::settings().setInt(kKey, 3);
    Level* l = startPlay();
    l->score = 4;
    endGame(l);
    EXPECT_EQ(eng::settings().getInt(kKey, -1), 4);
    eng::Sprite* frame = l->panel->frame_pic;
    eng::Sprite* back = findByPicture(frame, "KastrLevel/kastr.png");
    eng::Sprite* cabbage = findByPicture(frame, "KastrLevel/kap1.png");
    eng::Sprite* front = findByPicture(frame, "KastrLevel/kastr2.png");
    ASSERT_TRUE(back && cabbage && front);
    ASSERT_NE(findByPicture(frame, "KastrLevel/all_wins.png"), nullptr);
    const std::vector<eng::Node*>& kids = frame->children();
    const auto at = [&](const eng::Node* n) { return std::find(kids.begin(), kids.end(), n) - kids.begin(); };
    EXPECT_LT(at(back), at(cabbage));
    EXPECT_LT(at(cabbage), at(front));
    EXPECT_EQ(back->position(), eng::Vec2(230, 370));
    EXPECT_EQ(cabbage->position(), eng::Vec2(230, 360));
    EXPECT_EQ(front->position(), eng::Vec2(230, 370));
    for (eng::Sprite* pic : {back, cabbage, front}) EXPECT_FLOAT_EQ(pic->scale(), 0.4f);

    // The cabbage: up 80 in 1 s, a turn in 0.5 s, down in 1 s. The saucepan bobs 20 every 0.5 s
    // and rocks between 10 and -10 degrees every second.
    struct Moment {
        float at;
        float cabbageY, cabbageTurn, potY, potTurn;
    } moments[] = {
        {0.25f, 380, 0, 390, 5},   {0.5f, 400, 0, 370, 10},   {1.0f, 440, 0, 370, -10},
        {1.25f, 440, 180, 390, 0}, {1.5f, 440, 360, 370, 10}, {2.5f, 360, 360, 370, 10},
    };
    float now = 0;
    for (const Moment& m : moments) {
        SCOPED_TRACE(m.at);
        stepSeconds(m.at - now);
        now = m.at;
        EXPECT_NEAR(cabbage->y(), m.cabbageY, 0.5f);
        EXPECT_NEAR(cabbage->rotation(), m.cabbageTurn, 0.5f);
        for (eng::Sprite* pot : {back, front}) {
            EXPECT_NEAR(pot->y(), m.potY, 0.5f);
            EXPECT_NEAR(pot->rotation(), m.potTurn, 0.5f);
        }
    }
}

// ---- the game binary ----

class BinaryKastrScript : public binary_test::BinaryFixture {};

TEST_F(BinaryKastrScript, ScriptCatchesVegetablesFromTheStartToThePanel) {
    using namespace binary_test;
    // The drags were timed for the throws of seed 1.
    const Json d = playLevelScript("kastr_level.txt", 11);
    ASSERT_TRUE(d.is_object());
    EXPECT_EQ(d["scenes"].back(), "kastr_level");
    EXPECT_EQ(readPngSize(dir_ / "kastr_level_mid.png").width, 1280u);
    EXPECT_EQ(readPngSize(dir_ / "kastr_level_end.png").width, 1280u);

    const Json& tree = d["tree"];
    EXPECT_EQ(spritesWithPicture(tree, "KastrLevel/all_wins.png").size(), 1u);  // the panel is up
    const int score = d["settings"].value(kKey, 0);
    EXPECT_GE(score, 40);  // the script's drags catch most of the throws
    char counter[8];
    std::snprintf(counter, sizeof counter, "%04d", score);
    EXPECT_EQ(labelsWithText(tree, counter).size(), 1u);
    // Each point was a bounce and a landing; the soup still simmers behind the panel.
    int jumps = 0, landings = 0, soups = 0;
    for (const Json& e : d["audio"]["effects"]) {
        jumps += e["name"] == "jump";
        landings += e["name"] == "bulk1" || e["name"] == "bulk2";
        if (e["name"] == "sup") {
            ++soups;
            EXPECT_EQ(e["state"], "playing");
            EXPECT_TRUE(e["loop"].get<bool>());
        }
    }
    EXPECT_EQ(landings, score);
    EXPECT_GE(jumps, score);
    EXPECT_EQ(soups, 1);
}

}  // namespace
