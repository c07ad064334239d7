// Jumping over the rope, played headless: the layout and the idle bob, the rope's poses through a
// turn and its foreshortening, the speed-up to 24 steps a half, a whole game never tapping and one
// jumping in time every turn, a jump that lands inside the danger window, the strike and its 0.4 s
// guard, the jump and its kicks, pausing, the end with its panel, and the whole level run by the
// game binary from a script.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/director.h"
#include "engine/settings.h"
#include "frame/Levele_class.h"
#include "frame/Menu1.h"
#include "levels/Skakalka_level.h"
#include "tests/game/binary_support.h"
#include "tests/game/test_support.h"

namespace {

using Level = Skakalka_level;
const char* const kKey = "SKAKALKA_LEVEL_score";
const eng::Vec2 kAway{900, 200};    // anywhere but the pause button makes the character jump
constexpr float kRopeHeight = 240;  // skak.png

class ScenarioSkakalka : public ScenarioFixture {
  protected:
    Level* enter() { return static_cast<Level*>(pushLevel(13)); }

    // Entered, clock popped up, the first tap sent it to its corner, the rope turning.
    Level* startPlay() { return beginPlay(enter(), kAway); }

    // Taps when the rope, coming down in front, is `ahead` steps from the start of the danger
    // window (the last 20 steps of the front half), as a child who watches it would.
    bool tapIfRopeIsNear(Level* l, int ahead) {
        if (l->back_half || l->jumping || l->struck || l->is_ending) return false;
        if (l->step < l->steps - 19 - ahead) return false;
        tap(kAway.x, kAway.y);
        return true;
    }

    // Every effect started so far with that name, by the frame it started in.
    std::vector<uint64_t> framesOf(const std::string& name) {
        std::vector<uint64_t> frames;
        const std::vector<std::string> names = effectNames();
        for (size_t k = 0; k < names.size(); ++k)
            if (names[k] == name) frames.push_back(eng::audio().effects()[k].frame);
        return frames;
    }

    // Height of the rope as drawn: its picture squashed by the cosine of its turn.
    static float drawnHeight(const eng::Sprite* rope) { return rope->boundingBox().size.height; }

    static void expectAtRest(Level* l) {
        EXPECT_FALSE(l->star->isVisible());
        EXPECT_EQ(l->mouth->scaleX(), 1);
        EXPECT_EQ(l->mouth->scaleY(), 1);
        EXPECT_NEAR(l->mouth->y(), l->body->contentSize().height / 2 + 25, 1e-3f);
        EXPECT_NEAR(l->character->y(), 300, 1e-3f);
        EXPECT_NEAR(l->character->rotation(), 0, 1e-3f);
        for (eng::Sprite* n : {l->leg_left, l->leg_right, l->ear_left, l->ear_right})
            EXPECT_NEAR(n->rotation(), 0, 1e-3f);
    }
};

// ---- layout ----

TEST_F(ScenarioSkakalka, LayoutFollowsTheTablesInDrawingOrder) {
    Level* l = enter();
    EXPECT_EQ(l->playground->picturePath(), "SkakalkaLevel/back1.png");
    EXPECT_EQ(l->playground->position(), eng::Vec2(640, 384));
    EXPECT_EQ(l->shadow->picturePath(), "SkakalkaLevel/shadow1.png");
    EXPECT_EQ(l->shadow->position(), eng::Vec2(640, 140));
    EXPECT_FALSE(l->character->hasPicture());
    EXPECT_EQ(l->character->position(), eng::Vec2(640, 300));
    EXPECT_EQ(l->star->picturePath(), "SkakalkaLevel/star1.png");
    EXPECT_EQ(l->star->position(), eng::Vec2(620, 140));
    EXPECT_FALSE(l->star->isVisible());
    const std::vector<eng::Node*>& top = l->children();
    auto at = [](const std::vector<eng::Node*>& v, const eng::Node* n) {
        return std::find(v.begin(), v.end(), n) - v.begin();
    };
    const eng::Node* topOrder[] = {l->playground, l->shadow, l->character, l->star, l->score_label};
    for (size_t k = 1; k < std::size(topOrder); ++k)
        EXPECT_LT(at(top, topOrder[k - 1]), at(top, topOrder[k])) << k;

    struct Part {
        eng::Sprite* node;
        const char* picture;
        eng::Vec2 anchor, position;
    } parts[] = {
        {l->back_rope, "SkakalkaLevel/skak.png", {0.5f, 0}, {0, 7}},
        {l->leg_left, "SkakalkaLevel/noga_left.png", {0.45f, 0.75f}, {-40, -100}},
        {l->leg_right, "SkakalkaLevel/noga_right.png", {0.55f, 0.75f}, {40, -100}},
        {l->ear_left, "SkakalkaLevel/uho1.png", {0.85f, 0.2f}, {-30, 150}},
        {l->ear_right, "SkakalkaLevel/uho2.png", {0.15f, 0.2f}, {20, 150}},
        {l->body, "SkakalkaLevel/body.png", {0.5f, 0.5f}, {0, 50}},
        {l->front_rope, "SkakalkaLevel/skak.png", {0.5f, 0}, {0, 7}},
    };
    const std::vector<eng::Node*>& kids = l->character->children();
    ASSERT_EQ(kids.size(), std::size(parts));
    for (size_t k = 0; k < std::size(parts); ++k) {
        SCOPED_TRACE(parts[k].picture);
        EXPECT_EQ(kids[k], parts[k].node);
        EXPECT_EQ(parts[k].node->picturePath(), parts[k].picture);
        EXPECT_EQ(parts[k].node->anchorPoint(), parts[k].anchor);
        EXPECT_EQ(parts[k].node->position(), parts[k].position);
    }
    // The rope hangs behind, flipped under the hands; the front one waits hidden.
    EXPECT_TRUE(l->back_rope->isVisible());
    EXPECT_FLOAT_EQ(l->back_rope->scaleX(), 0.98f);
    EXPECT_FLOAT_EQ(l->back_rope->scaleY(), 0.75f);
    EXPECT_EQ(l->back_rope->rotationX(), 180);
    EXPECT_FALSE(l->front_rope->isVisible());
    EXPECT_FLOAT_EQ(l->front_rope->scaleX(), 0.98f);
    EXPECT_FLOAT_EQ(l->front_rope->scaleY(), 1.2f);
    EXPECT_EQ(l->front_rope->rotationX(), 0);

    // The face and arms sit about the body's centre.
    const eng::Vec2 c{l->body->contentSize().width / 2, l->body->contentSize().height / 2};
    struct Face {
        eng::Sprite* node;
        const char* picture;
        eng::Vec2 offset, anchor;
        float rotation;
        bool visible;
    } face[] = {
        {l->eyes, "SkakalkaLevel/glaza.png", {-5, 67}, {0.5f, 0.5f}, 0, true},
        {l->blink_short, "SkakalkaLevel/glaza_zakr1.png", {-5, 67}, {0.5f, 0.5f}, 0, false},
        {l->blink_long, "SkakalkaLevel/glaza_zakr.png", {-5, 67}, {0.5f, 0.5f}, 0, false},
        {l->arm_left, "SkakalkaLevel/ruka1.png", {-110, -40}, {0.85f, 0.5f}, -20, true},
        {l->arm_right, "SkakalkaLevel/ruka2.png", {110, -40}, {0.15f, 0.5f}, 20, true},
        {l->mouth, "SkakalkaLevel/rot1.png", {0, 25}, {0.5f, 0.5f}, 0, true},
    };
    const std::vector<eng::Node*>& bodyKids = l->body->children();
    ASSERT_EQ(bodyKids.size(), std::size(face));
    for (size_t k = 0; k < std::size(face); ++k) {
        SCOPED_TRACE(face[k].picture);
        EXPECT_EQ(bodyKids[k], face[k].node);
        EXPECT_EQ(face[k].node->picturePath(), face[k].picture);
        EXPECT_EQ(face[k].node->position(), c + face[k].offset);
        EXPECT_EQ(face[k].node->anchorPoint(), face[k].anchor);
        EXPECT_EQ(face[k].node->rotation(), face[k].rotation);
        EXPECT_EQ(face[k].node->isVisible(), face[k].visible);
    }
    EXPECT_EQ(musicName(), "walk1");
    stepSeconds(0.5f);
    EXPECT_TRUE(l->clock_shown);
    EXPECT_FALSE(l->is_running);
}

TEST_F(ScenarioSkakalka, WhileWaitingTheCharacterBobsAndBlinksAndTapsDoNotJump) {
    Level* l = enter();
    const float bodyY = l->body->y(), earY = l->ear_left->y(), ropeY = l->back_rope->y();
    // Down 5 in 1 s and back up in 1 s, the body, both ears and both ropes together.
    struct Moment {
        float at, drop;
        bool shortShut, longShut;
    } moments[] = {
        {0.5f, 2.5f, false, false},  {1.0f, 5, false, false},    {1.25f, 3.75f, true, false},
        {1.35f, 3.25f, false, true}, {1.5f, 2.5f, false, false}, {2.0f, 0, false, false},
    };
    float now = 0;
    for (const Moment& m : moments) {
        SCOPED_TRACE(m.at);
        stepSeconds(m.at - now);
        now = m.at;
        EXPECT_NEAR(l->body->y(), bodyY - m.drop, 0.01f);
        EXPECT_NEAR(l->ear_left->y(), earY - m.drop, 0.01f);
        EXPECT_NEAR(l->ear_right->y(), earY - m.drop, 0.01f);
        EXPECT_NEAR(l->back_rope->y(), ropeY - m.drop, 0.01f);
        EXPECT_NEAR(l->front_rope->y(), ropeY - m.drop, 0.01f);
        EXPECT_EQ(l->blink_short->isVisible(), m.shortShut);
        EXPECT_EQ(l->blink_long->isVisible(), m.longShut);
    }
    // Taps before the clock has started are not jumps (the first one lifted starts the clock).
    down(kAway.x, kAway.y);
    EXPECT_FALSE(l->jumping);
    EXPECT_EQ(countEffect("jump"), 0);
    up(kAway.x, kAway.y);
    EXPECT_FALSE(l->clock_shown);
    EXPECT_EQ(l->step, 10);  // the rope waits for the clock
    stepSeconds(0.3f);
    EXPECT_EQ(l->step, 10);
}

// ---- the rope ----

TEST_F(ScenarioSkakalka, TheRopeTakesItsPoseAtTheEndsOfEachHalf) {
    Level* l = enter();  // the tick is run by hand, the clock never starts
    l->jumping = true;   // nothing strikes
    struct Pose {
        const char* when;
        int ticks;  // since the last pose
        bool backShown;
        float y, sx, sy, turn, leftArm;
    } poses[] = {
        // From step 10 behind: 50 ticks to the top of the back half (s = 1).
        {"back half at its top", 50, true, 55, 0.91f, 1.05f, 360, 20},
        {"the front rope takes over", 1, false, 55, 0.91f, 1.05f, 0, 20},
        {"front half a quarter down", 15, false, 43, 0.9275f, 0.9625f, 45, 10},
        {"front half at the feet", 45, false, 7, 0.98f, 0.7f, 180, -20},
        {"the back rope takes over", 1, true, 7, 0.98f, 0.7f, 180, -20},
        // Now 56 steps a half.
        {"back half halfway up", 28, true, 31, 0.945f, 0.875f, 270, 0},
        {"back half at its top again", 28, true, 55, 0.91f, 1.05f, 360, 20},
    };
    for (const Pose& p : poses) {
        SCOPED_TRACE(p.when);
        for (int k = 0; k < p.ticks; ++k) l->shed1(0);
        EXPECT_EQ(l->back_rope->isVisible(), p.backShown);
        EXPECT_EQ(l->front_rope->isVisible(), !p.backShown);
        const eng::Sprite* rope = p.backShown ? l->back_rope : l->front_rope;
        EXPECT_NEAR(rope->x(), 0, 1e-4f);
        EXPECT_NEAR(rope->y(), p.y, 1e-4f);
        EXPECT_NEAR(rope->scaleX(), p.sx, 1e-5f);
        EXPECT_NEAR(rope->scaleY(), p.sy, 1e-5f);
        EXPECT_NEAR(rope->rotationX(), p.turn, 1e-3f);
        EXPECT_NEAR(l->arm_left->rotation(), p.leftArm, 1e-4f);
        EXPECT_NEAR(l->arm_right->rotation(), -p.leftArm, 1e-4f);
    }
    EXPECT_EQ(l->steps, 56);
}

TEST_F(ScenarioSkakalka, TheRopeIsDrawnForeshortenedAsItTurns) {
    Level* l = enter();
    l->jumping = true;
    // Through a whole turn the drawn height follows the cosine of the turn: full under the feet
    // and over the head, a thin line where it passes edge-on behind and in front.
    float thinnest[2] = {1e9f, 1e9f}, fullest[2] = {0, 0};
    for (int tick = 0; tick < 2 * 61 + 51; ++tick) {
        l->shed1(0);
        const bool back = l->back_half;
        const eng::Sprite* rope = back ? l->back_rope : l->front_rope;
        const float expected =
            kRopeHeight * rope->scaleY() * std::fabs(std::cos(rope->rotationX() * 3.14159265f / 180));
        ASSERT_NEAR(drawnHeight(rope), expected, 0.01f) << tick;
        thinnest[back] = std::min(thinnest[back], drawnHeight(rope));
        fullest[back] = std::max(fullest[back], drawnHeight(rope));
        // Past a quarter turn the picture is upside down: it hangs below the hands.
        const bool flipped = std::cos(rope->rotationX() * 3.14159265f / 180) < 0;
        const eng::Rect box = rope->boundingBox();
        EXPECT_NEAR(flipped ? box.maxY() : box.minY(), rope->y(), 0.01f) << tick;
    }
    for (int back : {0, 1}) {
        EXPECT_LT(thinnest[back], 10) << back;
        EXPECT_GT(fullest[back], 240) << back;
    }
}

TEST_F(ScenarioSkakalka, HalfTurnsLoseFourStepsAfterEveryTurnDownTo24) {
    Level* l = enter();
    l->jumping = true;
    // Each half lasts steps + 1 ticks (the last one hands over to the other rope); steps shrink
    // when the rope comes back under the feet, and never below 24.
    std::vector<int> stepsPerTurn, ticksPerHalf;
    int ticks = 0;
    bool back = l->back_half;
    for (int tick = 0; tick < 2000; ++tick) {
        const int stepsBefore = l->steps;
        l->shed1(0);
        ++ticks;
        if (l->back_half == back) continue;
        back = l->back_half;
        ticksPerHalf.push_back(ticks);
        ticks = 0;
        if (back) stepsPerTurn.push_back(stepsBefore);
        EXPECT_GE(l->steps, 24);
    }
    const std::vector<int> firstTurns{60, 56, 52, 48, 44, 40, 36, 32, 28, 24, 24, 24};
    ASSERT_GE(stepsPerTurn.size(), firstTurns.size());
    EXPECT_EQ(std::vector<int>(stepsPerTurn.begin(), stepsPerTurn.begin() + firstTurns.size()), firstTurns);
    for (size_t k = firstTurns.size(); k < stepsPerTurn.size(); ++k) EXPECT_EQ(stepsPerTurn[k], 24);
    EXPECT_EQ(l->steps, 24);
    // The first half starts at step 10; after it every half is one tick longer than its steps,
    // which shrink as the rope comes under the feet.
    EXPECT_EQ(ticksPerHalf[0], 51);
    EXPECT_EQ(ticksPerHalf[1], 61);
    EXPECT_EQ(ticksPerHalf[2], 57);
    EXPECT_EQ(ticksPerHalf[3], 57);
    EXPECT_EQ(ticksPerHalf[4], 53);
    EXPECT_EQ(ticksPerHalf.back(), 25);
}

// ---- whole games ----

TEST_F(ScenarioSkakalka, NeverTappingTheRopeStrikesOnceEveryTurnAndNoTurnScores) {
    eng::settings().setInt(kKey, 0);
    Level* l = startPlay();
    std::vector<int> struckWith;  // steps of the half turn of each strike
    int windows = 0;              // front halves that came down to the danger window
    bool inWindow = false;
    while (!l->is_ending) {
        const bool backBefore = l->back_half;
        const int stepBefore = l->step, strikesBefore = countEffect("hit3");
        step();
        if (l->back_half) inWindow = false;
        if (!l->back_half && l->step > l->steps - 19 && !inWindow) {
            inWindow = true;
            ++windows;
        }
        if (countEffect("hit3") == strikesBefore) continue;
        ASSERT_EQ(countEffect("hit3"), strikesBefore + 1);
        // The first tick of the danger window: step steps - 19 of the front half came this frame.
        SCOPED_TRACE(struckWith.size());
        EXPECT_FALSE(backBefore);
        EXPECT_LE(stepBefore, l->steps - 19);
        EXPECT_GT(l->step, l->steps - 19);
        EXPECT_TRUE(l->struck);
        EXPECT_TRUE(l->missed);
        struckWith.push_back(l->steps);
    }
    // 30 s of rope: every turn that reached the feet was a strike, faster and faster.
    EXPECT_EQ(static_cast<int>(struckWith.size()), windows);
    EXPECT_GE(windows, 20);
    const std::vector<int> first{60, 56, 52, 48, 44, 40, 36, 32, 28, 24, 24};
    ASSERT_GE(struckWith.size(), first.size());
    EXPECT_EQ(std::vector<int>(struckWith.begin(), struckWith.begin() + first.size()), first);
    const std::vector<uint64_t> hits = framesOf("hit3");
    for (size_t k = 1; k < hits.size(); ++k) EXPECT_GE(hits[k] - hits[k - 1], 24u) << k;

    EXPECT_EQ(l->score, 0);
    EXPECT_EQ(countEffect("ding3"), 0);
    EXPECT_EQ(countEffect("jump"), 0);
    stepSeconds(1);
    expectAtRest(l);  // dozens of strikes have left no drift behind
    EXPECT_EQ(eng::settings().getInt(kKey, -1), 0);
}

TEST_F(ScenarioSkakalka, JumpingInTimeEveryTurnScoresFivePointsATurn) {
    eng::settings().setInt(kKey, 0);
    Level* l = startPlay();
    int scoredTurns = 0, jumps = 0;
    bool countedThisHalf = false, firstHalf = true;
    while (!l->is_ending) {
        if (tapIfRopeIsNear(l, 4)) ++jumps;
        const bool backBefore = l->back_half;
        step();
        if (l->back_half != backBefore) {
            countedThisHalf = false;
            if (backBefore) firstHalf = false;
        }
        // A turn is scored when the rope, back behind, has passed step 6; the first half turn,
        // starting at step 10, scores nothing.
        if (l->back_half && !firstHalf && l->step > 6 && !countedThisHalf) {
            countedThisHalf = true;
            ++scoredTurns;
            EXPECT_EQ(l->score, 5 * scoredTurns);
            // A magenta "+5" rises from (500, 400), made by this very tick.
            eng::Label* popup = findLabel(l, "+5");
            ASSERT_NE(popup, nullptr);
            EXPECT_NEAR(popup->x(), 500, 1e-3f);
            EXPECT_NEAR(popup->y(), 400, 1e-3f);
            const eng::Color4B c = popup->textColor();
            EXPECT_EQ((eng::Color3B{c.r, c.g, c.b}), eng::Color3B::magenta());
        }
        if (firstHalf || (!l->back_half && scoredTurns == 0)) {
            EXPECT_EQ(l->score, 0);
        }
    }
    EXPECT_EQ(countEffect("hit3"), 0);
    EXPECT_GE(scoredTurns, 20);
    EXPECT_EQ(l->score, 5 * scoredTurns);
    EXPECT_EQ(countEffect("ding3"), scoredTurns);
    EXPECT_EQ(countEffect("jump"), jumps);
    EXPECT_EQ(l->steps, 24);  // the last turns were the fastest
    EXPECT_EQ(l->score_label->string(), std::to_string(10000 + l->score).substr(1));
    ASSERT_TRUE(stepUntil([&] { return l->is_finished; }, 5));
    EXPECT_EQ(eng::settings().getInt(kKey, -1), l->score);
}

TEST_F(ScenarioSkakalka, AJumpProtectsOnlyWhileInTheAir) {
    // Taps at a front step of the first turn (60 steps a half, the window from step 41 to step 4
    // behind): a jump of 35 ticks from step 0, 10 or 20 lands before the window ends and is
    // struck; one from step 36 or 40 clears it and the turn scores.
    struct Case {
        int tapAt;
        bool struckOnLanding;
    } cases[] = {{0, false}, {10, true}, {20, true}, {36, false}, {40, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tapAt);
        SetUp();
        Level* l = startPlay();
        ASSERT_TRUE(stepUntil([&] { return !l->back_half && l->step >= c.tapAt; }, 200));
        tap(kAway.x, kAway.y);
        ASSERT_TRUE(l->jumping);
        bool wasJumping = true, landedStruck = false;
        int strikes = 0;
        while (!(l->back_half && l->step > 6)) {
            const int hits = countEffect("hit3");
            wasJumping = l->jumping;
            step();
            if (countEffect("hit3") == hits) continue;
            ++strikes;
            landedStruck = wasJumping && !l->jumping;
            // The strike comes inside the window.
            EXPECT_TRUE(l->back_half ? l->step <= 6 : l->step > 60 - 19);
        }
        const bool cleared = c.tapAt >= 36;
        EXPECT_EQ(strikes, cleared ? 0 : 1);
        EXPECT_EQ(landedStruck, c.struckOnLanding);
        EXPECT_EQ(l->score, cleared ? 5 : 0);
        EXPECT_EQ(countEffect("ding3"), cleared ? 1 : 0);
        EXPECT_FALSE(l->missed);  // cleared for the next turn either way
    }
}

// ---- the strike ----

TEST_F(ScenarioSkakalka, AStrikeFlashesTheStarAndTheCharacterWinces) {
    Level* l = startPlay();
    l->unschedule("shed1");  // only this strike
    l->to_hit();
    EXPECT_EQ(countEffect("hit3"), 1);
    EXPECT_TRUE(l->struck);
    EXPECT_TRUE(l->missed);
    EXPECT_TRUE(l->star->isVisible());
    EXPECT_FLOAT_EQ(l->star->scale(), 0.1f);
    EXPECT_EQ(l->star->position(), eng::Vec2(620, 140));
    const float mouthY = l->mouth->y();
    step();
    // A small upside-down mouth, 5 lower, at once.
    EXPECT_FLOAT_EQ(l->mouth->scaleX(), 0.4f);
    EXPECT_FLOAT_EQ(l->mouth->scaleY(), -0.5f);
    EXPECT_NEAR(l->mouth->y(), mouthY - 5, 1e-4f);
    step(11);  // 0.2 s
    EXPECT_NEAR(l->character->y(), 293, 0.01f);
    EXPECT_NEAR(l->character->rotation(), 7, 0.01f);
    EXPECT_NEAR(l->leg_left->rotation(), -25, 0.01f);
    EXPECT_NEAR(l->ear_left->rotation(), -25, 0.01f);
    EXPECT_NEAR(l->leg_right->rotation(), 25, 0.01f);
    EXPECT_NEAR(l->ear_right->rotation(), 25, 0.01f);
    EXPECT_NEAR(l->star->scale(), 0.1f + 0.9f * 0.5f, 0.01f);
    EXPECT_NEAR(l->star->x(), 635, 0.01f);
    EXPECT_TRUE(l->struck);
    // Tapping during the strike does nothing.
    tap(kAway.x, kAway.y);
    EXPECT_FALSE(l->jumping);
    EXPECT_EQ(countEffect("jump"), 0);
    step(11);  // 0.4 s in all
    EXPECT_FALSE(l->struck);
    EXPECT_EQ(l->star->position(), eng::Vec2(650, 170));
    EXPECT_FLOAT_EQ(l->star->scale(), 1);
    expectAtRest(l);
    tap(kAway.x, kAway.y);
    EXPECT_TRUE(l->jumping);
}

TEST_F(ScenarioSkakalka, ARopeHeldAtTheFeetStrikesOnlyOncePer04s) {
    Level* l = startPlay();
    // Hold the rope in the middle of its danger window for 2 s.
    std::vector<uint64_t> hits;
    for (int frame = 0; frame < 120; ++frame) {
        l->back_half = false;
        l->step = l->steps - 10;
        step();
    }
    hits = framesOf("hit3");
    ASSERT_EQ(hits.size(), 5u);  // at 0, 0.4, 0.8, 1.2 and 1.6 s
    for (size_t k = 1; k < hits.size(); ++k) EXPECT_EQ(hits[k] - hits[k - 1], 24u) << k;
    l->unschedule("shed1");
    stepSeconds(0.5f);
    expectAtRest(l);
    EXPECT_EQ(l->score, 0);
}

// ---- the jump ----

TEST_F(ScenarioSkakalka, AJumpRisesAndFallsIn05sWithARandomKick) {
    Level* l = startPlay();
    l->unschedule("shed1");  // no rope, no strikes
    std::set<std::pair<int, int>> poses;
    for (int jump = 0; jump < 12; ++jump) {
        SCOPED_TRACE(jump);
        down(kAway.x, kAway.y);
        EXPECT_TRUE(l->jumping);
        EXPECT_EQ(countEffect("jump"), jump + 1);
        step(12);  // 0.2 s: the kick at its widest
        const int a = std::lround(l->leg_left->rotation()), b = std::lround(l->leg_right->rotation());
        EXPECT_EQ(std::abs(a), 90);
        EXPECT_EQ(std::abs(b), 90);
        EXPECT_NEAR(l->ear_right->rotation(), a, 0.01f);  // the ears kick with the opposite legs
        EXPECT_NEAR(l->ear_left->rotation(), b, 0.01f);
        poses.insert({a, b});
        // A second tap in the air is not a second jump.
        up(kAway.x, kAway.y);
        tap(kAway.x, kAway.y);
        EXPECT_EQ(countEffect("jump"), jump + 1);
        step(2);  // 0.25 s: at the top
        EXPECT_NEAR(l->character->y(), 370, 0.01f);
        step(14);  // 29 frames
        EXPECT_TRUE(l->jumping);
        step(1);  // 30 frames, 0.5 s: landed
        EXPECT_FALSE(l->jumping);
        EXPECT_NEAR(l->character->y(), 300, 0.01f);
        for (eng::Sprite* n : {l->leg_left, l->leg_right, l->ear_left, l->ear_right})
            EXPECT_NEAR(n->rotation(), 0, 0.01f);
    }
    // All four kicks of the table come up, and nothing else.
    EXPECT_EQ(poses, (std::set<std::pair<int, int>>{{90, -90}, {-90, 90}, {-90, -90}, {90, 90}}));
}

// ---- pausing ----

TEST_F(ScenarioSkakalka, ThePauseMenuStopsTheRopeAndTakesTheTaps) {
    Level* l = startPlay();
    stepSeconds(0.5f);
    tap(kPauseButton.x, kPauseButton.y);
    ASSERT_TRUE(l->menu->isVisible());
    const int step0 = l->step;
    const bool back0 = l->back_half;
    stepSeconds(1);
    EXPECT_EQ(l->step, step0);
    EXPECT_EQ(l->back_half, back0);
    tap(640, 200);  // on the menu's board, not a jump
    EXPECT_FALSE(l->jumping);
    EXPECT_EQ(countEffect("jump"), 0);
    tap(kMenuContinue.x, kMenuContinue.y);
    ASSERT_FALSE(l->menu->isVisible());
    step(3);
    EXPECT_NE(l->step, step0);
}

// The ears bob in step with the body before and after a pause of any kind: they keep their place
// on the head.
TEST_F(ScenarioSkakalka, ThePartsBobInStepThroughAPause) {
    for (PauseWay how : kPauseWays) {
        SCOPED_TRACE(name(how));
        Level* l = startPlay();
        const float ear = l->body->y() - l->ear_left->y();
        stepSeconds(0.3f);
        pauseBy(how);
        ASSERT_TRUE(l->menu->isVisible());
        stepSeconds(1);
        tap(kMenuContinue.x, kMenuContinue.y);
        ASSERT_FALSE(l->menu->isVisible());
        for (int frame = 0; frame < 240; ++frame) {
            step();
            ASSERT_NEAR(l->body->y() - l->ear_left->y(), ear, 0.01f) << frame;
            ASSERT_NEAR(l->body->y() - l->ear_right->y(), ear, 0.01f) << frame;
        }
        eng::director().reset();
    }
}

// A jump in the air when the game pauses (button, back key or background) hangs there with the
// rope and lands as much later as the pause lasted, so the child is not struck after continue.
TEST_F(ScenarioSkakalka, AJumpInTheAirWaitsThroughAPause) {
    for (PauseWay how : kPauseWays) {
        SCOPED_TRACE(name(how));
        Level* l = startPlay();
        l->unschedule("shed1");  // no rope, no strikes
        down(kAway.x, kAway.y);
        step(6);
        up(kAway.x, kAway.y);
        const float inAir = l->character->y();
        const float kick = l->leg_left->rotation();
        pauseBy(how);
        ASSERT_TRUE(l->menu->isVisible());
        stepSeconds(2);
        EXPECT_EQ(l->character->y(), inAir);
        EXPECT_EQ(l->leg_left->rotation(), kick);
        EXPECT_TRUE(l->jumping);
        tap(kMenuContinue.x, kMenuContinue.y);
        ASSERT_FALSE(l->menu->isVisible());
        step(30);
        EXPECT_FALSE(l->jumping);
        EXPECT_NEAR(l->character->y(), 300, 0.01f);
        eng::director().reset();
    }
}

// ---- the end ----

TEST_F(ScenarioSkakalka, AfterThirtySecondsTheRopeStopsAndThePanelShowsTheJumperBobbing) {
    eng::settings().setInt(kKey, 10);
    Level* l = startPlay();
    // 720 clock steps of 1/24 s; the 721st ends the game.
    int frames = 0;
    while (!l->is_ending && frames < 60 * 35) {
        frames += tapIfRopeIsNear(l, 4);  // a tap takes a frame
        step();
        ++frames;
    }
    EXPECT_NEAR(frames, 721 * 60 / 24.0f, 2);
    ASSERT_TRUE(l->is_finished);
    EXPECT_GT(l->score, 10);
    EXPECT_EQ(eng::settings().getInt(kKey, -1), l->score);

    eng::Sprite* frame = l->panel->frame_pic;
    ASSERT_NE(findByPicture(frame, "SkakalkaLevel/all_wins.png"), nullptr);
    eng::Sprite* jumper = findByPicture(frame, "SkakalkaLevel/all_wins1.png");
    ASSERT_NE(jumper, nullptr);
    EXPECT_EQ(jumper->position(), eng::Vec2(229, 400));
    EXPECT_EQ(l->panel->localZOrder(), 1000);

    // The rope hangs where it was and the jumper goes up 20 in 1 s and back down in 1 s.
    const int step0 = l->step;
    const bool back0 = l->back_half;
    for (float y : {410.0f, 420.0f, 410.0f, 400.0f, 410.0f}) {
        stepSeconds(0.5f);
        EXPECT_NEAR(jumper->y(), y, 0.01f);
    }
    EXPECT_EQ(l->step, step0);
    EXPECT_EQ(l->back_half, back0);
    // Taps belong to the panel now.
    const int jumps = countEffect("jump");
    tap(kAway.x, kAway.y);
    EXPECT_FALSE(l->jumping);
    EXPECT_EQ(countEffect("jump"), jumps);
}

// ---- the game binary ----

class BinarySkakalkaScript : public binary_test::BinaryFixture {};

TEST_F(BinarySkakalkaScript, ScriptJumpsOverTheRopeEveryTurnFromTheStartToThePanel) {
    using namespace binary_test;
    const Json d = playLevelScript("Skakalka_level.txt", 13);
    ASSERT_TRUE(d.is_object());
    EXPECT_EQ(d["scenes"].back(), "Skakalka_level");
    for (const char* shot : {"skakalka_behind.png", "skakalka_front.png", "skakalka_end.png"})
        EXPECT_EQ(readPngSize(dir_ / shot).width, 1280u) << shot;

    const Json& tree = d["tree"];
    EXPECT_EQ(spritesWithPicture(tree, "SkakalkaLevel/all_wins1.png").size(), 1u);  // the panel is up
    int jumps = 0, dings = 0, hits = 0;
    for (const Json& e : d["audio"]["effects"]) {
        jumps += e["name"] == "jump";
        dings += e["name"] == "ding3";
        hits += e["name"] == "hit3";
    }
    // Every turn scored: no strike at all, five points a turn, the first turn's jump included.
    EXPECT_EQ(hits, 0);
    EXPECT_GE(dings, 20);
    EXPECT_GE(jumps, dings);
    const int score = d["settings"].value(kKey, 0);
    EXPECT_EQ(score, 5 * dings);
    char counter[8];
    std::snprintf(counter, sizeof counter, "%04d", score);
    EXPECT_EQ(labelsWithText(tree, counter).size(), 1u);
}

}  // namespace
