// The chameleon, played headless: the layout and its idle animations, aiming and turning, the
// tongue's shot and its tip through the node transforms, insects placed, wandering and retired,
// catching only on the way out and eating when the tongue is in, the scrolling meadow, the two
// kinds of pause, the end with its walking bugs, and the whole level run by the game binary.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/actions.h"
#include "engine/settings.h"
#include "frame/Levele_class.h"
#include "frame/Menu1.h"
#include "levels/hamel_level.h"
#include "tests/game/binary_support.h"
#include "tests/game/test_support.h"

namespace {

using Level = hamel_level;
const char* const kKey = "HAMEL_LEVEL_score";
constexpr int kNoMoreInsects = 1000000;  // insect_wait that keeps add_muha out of a test

// Clockwise rotation by deg, as node rotations turn.
eng::Vec2 turned(eng::Vec2 p, float deg) {
    const double r = deg * M_PI / 180;
    return {static_cast<float>(p.x * std::cos(r) + p.y * std::sin(r)),
            static_cast<float>(-p.x * std::sin(r) + p.y * std::cos(r))};
}

float distance(eng::Vec2 a, eng::Vec2 b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

class ScenarioHamel : public ScenarioFixture {
  protected:
    Level* enter() { return static_cast<Level*>(pushLevel(12)); }

    // Entered, clock popped up, the first tap sent it to its corner, play (and the tick) running.
    Level* startPlay() {
        Level* l = beginPlay(enter(), {640, 300});
        step(2);
        return l;
    }

    // The rules run by hand: taps aim, but nothing sways and no tick runs unless a test calls it.
    Level* byHand() {
        Level* l = enter();
        stepSeconds(1);
        l->is_running = true;
        return l;
    }

    // Runs ticks until the tongue shoots; returns the number of ticks spent turning, or -1.
    static int ticksUntilShot(Level* l, int most = 200) {
        for (int n = 0; n < most; ++n) {
            l->shed1(0);
            if (l->tongue_on) return n;
        }
        return -1;
    }

    // Puts insect i in flight at p with the given heading and, when turn > 0, a turn of that length
    // (no change of heading) that ends with toTag1, as the tick starts them.
    static void fly(Level* l, int i, eng::Vec2 p, float rotation = 90, float turn = 0) {
        eng::Sprite* insect = l->insects[i];
        insect->setTag(Level::kInsectFlying);
        insect->setPosition(p);
        insect->setRotation(rotation);
        insect->setVisible(true);
        if (turn > 0)
            insect->runAction(eng::act::sequence(eng::act::rotateBy(turn, 0),
                                                 eng::act::callFunc([l, i] { l->toTag1(i); })));
    }

    // Waits for the next frame on which the tongue is on its way out.
    bool stepUntilExtending(Level* l) {
        return stepUntil([&] { return l->tongue_on && !l->tongue_back; }, 120);
    }

    // In play: shoots straight up and, a tenth of a second into the shot, puts the given insects
    // in flight at the tip (each with a turn of that length, see fly); returns once the last of
    // them is caught, which the next tick does.
    bool catchOnTheWayOut(Level* l, std::initializer_list<int> which, float turn = 0) {
        l->insect_wait = kNoMoreInsects;
        tap(640, 700);
        if (!stepUntilExtending(l)) return false;
        step(6);
        for (int i : which) fly(l, i, l->tongueTip(), 90, turn);
        const int last = *(which.end() - 1);
        return stepUntil([&] { return l->insects[last]->tag() == Level::kInsectCaught; }, 3);
    }

    static std::vector<int> insectsWithTag(const Level* l, int tag) {
        std::vector<int> found;
        for (int i = 0; i < Level::kInsects; ++i)
            if (l->insects[i]->tag() == tag) found.push_back(i);
        return found;
    }
};

// ---- layout ----

TEST_F(ScenarioHamel, LayoutFollowsTheTableInDrawingOrder) {
    Level* l = enter();
    EXPECT_EQ(l->backgrounds[0]->position(), eng::Vec2(640, 384));
    EXPECT_EQ(l->backgrounds[1]->position(), eng::Vec2(640, 1664));

    // The chameleon: arms, head group (tongue under the head, eyes, closed eyes), body on top.
    EXPECT_EQ(l->body_group->position(), eng::Vec2(640, 0));
    EXPECT_EQ(l->body_group->children(),
              (std::vector<eng::Node*>{l->arm_front, l->arm_back, l->head_group, l->body}));
    EXPECT_EQ(l->head_group->position(), eng::Vec2(0, 80));
    EXPECT_EQ(l->head_group->children(), (std::vector<eng::Node*>{l->tongue, l->head, l->eyes[0], l->eyes[1],
                                                                  l->eyes_closed[0], l->eyes_closed[1]}));
    struct Part {
        eng::Sprite* node;
        const char* picture;
        eng::Vec2 position, anchor;
        bool visible;
    } parts[] = {
        {l->arm_front, "HamelLevel/ruka1.png", {-35, 42}, {0.85f, 0.25f}, true},
        {l->arm_back, "HamelLevel/ruka2.png", {35, 40}, {0.1f, 0.5f}, true},
        {l->body, "HamelLevel/body.png", {0, 0}, {0.5f, 0.5f}, true},
        {l->tongue, "HamelLevel/yazyk.png", {-5, 130}, {0.5f, 0.1f}, true},
        {l->head, "HamelLevel/golova.png", {0, 0}, {0.5f, 0.15f}, true},
        {l->eyes[0], "HamelLevel/glaz1.png", {-35, 85}, {0.5f, 0.5f}, true},
        {l->eyes[1], "HamelLevel/glaz2.png", {35, 85}, {0.5f, 0.5f}, true},
        {l->eyes_closed[0], "HamelLevel/glaz_zakr1.png", {-35, 85}, {0.5f, 0.5f}, false},
        {l->eyes_closed[1], "HamelLevel/glaz_zakr2.png", {35, 85}, {0.5f, 0.5f}, false},
    };
    for (const Part& p : parts) {
        SCOPED_TRACE(p.picture);
        EXPECT_EQ(p.node->picturePath(), p.picture);
        EXPECT_EQ(p.node->position(), p.position);
        EXPECT_EQ(p.node->anchorPoint(), p.anchor);
        EXPECT_EQ(p.node->isVisible(), p.visible);
    }
    EXPECT_FLOAT_EQ(l->tongue->scaleX(), 0.5f);
    EXPECT_FLOAT_EQ(l->tongue->scaleY(), 0.1f);
    EXPECT_EQ(l->tongue_tip->parent(), l->tongue);
    EXPECT_FALSE(l->tongue_tip->hasPicture());
    EXPECT_EQ(l->tongue_tip->position(), eng::Vec2(26, 530));

    // Flies 0-29 with two beating wings each, beetles 30-59 and 60-89 of two kinds on skewing legs.
    for (int i = 0; i < Level::kInsects; ++i) {
        SCOPED_TRACE(i);
        eng::Sprite* insect = l->insects[i];
        EXPECT_FALSE(insect->isVisible());
        EXPECT_EQ(insect->tag(), Level::kInsectIdle);
        const std::vector<eng::Node*>& kids = insect->children();
        ASSERT_EQ(kids.size(), i < 30 ? 2u : 3u);
        if (i < 30) {
            EXPECT_EQ(insect->picturePath(), "HamelLevel/muha1.png");
            const eng::Size fly = insect->contentSize();
            const auto* up = static_cast<eng::Sprite*>(kids[0]);
            const auto* down = static_cast<eng::Sprite*>(kids[1]);
            EXPECT_EQ(up->picturePath(), "HamelLevel/krylo1.png");
            EXPECT_EQ(up->anchorPoint(), eng::Vec2(0.8f, 0.2f));
            EXPECT_EQ(up->position(), eng::Vec2(fly.width - 30, fly.height / 2 + 10));
            EXPECT_EQ(down->picturePath(), "HamelLevel/krylo2.png");
            EXPECT_EQ(down->anchorPoint(), eng::Vec2(0.8f, 0.8f));
            EXPECT_EQ(down->position(), eng::Vec2(fly.width - 30, fly.height / 2 - 10));
        } else {
            const std::string kind = i < 60 ? "juk2" : "juk3";
            EXPECT_FALSE(insect->hasPicture());
            const char* suffix[] = {"_noga1.png", "_noga2.png", ".png"};
            for (int k = 0; k < 3; ++k)
                EXPECT_EQ(static_cast<eng::Sprite*>(kids[k])->picturePath(),
                          "HamelLevel/" + kind + suffix[k]);
            EXPECT_EQ(kids[0]->anchorPoint(), eng::Vec2(0.5f, 0));
            EXPECT_EQ(kids[1]->anchorPoint(), eng::Vec2(0.5f, 1));
            EXPECT_EQ(kids[0]->position(), eng::Vec2(0, 0));
            EXPECT_EQ(kids[1]->position(), eng::Vec2(0, 0));
        }
    }
    for (eng::Sprite* s : l->shadows) {
        EXPECT_EQ(s->picturePath(), "HamelLevel/muha1_s.png");
        EXPECT_FALSE(s->isVisible());
    }

    // Meadow, beetles, chameleon, shadows, flies; the frame's nodes last.
    const std::vector<eng::Node*>& kids = l->children();
    auto at = [&](const eng::Node* n) { return std::find(kids.begin(), kids.end(), n) - kids.begin(); };
    const eng::Node* order[] = {l->backgrounds[0], l->backgrounds[1], l->insects[30], l->insects[59],
                                l->insects[60],    l->insects[89],    l->body_group,  l->shadows[0],
                                l->shadows[29],    l->insects[0],     l->insects[29], l->score_label};
    for (size_t k = 1; k < std::size(order); ++k) EXPECT_LT(at(order[k - 1]), at(order[k])) << k;
    for (const eng::Node* n : kids) EXPECT_EQ(n->localZOrder() == 0, n != l->pause_but && n != l->menu);
}

TEST_F(ScenarioHamel, WingsLegsAndBlinkRunFromTheStartTheSwayOnlyWithTheClock) {
    Level* l = enter();
    eng::Sprite* wing = static_cast<eng::Sprite*>(l->insects[3]->children()[0]);
    eng::Sprite* wing2 = static_cast<eng::Sprite*>(l->insects[3]->children()[1]);
    eng::Node* leg = l->insects[45]->children()[0];
    eng::Node* leg2 = l->insects[75]->children()[1];
    // Beats and steps of 0.1 s each way: at 0.1 s the first beat and step are at their ends.
    step(6);
    EXPECT_NEAR(wing->rotation(), 50, 0.01f);
    EXPECT_NEAR(wing2->rotation(), -50, 0.01f);
    EXPECT_NEAR(leg->skewY(), 15, 0.01f);
    EXPECT_NEAR(leg2->skewY(), 15, 0.01f);
    EXPECT_FLOAT_EQ(leg->skewX(), 0);
    step(6);
    EXPECT_NEAR(wing->rotation(), 0, 0.01f);
    EXPECT_NEAR(leg->skewY(), -15, 0.01f);

    // The shut eyes show for 0.1 s every 1.4 s; they are not part of the sway.
    struct Moment {
        float at;
        bool shut;
    } moments[] = {{1.15f, false}, {1.25f, true}, {1.35f, false}, {2.65f, true}, {2.75f, false}};
    float now = 0.2f;
    for (const Moment& m : moments) {
        stepSeconds(m.at - now);
        now = m.at;
        EXPECT_EQ(l->eyes_closed[0]->isVisible(), m.shut) << m.at;
        EXPECT_EQ(l->eyes_closed[1]->isVisible(), m.shut) << m.at;
    }
    // Waiting for the first tap: the chameleon sits still.
    for (eng::Node* n : {(eng::Node*)l->head_group, (eng::Node*)l->body_group, (eng::Node*)l->arm_front})
        EXPECT_EQ(n->numberOfRunningActions(), 0u);
}

TEST_F(ScenarioHamel, TheChameleonSwaysOnceTheClockRuns) {
    Level* l = enter();
    stepSeconds(1);
    tap(640, 300);
    ASSERT_TRUE(stepUntil([&] { return l->is_running; }, 60));
    EXPECT_FALSE(l->shot_wanted);  // the tap that starts the clock aims at nothing
    // Half a second each way: head 12 / -12, body -8 / 8, arms -30 / 40.
    struct Moment {
        float at, headRot, bodyRot, armRot;
    } moments[] = {{0.5f, 12, -8, -30}, {1.0f, -12, 8, 40}, {1.5f, 12, -8, -30}};
    float now = 0;
    for (const Moment& m : moments) {
        stepSeconds(m.at - now);
        now = m.at;
        SCOPED_TRACE(m.at);
        EXPECT_NEAR(l->head_group->rotation(), m.headRot, 0.01f);
        EXPECT_NEAR(l->body_group->rotation(), m.bodyRot, 0.01f);
        EXPECT_NEAR(l->arm_front->rotation(), m.armRot, 0.01f);
        EXPECT_NEAR(l->arm_back->rotation(), m.armRot, 0.01f);
    }
}

// ---- aiming and the tongue ----

TEST_F(ScenarioHamel, TheChameleonTurnsTwoDegreesATickUntilItFacesTheTarget) {
    // Targets 400 away from the body, by angle from straight up (clockwise positive). Both groups
    // turn a degree a tick; the shot comes on the tick after the last turn, when the tongue's
    // direction is within 0.02 rad of the target's.
    struct Case {
        const char* what;
        eng::Vec2 target;
        int turningTicks;  // body and head rotation end at +-turningTicks
    } cases[] = {
        {"straight ahead", {640, 400}, 0},
        {"1 degree right", {646.98f, 399.94f}, 0},
        {"1.2 degrees right", {648.38f, 399.91f}, 1},
        {"30 degrees right", {840, 346.41f}, 15},
        {"30 degrees left", {440, 346.41f}, -15},
        {"60 degrees right", {986.41f, 200}, 30},
        {"along the ground left", {100, 0}, -45},
        {"along the ground right", {1280, 0}, 45},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        Level* l = byHand();
        l->insect_wait = kNoMoreInsects;
        tap(c.target.x, c.target.y);
        ASSERT_TRUE(l->shot_wanted);
        EXPECT_EQ(l->aim, c.target);
        EXPECT_EQ(ticksUntilShot(l), std::abs(c.turningTicks));
        EXPECT_FALSE(l->shot_wanted);
        EXPECT_FALSE(l->tongue_back);
        EXPECT_FLOAT_EQ(l->body_group->rotation(), c.turningTicks);
        EXPECT_FLOAT_EQ(l->head_group->rotation(), c.turningTicks);
        EXPECT_EQ(l->tongue->numberOfRunningActions(), 1u);
    }
}

TEST_F(ScenarioHamel, ATapWhileTurningRetargetsATapWhileTheTongueIsOutIsLost) {
    Level* l = byHand();
    l->insect_wait = kNoMoreInsects;
    tap(840, 346.41f);  // 30 degrees right: 15 ticks
    for (int n = 0; n < 5; ++n) l->shed1(0);
    EXPECT_FLOAT_EQ(l->body_group->rotation(), 5);
    tap(440, 346.41f);  // 30 degrees left: back through 0 to -15
    EXPECT_EQ(l->aim, eng::Vec2(440, 346.41f));
    EXPECT_EQ(ticksUntilShot(l), 20);
    EXPECT_FLOAT_EQ(l->head_group->rotation(), -15);

    tap(1000, 600);
    EXPECT_FALSE(l->shot_wanted);
    EXPECT_EQ(l->aim, eng::Vec2(440, 346.41f));
    // The shot runs its course (0.3 s out, 0.3 s back); then the next tap aims again.
    ASSERT_TRUE(stepUntil([&] { return !l->tongue_on; }, 40));
    tap(1000, 600);
    EXPECT_TRUE(l->shot_wanted);
    EXPECT_EQ(l->aim, eng::Vec2(1000, 600));
}

TEST_F(ScenarioHamel, TheTongueShootsOutAndBackThenTheSwayResumes) {
    Level* l = startPlay();
    l->insect_wait = kNoMoreInsects;
    tap(640, 700);
    ASSERT_TRUE(stepUntil([&] { return l->tongue_on; }, 120));
    // Turning stopped the sway of the head and the body but not the arms'.
    EXPECT_EQ(l->head_group->numberOfRunningActions(), 0u);
    EXPECT_EQ(l->body_group->numberOfRunningActions(), 0u);
    EXPECT_EQ(l->arm_front->numberOfRunningActions(), 1u);
    const float headAt = l->head_group->rotation();
    int out = 0;
    while (!l->tongue_back && out < 40) {
        step();
        ++out;
    }
    EXPECT_NEAR(out, 18, 1);  // 0.3 s out, give or take the frame the shot started in
    EXPECT_NEAR(l->tongue->scaleX(), 1, 0.06f);
    EXPECT_NEAR(l->tongue->scaleY(), 1, 0.06f);
    EXPECT_FLOAT_EQ(l->head_group->rotation(), headAt);  // it holds still while shooting
    ASSERT_TRUE(stepUntil([&] { return !l->tongue_on; }, 20));
    EXPECT_FLOAT_EQ(l->tongue->scaleX(), 0.5f);
    EXPECT_FLOAT_EQ(l->tongue->scaleY(), 0.1f);
    EXPECT_EQ(l->head_group->numberOfRunningActions(), 1u);
    EXPECT_EQ(l->body_group->numberOfRunningActions(), 1u);
    step(6);
    EXPECT_NE(l->head_group->rotation(), headAt);
}

TEST_F(ScenarioHamel, TheTipIsFoundThroughTheScaledTongueAndTheTurnedGroups) {
    Level* l = enter();
    struct Case {
        float bodyRot, headRot, tongueScaleY;
    } cases[] = {{0, 0, 1}, {0, 0, 0.1f}, {90, 0, 1}, {-8, 12, 1}, {30, 30, 0.55f}, {-45, -45, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.bodyRot << " " << c.headRot << " " << c.tongueScaleY);
        l->body_group->setRotation(c.bodyRot);
        l->head_group->setRotation(c.headRot);
        l->tongue->setScale(0.7f, c.tongueScaleY);
        // The marker sits on the tongue's middle line, 474 above its root at (-5, 130) in the head.
        const eng::Vec2 inHead{-5, 130 + 474 * c.tongueScaleY};
        const eng::Vec2 inBody = turned(inHead, c.headRot) + eng::Vec2(0, 80);
        const eng::Vec2 expected = turned(inBody, c.bodyRot) + eng::Vec2(640, 0);
        const eng::Vec2 tip = l->tongueTip();
        EXPECT_NEAR(tip.x, expected.x, 0.01f);
        EXPECT_NEAR(tip.y, expected.y, 0.01f);
    }
    // Straight up at full length the tip reaches 684 above the body.
    l->body_group->setRotation(0);
    l->head_group->setRotation(0);
    l->tongue->setScale(1);
    EXPECT_NEAR(l->tongueTip().x, 635, 0.01f);
    EXPECT_NEAR(l->tongueTip().y, 684, 0.01f);
}

// ---- catching and eating ----

TEST_F(ScenarioHamel, AnInsectIsCaughtWhenItsReachTouchesTheSquareAboutTheTip) {
    // Heading straight down an insect sinks 9 a tick before the catch, so it is placed 9 higher.
    struct Case {
        eng::Vec2 offset;  // from the tip, at the catch
        bool caught;
    } cases[] = {
        {{0, 0}, true},       {{69.5f, 0}, true}, {{70.5f, 0}, false}, {{-69.5f, 0}, true},
        {{0, -70.5f}, false}, {{0, 69.5f}, true}, {{55, 55}, true},    {{56, 56}, false},
        {{-55, -55}, true},   {{-56, 56}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.offset.x << ", " << c.offset.y);
        SetUp();
        Level* l = byHand();
        l->insect_wait = kNoMoreInsects;
        l->tongue_on = true;
        const eng::Vec2 tip = l->tongueTip();
        fly(l, 40, tip + c.offset + eng::Vec2(0, 9));
        l->shed1(0);
        EXPECT_EQ(l->insects[40]->tag(), c.caught ? Level::kInsectCaught : Level::kInsectFlying);
        EXPECT_EQ(l->tongue_back, false);  // set by the tongue's sequence on its next step
        step();
        EXPECT_EQ(l->tongue_back, c.caught);
    }
}

TEST_F(ScenarioHamel, ACaughtInsectRidesTheTipInAndIsEatenWhenTheTongueIsIn) {
    Level* l = startPlay();
    ASSERT_TRUE(catchOnTheWayOut(l, {7}));
    EXPECT_EQ(l->score, 0);
    // Pulled in along with the tip, tick by tick; the shadow comes along.
    int ticks = 0;
    while (l->tongue_on && ticks < 40) {
        l->shed1(0);
        ++ticks;
        if (l->insects[7]->tag() != Level::kInsectCaught) break;
        EXPECT_EQ(l->insects[7]->position(), l->tongueTip());
        EXPECT_EQ(l->shadows[7]->position(), l->insects[7]->position() + eng::Vec2(0, -30));
        step();
    }
    EXPECT_FALSE(l->tongue_on);
    const eng::Vec2 eatenAt = l->insects[7]->position();
    EXPECT_LT(eatenAt.y, 320);  // back at the mouth
    EXPECT_EQ(l->score, 1);
    EXPECT_EQ(l->score_label->string(), "0001");
    EXPECT_EQ(countEffect("eda2"), 1);
    eng::Label* popup = findLabel(l, "+1");
    ASSERT_NE(popup, nullptr);
    EXPECT_NEAR(popup->x(), eatenAt.x, 0.5f);
    EXPECT_NEAR(popup->y(), eatenAt.y, 3);
    EXPECT_EQ(l->insects[7]->tag(), Level::kInsectIdle);
    EXPECT_FALSE(l->insects[7]->isVisible());
    EXPECT_EQ(l->insects[7]->numberOfRunningActions(), 0u);
    l->shed1(0);
    EXPECT_FALSE(l->shadows[7]->isVisible());
}

TEST_F(ScenarioHamel, NothingIsCaughtOnTheWayBack) {
    Level* l = startPlay();
    l->insect_wait = kNoMoreInsects;
    tap(640, 700);
    ASSERT_TRUE(stepUntil([&] { return l->tongue_back; }, 120));
    // An insect kept right at the tip for the whole way back stays free.
    fly(l, 50, l->tongueTip());
    for (int frames = 0; l->tongue_on && frames < 40; ++frames) {
        l->insects[50]->setPosition(l->tongueTip());
        step();
    }
    EXPECT_FALSE(l->tongue_on);
    EXPECT_EQ(l->insects[50]->tag(), Level::kInsectFlying);
    EXPECT_EQ(l->score, 0);
    EXPECT_EQ(countEffect("eda2"), 0);
}

TEST_F(ScenarioHamel, AnInsectWhoseTurnEndsOnTheTongueFliesOffAndIsStillEaten) {
    Level* l = startPlay();
    ASSERT_TRUE(catchOnTheWayOut(l, {65}, 0.1f));  // its turn ends soon after it is caught
    ASSERT_TRUE(stepUntil([&] { return l->insects[65]->tag() == Level::kInsectFlying; }, 12));
    // Now it flies on by itself and leaves the tip behind.
    ASSERT_TRUE(stepUntil([&] { return !l->tongue_on; }, 30));
    const eng::Vec2 at = l->insects[65]->position();
    EXPECT_GT(distance(at, l->tongueTip()), 20);
    EXPECT_EQ(l->score, 1);
    EXPECT_EQ(countEffect("eda2"), 1);
    EXPECT_FALSE(l->insects[65]->isVisible());
    eng::Label* popup = findLabel(l, "+1");
    ASSERT_NE(popup, nullptr);
    EXPECT_NEAR(popup->x(), at.x, 0.5f);
}

TEST_F(ScenarioHamel, OfSeveralInsectsCaughtAtOnceOnlyTheLastIsEatenTheOthersFlyOn) {
    Level* l = startPlay();
    ASSERT_TRUE(catchOnTheWayOut(l, {5, 40, 70}, 0.2f));
    for (int i : {5, 40, 70}) EXPECT_EQ(l->insects[i]->tag(), Level::kInsectCaught) << i;
    EXPECT_EQ(l->tongue->numberOfRunningActions(), 1u);  // one way back, the last one's

    ASSERT_TRUE(stepUntil([&] { return !l->tongue_on; }, 30));
    EXPECT_EQ(l->score, 1);
    EXPECT_EQ(countEffect("eda2"), 1);
    EXPECT_EQ(l->insects[70]->tag(), Level::kInsectIdle);
    EXPECT_FALSE(l->insects[70]->isVisible());
    for (int i : {5, 40}) {
        EXPECT_NE(l->insects[i]->tag(), Level::kInsectCaught) << i;
        EXPECT_NE(l->insects[i]->tag(), Level::kInsectIdle) << i;
        EXPECT_TRUE(l->insects[i]->isVisible()) << i;
    }
    stepSeconds(2);
    EXPECT_EQ(l->score, 1);
}

// ---- insects ----

TEST_F(ScenarioHamel, TheFirstInsectComesOnTheFirstTickThenOneEveryThirty) {
    Level* l = byHand();
    std::vector<int> placedOn;
    for (int tick = 1; tick <= 200; ++tick) {
        std::vector<eng::Vec2> before;
        for (const eng::Sprite* s : l->insects) before.push_back(s->position());
        l->shed1(0);
        for (int i = 0; i < Level::kInsects; ++i) {
            const eng::Sprite* s = l->insects[i];
            if (s->position() == before[i] || s->y() != 868) continue;
            placedOn.push_back(tick);
            // Just above the top edge, heading down, its first turn already begun.
            EXPECT_GE(s->x(), 100);
            EXPECT_LE(s->x(), 1280);
            EXPECT_EQ(s->x(), std::floor(s->x()));
            EXPECT_TRUE(s->isVisible());
            EXPECT_FLOAT_EQ(s->rotation(), 90);
            EXPECT_EQ(s->tag(), Level::kInsectFlying);
            EXPECT_GE(s->numberOfRunningActions(), 1u);
        }
    }
    EXPECT_EQ(placedOn, (std::vector<int>{1, 31, 61, 91, 121, 151, 181}));
}

TEST_F(ScenarioHamel, PlacingSkipsOnlyInsectsWaitingForTheirTurn) {
    Level* l = byHand();
    // Every insect but one waits for its turn: that one is taken, even though it is on the tongue.
    for (eng::Sprite* s : l->insects) s->setTag(Level::kInsectTurnDue);
    l->insects[17]->setTag(Level::kInsectCaught);
    l->add_muha();
    EXPECT_EQ(l->insects[17]->tag(), Level::kInsectTurnDue);
    EXPECT_FLOAT_EQ(l->insects[17]->y(), 868);
    EXPECT_TRUE(l->insects[17]->isVisible());
    // With none left to take nothing is placed, and the game goes on.
    const eng::Vec2 at = l->insects[3]->position();
    l->add_muha();
    EXPECT_EQ(l->insects[3]->position(), at);
    l->shed1(0);
    EXPECT_TRUE(insectsWithTag(l, Level::kInsectTurnDue).empty());
}

TEST_F(ScenarioHamel, InsectsFlyAlongTheirHeadingAndSinkWithTheMeadow) {
    Level* l = byHand();
    l->insect_wait = kNoMoreInsects;
    struct Case {
        float rotation;
        eng::Vec2 move;  // per tick
    } cases[] = {{0, {5, -4}}, {90, {0, -9}}, {-90, {0, 1}}, {180, {-5, -4}}, {45, {3.536f, -7.535f}}};
    for (const Case& c : cases) {
        fly(l, 12, {500, 400}, c.rotation);
        l->shed1(0);
        EXPECT_NEAR(l->insects[12]->x(), 500 + c.move.x, 0.01f) << c.rotation;
        EXPECT_NEAR(l->insects[12]->y(), 400 + c.move.y, 0.01f) << c.rotation;
    }
}

TEST_F(ScenarioHamel, ATurnIsRandomFarFromTheChameleonAndFromThePositionNearIt) {
    struct Case {
        eng::Vec2 at;
        float turn;  // NAN: a whole number of degrees drawn from -180...180
    } cases[] = {
        {{740, 100}, 180},        // right of the point (640, 100): atan2 0
        {{640, 300}, 270.0456f},  // above it: 90 degrees by the rounded factor, plus 180
        {{440, 100}, 360.0913f},  // left of it
        {{640, 500}, NAN},        // 400 away
        {{941, 100}, NAN},        // just over 300 away
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.at.x << ", " << c.at.y);
        SetUp();
        Level* l = byHand();
        l->insect_wait = kNoMoreInsects;
        eng::Sprite* s = l->insects[33];
        s->setTag(Level::kInsectTurnDue);
        s->setPosition(c.at);
        s->setRotation(0);
        s->setVisible(true);
        l->shed1(0);
        EXPECT_EQ(s->tag(), Level::kInsectFlying);
        EXPECT_EQ(s->position(), c.at);  // choosing a turn is that tick's whole move
        step(61);                        // the turn lasts a second, then another one is due
        EXPECT_EQ(s->tag(), Level::kInsectTurnDue);
        if (std::isnan(c.turn)) {
            EXPECT_EQ(s->rotation(), std::round(s->rotation()));
            EXPECT_LE(std::fabs(s->rotation()), 180);
        } else {
            EXPECT_NEAR(s->rotation(), c.turn, 0.01f);
        }
    }
}

TEST_F(ScenarioHamel, InsectsLeavingThePlayAreaAreRetired) {
    struct Case {
        eng::Vec2 at;
        bool retired;
    } cases[] = {
        {{-201, 400}, true}, {{-200, 400}, false}, {{1481, 400}, true}, {{1480, 400}, false},
        {{640, -201}, true}, {{640, -200}, false}, {{640, 1269}, true}, {{640, 1268}, false},
    };
    for (const Case& c : cases) {
        for (int i : {4, 48, 88}) {  // a fly and a beetle of each kind
            SCOPED_TRACE(::testing::Message() << c.at.x << ", " << c.at.y << " insect " << i);
            SetUp();
            Level* l = byHand();
            l->insect_wait = kNoMoreInsects;
            fly(l, i, c.at, 90, 1);
            l->shed1(0);
            EXPECT_EQ(l->insects[i]->tag(), c.retired ? Level::kInsectIdle : Level::kInsectFlying);
            EXPECT_EQ(l->insects[i]->isVisible(), !c.retired);
            EXPECT_EQ(l->insects[i]->numberOfRunningActions(), c.retired ? 0u : 1u);
            if (i < 30) {
                EXPECT_EQ(l->shadows[i]->isVisible(), !c.retired);
            }
            // Still inside, it moved on (down) and is retired on a later tick when out of bounds.
            if (!c.retired && c.at.y < 0) {
                l->shed1(0);
                EXPECT_EQ(l->insects[i]->tag(), Level::kInsectIdle);
            }
        }
    }
}

TEST_F(ScenarioHamel, ShadowsFollowTheirFlies) {
    Level* l = startPlay();
    stepSeconds(6);
    ASSERT_GE(insectsWithTag(l, Level::kInsectFlying).size(), 3u);
    l->shed1(0);
    int seen = 0;
    for (int k = 0; k < Level::kFlies; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(l->shadows[k]->position(), l->insects[k]->position() + eng::Vec2(0, -30));
        EXPECT_EQ(l->shadows[k]->rotation(), l->insects[k]->rotation());
        EXPECT_EQ(l->shadows[k]->isVisible(), l->insects[k]->isVisible());
        seen += l->shadows[k]->isVisible();
    }
    EXPECT_GE(seen, 1);
}

// ---- the meadow ----

TEST_F(ScenarioHamel, TheMeadowScrollsDownAndWrapsAsTwoTiles) {
    Level* l = byHand();
    l->insect_wait = kNoMoreInsects;
    struct Moment {
        int tick;
        float first, second;
    } moments[] = {{1, 380, 1660}, {256, -640, 640}, {257, 1916, 636}, {576, 640, -640}, {577, 636, 1916}};
    int tick = 0;
    for (const Moment& m : moments) {
        while (tick < m.tick) {
            l->shed1(0);
            ++tick;
            // The two 1280-tall tiles always cover the screen between them.
            float ys[2] = {l->backgrounds[0]->y(), l->backgrounds[1]->y()};
            std::sort(ys, ys + 2);
            ASSERT_FLOAT_EQ(ys[1] - ys[0], 1280) << tick;
            ASSERT_LE(ys[0] - 640, 0) << tick;
            ASSERT_GE(ys[1] + 640, 768) << tick;
        }
        EXPECT_FLOAT_EQ(l->backgrounds[0]->y(), m.first) << m.tick;
        EXPECT_FLOAT_EQ(l->backgrounds[1]->y(), m.second) << m.tick;
        EXPECT_FLOAT_EQ(l->backgrounds[0]->x(), 640);
    }
}

// ---- pause ----

TEST_F(ScenarioHamel, EveryPauseStopsTheChameleon) {
    struct Case {
        const char* how;
        std::function<void()> pause;
    } cases[] = {
        {"pause button", [this] { tap(kPauseButton.x, kPauseButton.y); }},
        {"back key", [this] { back(); }},
        {"background",
         [this] {
             background();
             foreground();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        SetUp();
        Level* l = startPlay();
        stepSeconds(0.2f);
        c.pause();
        ASSERT_TRUE(l->menu->isVisible());
        EXPECT_TRUE(l->isPaused());
        eng::Node* listed[] = {l->body_group, l->body,     l->eyes[0], l->eyes[1],
                               l->arm_front,  l->arm_back, l->tongue,  l->head_group};
        for (eng::Node* n : listed) EXPECT_TRUE(n->isPaused());
        EXPECT_FALSE(l->eyes_closed[0]->isPaused());  // the blink goes on
        const float head = l->head_group->rotation(), arm = l->arm_front->rotation();
        const float bg = l->backgrounds[0]->y();
        step(10);
        EXPECT_EQ(l->head_group->rotation(), head);
        EXPECT_EQ(l->arm_front->rotation(), arm);
        EXPECT_FLOAT_EQ(l->backgrounds[0]->y(), bg);
        back();  // closes the menu and resumes
        EXPECT_FALSE(l->isPaused());
        for (eng::Node* n : listed) EXPECT_FALSE(n->isPaused());
        step(3);
        EXPECT_NE(l->head_group->rotation(), head);
        EXPECT_LT(l->backgrounds[0]->y(), bg);
    }
}

// ---- the end ----

TEST_F(ScenarioHamel, OneClockTurnEndsTheGameWithBugsWalkingOnThePanel) {
    eng::settings().setInt(kKey, 0);
    Level* l = startPlay();
    int frames = 2;  // since play started
    // A point on the way: an insect put in the tongue's way.
    tap(640, 700);
    for (++frames; !(l->tongue_on && !l->tongue_back) && frames < 200; ++frames) step();
    step(6);
    frames += 6;
    fly(l, 20, l->tongueTip());

    // 720 clock steps of 1/36 s: 20 s (1200 frames) from the start of play, and the step that ends it.
    while (!l->is_finished && frames < 60 * 30) {
        step();
        ++frames;
    }
    ASSERT_TRUE(l->is_finished);
    EXPECT_NEAR(frames, 1201, 2);
    EXPECT_TRUE(l->is_ending);
    EXPECT_EQ(l->score, 1);
    EXPECT_EQ(countEffect("eda2"), 1);
    EXPECT_EQ(eng::settings().getInt(kKey, -1), 1);
    eng::Node* listed[] = {l->body_group, l->body,     l->eyes[0], l->eyes[1],
                           l->arm_front,  l->arm_back, l->tongue,  l->head_group};
    for (eng::Node* n : listed) EXPECT_TRUE(n->isPaused());

    // Play is over: the meadow and the insects stand still, wings keep beating, taps aim nothing.
    std::vector<eng::Vec2> at;
    for (const eng::Sprite* s : l->insects) at.push_back(s->position());
    const float bg = l->backgrounds[0]->y();
    const int wait = l->insect_wait;
    tap(900, 500);
    stepSeconds(0.5f);
    EXPECT_FALSE(l->shot_wanted);
    EXPECT_EQ(l->insect_wait, wait);
    EXPECT_FLOAT_EQ(l->backgrounds[0]->y(), bg);
    for (int i = 0; i < Level::kInsects; ++i) EXPECT_EQ(l->insects[i]->position(), at[i]) << i;

    // The panel: the end picture, then a first-kind beetle, a second-kind beetle and a fly at 0.7.
    eng::Sprite* frame = l->panel->frame_pic;
    EXPECT_EQ(l->panel->localZOrder(), 1000);
    ASSERT_NE(findByPicture(frame, "HamelLevel/all_wins.png"), nullptr);
    const std::vector<eng::Node*>& kids = frame->children();
    ASSERT_EQ(kids.size(), 4u);
    auto* beetle1 = static_cast<eng::Sprite*>(kids[1]);
    auto* beetle2 = static_cast<eng::Sprite*>(kids[2]);
    auto* flyer = static_cast<eng::Sprite*>(kids[3]);
    EXPECT_EQ(static_cast<eng::Sprite*>(beetle1->children()[2])->picturePath(), "HamelLevel/juk2.png");
    EXPECT_EQ(static_cast<eng::Sprite*>(beetle2->children()[2])->picturePath(), "HamelLevel/juk3.png");
    EXPECT_EQ(flyer->picturePath(), "HamelLevel/muha1.png");
    for (eng::Sprite* w : {beetle1, beetle2, flyer}) {
        EXPECT_FLOAT_EQ(w->scale(), 0.7f);
        EXPECT_EQ(w->children()[0]->numberOfRunningActions(), 1u);  // legs or wings at work
    }
}

TEST_F(ScenarioHamel, PanelBugsWalkTheTriangleOneCornerApart) {
    Level* l = startPlay();
    l->is_ending = true;
    l->lev_success();
    const std::vector<eng::Node*>& kids = l->panel->frame_pic->children();
    ASSERT_EQ(kids.size(), 4u);
    // Corners: A (300, 360), B (230, 460), C (160, 360); each walker heads for the next corner
    // (B, C, A, B, ...) in 1 s, turns there in 0.5 s, and so on.
    const eng::Vec2 corners[3] = {{300, 360}, {230, 460}, {160, 360}};
    const float headings[3] = {-135, -225, 0};  // the heading of the leg from each corner
    const int startCorner[3] = {1, 0, 2};       // first-kind beetle, second-kind beetle, fly
    for (int w = 0; w < 3; ++w) {
        EXPECT_EQ(kids[w + 1]->position(), corners[startCorner[w]]) << w;
        EXPECT_FLOAT_EQ(kids[w + 1]->rotation(), headings[startCorner[w]]) << w;
    }
    auto sameHeading = [](float a, float b) {
        const float d = std::fabs(std::fmod(a - b, 360.0f));
        return std::min(d, 360 - d) < 0.1f;
    };
    float now = 0;
    for (int leg = 0; leg < 4; ++leg) {
        // Halfway along the leg, then standing on its end corner while turning.
        const float midLeg = 1.5f * leg + 0.5f, turning = 1.5f * leg + 1.25f;
        stepSeconds(midLeg - now);
        now = midLeg;
        for (int w = 0; w < 3; ++w) {
            const int from = (startCorner[w] + leg) % 3, to = (from + 1) % 3;
            SCOPED_TRACE(::testing::Message() << "leg " << leg << " walker " << w);
            const eng::Vec2 mid = (corners[from] + corners[to]) * 0.5f;
            EXPECT_NEAR(kids[w + 1]->x(), mid.x, 0.05f);
            EXPECT_NEAR(kids[w + 1]->y(), mid.y, 0.05f);
            EXPECT_TRUE(sameHeading(kids[w + 1]->rotation(), headings[from])) << kids[w + 1]->rotation();
        }
        stepSeconds(turning - now);
        now = turning;
        for (int w = 0; w < 3; ++w) {
            const int to = (startCorner[w] + leg + 1) % 3;
            EXPECT_NEAR(kids[w + 1]->x(), corners[to].x, 0.05f) << leg << " " << w;
            EXPECT_NEAR(kids[w + 1]->y(), corners[to].y, 0.05f) << leg << " " << w;
        }
    }
}

// ---- the game binary ----

class BinaryHamelScript : public binary_test::BinaryFixture {};

TEST_F(BinaryHamelScript, ScriptCatchesInsectsFromTheStartToThePanel) {
    using namespace binary_test;
    // The taps are laid out for the insects of seed 1.
    const Json d = playLevelScript("hamel_level.txt", 12);
    ASSERT_TRUE(d.is_object());
    EXPECT_EQ(d["scenes"].back(), "hamel_level");
    EXPECT_EQ(readPngSize(dir_ / "hamel_level_mid.png").width, 1280u);

    const Json& tree = d["tree"];
    EXPECT_EQ(spritesWithPicture(tree, "HamelLevel/all_wins.png").size(), 1u);  // the panel is up
    const int score = d["settings"].value(kKey, 0);
    EXPECT_GE(score, 8);  // most of the script's taps catch an insect
    int eaten = 0;
    for (const Json& e : d["audio"]["effects"]) eaten += e["name"] == "eda2";
    EXPECT_EQ(eaten, score);
    char counter[8];
    std::snprintf(counter, sizeof counter, "%04d", score);
    EXPECT_EQ(labelsWithText(tree, counter).size(), 1u);
}

}  // namespace
