// Pinball, played headless: the table's layout and bodies, the balls waiting in the lane, the
// launch and its timer, the flippers (which half, when, the swing and its limits), bumper kicks and
// their points, flashing triangles, spinners and blinking eyes, the pause menu holding the launch,
// the end 2 s after the last ball is lost with the balls chasing on the panel, a minute of play in
// which no ball leaves the table or sinks into a flipper or the post, and the whole level run by
// the game binary from its script.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/physics.h"
#include "engine/random.h"
#include "engine/settings.h"
#include "frame/Levele_class.h"
#include "frame/Menu1.h"
#include "levels/Pinball_level.h"
#include "tests/game/binary_support.h"
#include "tests/game/test_support.h"

namespace {

using Level = Pinball_level;
const char* const kKey = "PINBALL_LEVEL_score";
const eng::Vec2 kBesideMenu{200, 150};  // on no button of the pause menu
const eng::Vec2 kLaunchTouch{640, 300};
constexpr float kBallRadius = 42;
const eng::Vec2 kStack[Level::kBalls] = {{51, 251}, {51, 151}, {51, 51}};
const eng::Vec2 kFlipperRest[Level::kSides] = {{527, 52}, {861, 52}};
constexpr float kSide[Level::kSides] = {1, -1};  // mirrors the left flipper's angles for the right

// Distance from p to the node's picture rectangle, wherever the node stands and however it is
// turned; negative inside it.
float gapToPicture(const eng::Node* part, eng::Vec2 p) {
    const eng::Vec2 q = part->convertToNodeSpace(p);
    const eng::Size s = part->contentSize();
    const bool inside = q.x > 0 && q.x < s.width && q.y > 0 && q.y < s.height;
    if (inside) return -std::min({q.x, s.width - q.x, q.y, s.height - q.y});
    return std::hypot(q.x - std::clamp(q.x, 0.0f, s.width), q.y - std::clamp(q.y, 0.0f, s.height));
}

class ScenarioPinball : public ScenarioFixture {
  protected:
    Level* enter() {
        Level* l = static_cast<Level*>(pushLevel(7));
        step();
        return l;
    }
    // Entered, then the first touch went down (and is still down).
    Level* launch() {
        Level* l = enter();
        down(kLaunchTouch.x, kLaunchTouch.y);
        return l;
    }
    // Launched, the touch lifted, and every launch-timer tick done: the post is back.
    Level* playing() {
        Level* l = launch();
        step();
        up(kLaunchTouch.x, kLaunchTouch.y);
        stepSeconds(3.1f);
        return l;
    }
    // Takes ball b out of the game's hands: placed at p with velocity v, in the world.
    static void throwBall(Level* l, int b, eng::Vec2 p, eng::Vec2 v) {
        eng::PhysicsBody* body = l->balls[b]->physicsBody();
        l->balls[b]->setPosition(p);
        body->setEnabled(true);
        body->setVelocity(v);
        body->setAngularVelocity(0);
    }
    static void park(Level* l, int b, eng::Vec2 p) {
        l->balls[b]->physicsBody()->setEnabled(false);
        l->balls[b]->setPosition(p);
    }
    static bool enabled(const Level* l, int b) { return l->balls[b]->physicsBody()->isEnabled(); }
};

// ---- the table ----

TEST_F(ScenarioPinball, TablePartsStandWhereTheTableSaysInDrawingOrder) {
    // Read before the first frame, whose step sets the spinners turning.
    Level* l = static_cast<Level*>(pushLevel(7));
    struct Placed {
        const eng::Node* node;
        std::string picture;  // empty: a body without a picture
        eng::Vec2 position;
        float rotation;
        bool body;
    };
    std::vector<Placed> table = {
        {l->background, "Pinball_level/back1.png", {640, 384}, 0, false},
        {l->post, "Pinball_level/palka_left.png", {102, 0}, 0, true},
        {l->walls[0], "", {0, 384}, 0, true},
        {l->walls[1], "", {1279, 384}, 0, true},
        {l->walls[2], "", {640, 767}, 0, true},
        {l->deflector, "Pinball_level/palka_left.png", {45, 710}, 45, true},
        {l->guides[0], "Pinball_level/add1.png", {297, 100}, 0, true},
        {l->guides[1], "Pinball_level/add2.png", {1091, 100}, 0, true},
        {l->flippers[0], "Pinball_level/bita_left.png", {527, 52}, 10, true},
        {l->flippers[1], "Pinball_level/bita_right.png", {861, 52}, -10, true},
        {l->bumpers[0], "Pinball_level/krug1.png", {674, 650}, 0, true},
        {l->bumpers[1], "Pinball_level/krug2.png", {274, 350}, 0, true},
        {l->bumpers[2], "Pinball_level/krug3.png", {1074, 350}, 0, true},
        {l->spinners[0], "Pinball_level/krutilka1.png", {494, 550}, 0, true},
        {l->spinners[1], "Pinball_level/krutilka2.png", {894, 450}, 0, true},
    };
    const char* const triangles[] = {"Pinball_level/treug_green.png", "Pinball_level/treug_red.png",
                                     "Pinball_level/treug_blue.png", "Pinball_level/treug_green.png",
                                     "Pinball_level/treug_red.png"};
    for (int i = 0; i < 5; ++i) {
        const float d = 45.0f * i;
        table.push_back({l->triangles[2 * i], triangles[i], {1000 + d, 680 - d}, -45, false});
        table.push_back({l->triangles[2 * i + 1], triangles[i], {350 - d, 680 - d}, 45, false});
    }
    table.push_back({l->spinners[2], "Pinball_level/krutilka1.png", {1180, 650}, 0, true});
    for (int b = 0; b < Level::kBalls; ++b)
        table.push_back(
            {l->balls[b], "Pinball_level/shar" + std::to_string(b + 1) + ".png", kStack[b], 0, true});

    const std::vector<eng::Node*>& order = l->children();
    ASSERT_GT(order.size(), table.size());
    for (size_t k = 0; k < table.size(); ++k) {
        SCOPED_TRACE(k);
        const Placed& p = table[k];
        EXPECT_EQ(order[k], p.node) << "drawing order";
        EXPECT_EQ(p.node->position(), p.position);
        EXPECT_EQ(p.node->rotation(), p.rotation);
        EXPECT_EQ(p.node->localZOrder(), 0);
        EXPECT_EQ(p.node->physicsBody() != nullptr, p.body);
        const auto* sprite = dynamic_cast<const eng::Sprite*>(p.node);
        EXPECT_EQ(sprite ? sprite->picturePath() : std::string(), p.picture);
    }
    // The frame's own nodes come after the table.
    EXPECT_EQ(order[table.size()], l->score_label);
    EXPECT_EQ(l->post->anchorPoint(), eng::Vec2(0.5f, 0));
    EXPECT_EQ(l->flippers[0]->anchorPoint(), eng::Vec2(0.26f, 0.5f));
    EXPECT_EQ(l->flippers[1]->anchorPoint(), eng::Vec2(0.73f, 0.5f));
    EXPECT_FALSE(l->deflector->isVisible());
    EXPECT_EQ(l->deflector->color(), eng::Color3B::green());
    EXPECT_EQ(l->bumpers[0]->name(), "krug1");
    EXPECT_EQ(l->bumpers[1]->name(), "krug2");
    EXPECT_EQ(l->bumpers[2]->name(), "krug3");
    for (int side = 0; side < Level::kSides; ++side) EXPECT_EQ(l->flipper_rest[side], kFlipperRest[side]);

    eng::PhysicsWorld* world = runningScene()->physicsWorld();
    ASSERT_NE(world, nullptr);
    EXPECT_EQ(world->speed(), 2);
    EXPECT_EQ(world->gravity(), eng::Vec2(0, -98));
}

TEST_F(ScenarioPinball, BodiesCarryTheTablesKindsMassesAndMasks) {
    Level* l = enter();
    struct Body {
        const char* what;
        const eng::Node* node;
        bool dynamic;
        bool gravity;
        float mass;  // 0: from the material
        uint32_t contactTest;
        bool enabled;
    } bodies[] = {
        {"post", l->post, false, true, 0, 0, true},
        {"left wall", l->walls[0], false, true, 0, 1, true},
        {"right wall", l->walls[1], false, true, 0, 1, true},
        {"top wall", l->walls[2], false, true, 0, 0, true},
        {"deflector", l->deflector, false, true, 0, 0, true},
        {"left guide", l->guides[0], false, true, 0, 0, true},
        {"left flipper", l->flippers[0], true, false, 10000000, 0, true},
        {"right flipper", l->flippers[1], true, false, 10000000, 0, true},
        {"bumper", l->bumpers[2], false, true, 0, 1, true},
        {"spinner", l->spinners[2], true, false, 0, 1, true},
        {"ball", l->balls[0], true, true, 1000, 1, false},
    };
    for (const Body& b : bodies) {
        SCOPED_TRACE(b.what);
        const eng::PhysicsBody* body = b.node->physicsBody();
        ASSERT_NE(body, nullptr);
        EXPECT_EQ(body->isDynamic(), b.dynamic);
        if (b.dynamic) EXPECT_EQ(body->isGravityEnabled(), b.gravity);
        if (b.mass > 0) EXPECT_EQ(body->mass(), b.mass);
        EXPECT_EQ(body->contactTestBitmask(), b.contactTest);
        EXPECT_EQ(body->categoryBitmask(), 0xffffffffu);
        EXPECT_EQ(body->collisionBitmask(), 0xffffffffu);
        EXPECT_EQ(body->isEnabled(), b.enabled);
    }
}

// The bodies lie over their pictures, whatever the anchor: a ball dropped over a flipper's free
// end bounces off it, and the lowered post lets nothing hit it that does not hit its picture.
TEST_F(ScenarioPinball, BodiesCoverTheirPictures) {
    struct Drop {
        const char* what;
        eng::Vec2 from;
        float lowest;  // the ball bounces back before its centre gets this low
    } drops[] = {
        {"left flipper's tip", {668, 250}, 60},
        {"right flipper's tip", {720, 250}, 60},
        {"left flipper's back", {500, 250}, 100},
        {"lowered post's top", {102, 620}, 500 + kBallRadius - 3},
    };
    for (const Drop& d : drops) {
        SCOPED_TRACE(d.what);
        SetUp();
        Level* l = enter();
        l->post->setPositionY(-200);
        step();
        throwBall(l, 0, d.from, {0, -100});
        float lowest = d.from.y;
        for (int f = 0; f < 60; ++f) {
            step();
            lowest = std::min(lowest, l->balls[0]->y());
        }
        EXPECT_GT(lowest, d.lowest);
        EXPECT_LT(lowest, d.lowest + 60) << "it came down onto the part";
    }
}

// ---- waiting and the launch ----

TEST_F(ScenarioPinball, BallsWaitInTheLaneWhileTheSpinnersTurn) {
    Level* l = enter();
    const float spun = l->spinners[0]->rotation();
    stepSeconds(20);
    for (int b = 0; b < Level::kBalls; ++b) {
        SCOPED_TRACE(b);
        EXPECT_EQ(l->balls[b]->position(), kStack[b]);
        EXPECT_FALSE(enabled(l, b));
    }
    EXPECT_FALSE(l->pin_started);
    EXPECT_EQ(l->launch_count, 0);
    EXPECT_EQ(l->post->y(), 0);
    EXPECT_NE(l->spinners[0]->rotation(), spun);
    EXPECT_FALSE(l->is_ending);
    EXPECT_EQ(countEffect("chik1"), 0);
}

// Whatever kind of touch reaches the level first launches ball 0, drawing its spin and then its
// velocity's x and y from the shared generator.
TEST_F(ScenarioPinball, AnyFirstTouchLaunchesTheTopBall) {
    const uint32_t phases[] = {kTouchBegan, kTouchMoved, kTouchEnded};
    for (uint32_t phase : phases) {
        SCOPED_TRACE(phase);
        SetUp();
        Level* l = enter();
        eng::Random expected;
        expected.seed(1);
        const float spin = expected.realIn(-10, 10);
        const int vx = expected.intIn(-10, 10);
        const int vy = expected.intIn(800, 1500);
        if (phase == kTouchBegan)
            down(kLaunchTouch.x, kLaunchTouch.y);
        else
            l->onSceneTouchEvent({phase, kLaunchTouch.x, kLaunchTouch.y});
        EXPECT_TRUE(l->pin_started);
        EXPECT_EQ(l->launch_count, 1);
        EXPECT_EQ(l->post->y(), -200);
        EXPECT_TRUE(enabled(l, 0));
        EXPECT_FALSE(enabled(l, 1));
        EXPECT_FALSE(enabled(l, 2));
        EXPECT_EQ(l->balls[0]->physicsBody()->angularVelocity(), spin);
        EXPECT_EQ(l->balls[0]->physicsBody()->velocity(), eng::Vec2(float(vx), float(vy)));
        EXPECT_TRUE(l->isScheduled("shar_start"));
        EXPECT_EQ(countEffect("chik1"), 0) << "the launching touch flips nothing";
    }
}

TEST_F(ScenarioPinball, BallsFollowAtHalfASecondAndASecondAndThePostIsBackAtThree) {
    Level* l = launch();
    struct Moment {
        int frame;  // since the first touch
        int launched;
        int launchCount;
        float postY;
    } moments[] = {
        {29, 1, 1, -200}, {30, 2, 2, -200},  {59, 2, 2, -200}, {60, 3, 3, -200},
        {90, 3, 4, -200}, {179, 3, 6, -200}, {180, 3, 7, 0},   {600, 3, 7, 0},
    };
    int frame = 0;
    for (const Moment& m : moments) {
        step(m.frame - frame);
        frame = m.frame;
        SCOPED_TRACE(frame);
        for (int b = 0; b < Level::kBalls; ++b) EXPECT_EQ(enabled(l, b), b < m.launched) << b;
        EXPECT_EQ(l->launch_count, m.launchCount);
        EXPECT_EQ(l->post->y(), m.postY);
    }
    EXPECT_FALSE(l->isScheduled("shar_start"));
    // Each ball went up the lane fast, nearly straight.
    for (int b = 0; b < Level::kBalls; ++b) EXPECT_NE(l->balls[b]->position(), kStack[b]);
}

TEST_F(ScenarioPinball, LaterBallsAreLaunchedUpTheLane) {
    Level* l = launch();
    step(30);
    const eng::Vec2 v = l->balls[1]->physicsBody()->velocity();
    EXPECT_LE(std::fabs(v.x), 10.5f);
    EXPECT_GT(v.y, 790);  // 800-1500, less one frame of gravity
    EXPECT_LE(v.y, 1500);
    EXPECT_GT(l->balls[1]->y(), kStack[1].y);
    EXPECT_NEAR(l->balls[1]->x(), kStack[1].x, 1);
}

// The post comes back up at 3 s wherever the balls are; one that it comes up into is pushed out
// to one side rather than caught inside it.
TEST_F(ScenarioPinball, ThePostComingBackUpPushesABallOutOfItsWay) {
    for (float x : {70.0f, 102.0f, 134.0f}) {
        SCOPED_TRACE(x);
        SetUp();
        Level* l = launch();
        step(178);
        throwBall(l, 2, {x, 560}, {0, 0});
        step(2);
        ASSERT_EQ(l->post->y(), 0) << "the post is back";
        EXPECT_LT(gapToPicture(l->post, l->balls[2]->position()), kBallRadius) << "it came up into the ball";
        step(20);
        EXPECT_GT(gapToPicture(l->post, l->balls[2]->position()), kBallRadius - 3);
        const eng::Vec2 p = l->balls[2]->position();
        step(30);
        EXPECT_GT(l->balls[2]->position().distance(p), 5) << "and goes on moving";
    }
}

// ---- flippers ----

TEST_F(ScenarioPinball, TapsInTheFirstHalfSecondMoveNoFlipper) {
    Level* l = launch();
    step();
    up(kLaunchTouch.x, kLaunchTouch.y);
    for (float x : {300.0f, 1000.0f}) {
        step(10);
        tap(x, 200);
    }
    step(5);
    EXPECT_LT(l->launch_count, 2);
    for (int side = 0; side < Level::kSides; ++side) {
        EXPECT_EQ(l->flippers[side]->rotation(), 10 * kSide[side]);
        EXPECT_EQ(l->flippers[side]->physicsBody()->angularVelocity(), 0);
    }
    EXPECT_EQ(countEffect("chik1"), 0);
}

struct SideRow {
    const char* name;
    float x;
    int side;
};

class ScenarioPinballFlipSide : public ScenarioPinball, public ::testing::WithParamInterface<SideRow> {};

TEST_P(ScenarioPinballFlipSide, TheTappedHalfFlipsItsFlipper) {
    const SideRow row = GetParam();
    Level* l = launch();
    step();
    up(kLaunchTouch.x, kLaunchTouch.y);
    step(30);  // the second ball is out
    down(row.x, 150);
    const int other = 1 - row.side;
    EXPECT_EQ(l->flippers[row.side]->physicsBody()->angularVelocity(), 10 * kSide[row.side]);
    EXPECT_EQ(l->flippers[other]->physicsBody()->angularVelocity(), 0);
    EXPECT_EQ(countEffect("chik1"), 1);
    step(2);
    EXPECT_LT(kSide[row.side] * l->flippers[row.side]->rotation(), 0) << "swung up past level";
    EXPECT_EQ(l->flippers[other]->rotation(), 10 * kSide[other]);
    // Moving and lifting the finger flip nothing more.
    move(row.x + 300, 150);
    up(row.x + 300, 150);
    EXPECT_EQ(countEffect("chik1"), 1);
    EXPECT_EQ(l->flippers[other]->physicsBody()->angularVelocity(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Halves, ScenarioPinballFlipSide,
    ::testing::Values(SideRow{"LeftEdge", 0, Level::kLeft}, SideRow{"X689", 689, Level::kLeft},
                      SideRow{"X689point9", 689.9f, Level::kLeft}, SideRow{"X690", 690, Level::kRight},
                      SideRow{"RightEdge", 1279, Level::kRight},
                      // Far off any screen (the runtime passes what it gets).
                      SideRow{"FarLeft", -3e9f, Level::kLeft}, SideRow{"FarRight", 3e9f, Level::kRight}),
    [](const ::testing::TestParamInfo<SideRow>& p) { return p.param.name; });

TEST_F(ScenarioPinball, AFlippedFlipperSwingsUpAndFallsBackToRestInPlace) {
    for (int side = 0; side < Level::kSides; ++side) {
        SCOPED_TRACE(side);
        SetUp();
        Level* l = playing();
        eng::Sprite* flipper = l->flippers[side];
        tap(side == Level::kLeft ? 200 : 1100, 150);
        float highest = 10;
        for (int f = 0; f < 60; ++f) {
            highest = std::min(highest, kSide[side] * flipper->rotation());
            EXPECT_EQ(flipper->position(), kFlipperRest[side]);
            step();
        }
        EXPECT_LT(highest, -20);
        EXPECT_EQ(flipper->rotation(), 10 * kSide[side]);
        EXPECT_EQ(flipper->physicsBody()->angularVelocity(), 0);
    }
}

// Lifted past -25 (left) or 25 (right), a flipper is stopped and set to -23 or 23 at the next tick
// (it stays where it was until then), then falls back 4 degrees a tick and stops at its rest angle.
TEST_F(ScenarioPinball, AFlipperLiftedPastItsLimitIsCaughtThenFallsFourATickToRest) {
    const std::vector<float> fall = {-30, -23, -19, -15, -11, -7, -3, 1, 5, 9, 10};
    for (int side = 0; side < Level::kSides; ++side) {
        SCOPED_TRACE(side);
        SetUp();
        Level* l = playing();
        eng::Sprite* flipper = l->flippers[side];
        flipper->setRotation(-30 * kSide[side]);
        std::vector<float> seen;
        for (int f = 0; f < 60; ++f) {
            step();
            const float r = kSide[side] * flipper->rotation();
            if (seen.empty() || seen.back() != r) seen.push_back(r);
        }
        EXPECT_EQ(seen, fall);
        EXPECT_EQ(flipper->physicsBody()->angularVelocity(), 0);
        EXPECT_EQ(flipper->position(), kFlipperRest[side]);
    }
}

// ---- bumpers, triangles, spinners, eyes ----

class ScenarioPinballBumper : public ScenarioPinball, public ::testing::WithParamInterface<int> {};

TEST_P(ScenarioPinballBumper, ABallHittingItIsKickedAwayForFivePointsWithChik2) {
    const int i = GetParam();
    Level* l = enter();
    eng::Sprite* bumper = l->bumpers[i];
    const eng::Vec2 at = bumper->position();
    // Nothing has drawn from the generator yet: the kick draws vx, vy, then the popup's offsets.
    eng::Random expected;
    expected.seed(1);
    expected.intIn(-200, 200);
    expected.intIn(-200, 200);
    const int dx = expected.intIn(-50, 50);
    throwBall(l, 0, {at.x, at.y - 55 - kBallRadius - 30}, {0, 400});
    ASSERT_TRUE(stepUntil([&] { return l->score > 0; }, 60));
    EXPECT_EQ(l->score, 5);
    EXPECT_EQ(l->score_label->string(), "0005");
    EXPECT_EQ(countEffect("chik2"), 1);
    eng::Label* popup = findLabel(l, "+5");
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->x(), at.x + dx);
    step();
    EXPECT_EQ(bumper->color(), eng::Color3B::red());
    EXPECT_GT(bumper->y(), at.y);
    // The ball never got into the bumper and is on its way.
    float nearest = 1e9f;
    for (int f = 0; f < 30; ++f) {
        nearest = std::min(nearest, l->balls[0]->position().distance(bumper->position()));
        step();
    }
    EXPECT_GT(nearest, 55 + kBallRadius - 4);
    EXPECT_EQ(bumper->color(), eng::Color3B::white());
    EXPECT_EQ(bumper->y(), at.y);
    EXPECT_EQ(bumper->x(), at.x);
}

INSTANTIATE_TEST_SUITE_P(Bumpers, ScenarioPinballBumper, ::testing::Values(0, 1, 2),
                         [](const ::testing::TestParamInfo<int>& p) {
                             return "krug" + std::to_string(p.param + 1);
                         });

TEST_F(ScenarioPinball, OtherContactsScoreNothing) {
    struct Throw {
        const char* what;
        eng::Vec2 from, velocity;
        bool second;  // another ball falls onto this one
    } throws[] = {
        {"onto the left guide", {400, 300}, {0, -400}, false},
        {"onto a spinner", {494, 680}, {0, -300}, false},
        {"onto a flipper", {560, 200}, {0, -400}, false},
        {"against the right wall", {1200, 500}, {600, 0}, false},
        {"against another ball", {640, 200}, {0, 0}, true},
    };
    constexpr int kFrames = 15;
    for (const Throw& t : throws) {
        SCOPED_TRACE(t.what);
        SetUp();
        Level* l = enter();
        throwBall(l, 0, t.from, t.velocity);
        if (t.second) throwBall(l, 1, {640, 400}, {0, -600});
        step(kFrames);
        // Something other than gravity has changed the ball's flight.
        const eng::Vec2 ballistic = t.velocity + eng::Vec2(0, -98 * 2.0f * kFrames / 60);
        EXPECT_GT(l->balls[0]->physicsBody()->velocity().distance(ballistic), 20) << "it hit something";
        EXPECT_EQ(l->score, 0);
        EXPECT_EQ(countEffect("chik2"), 0);
    }
}

// A triangle flashes (darkens and comes back) at the tick when the circle of radius 42 round a ball
// touches its bounding box.
TEST_F(ScenarioPinball, ATriangleFlashesWhenABallsReachTouchesItsBox) {
    struct Place {
        const char* what;
        float dx, dy;  // from the box's left edge at its middle height, or from its top-left corner
        bool corner;
        bool flashes;
    } places[] = {
        {"over it", 20, 0, false, true},
        {"41.5 left of it", -41.5f, 0, false, true},
        {"42.5 left of it", -42.5f, 0, false, false},
        {"diagonally 41.9 off its corner", -29.63f, 29.63f, true, true},
        {"diagonally 42.3 off its corner", -29.91f, 29.91f, true, false},
    };
    for (const Place& p : places) {
        SCOPED_TRACE(p.what);
        SetUp();
        Level* l = enter();
        eng::Sprite* triangle = l->triangles[0];
        const eng::Rect box = triangle->boundingBox();
        const eng::Vec2 base =
            p.corner ? eng::Vec2(box.minX(), box.maxY()) : eng::Vec2(box.minX(), box.midY());
        park(l, 0, {base.x + p.dx, base.y + p.dy});
        step(3);  // one tick at least
        EXPECT_EQ(triangle->numberOfRunningActions() > 0, p.flashes);
        if (p.flashes) {
            step(6);
            EXPECT_LT(triangle->color().r, 200) << "darkened";
            park(l, 0, kStack[0]);
            step(30);
            EXPECT_EQ(triangle->color(), eng::Color3B::white());
            EXPECT_EQ(triangle->numberOfRunningActions(), 0u);
        }
        for (int k = 1; k < Level::kTriangles; ++k)
            EXPECT_EQ(l->triangles[k]->numberOfRunningActions(), 0u) << k;
    }
}

TEST_F(ScenarioPinball, SpinnersTurnInPlaceAndBumperPicturesTurnEveryTick) {
    Level* l = enter();
    const float before[Level::kSpinners] = {l->spinners[0]->rotation(), l->spinners[1]->rotation(),
                                            l->spinners[2]->rotation()};
    const float bumpersBefore = l->bumpers[0]->rotation();
    stepSeconds(1);
    // 1 s of frames is 2 s of world time; counter-clockwise rad/s turn the node's rotation down.
    const float spin[Level::kSpinners] = {10, -4, -11};
    const eng::Vec2 places[Level::kSpinners] = {{494, 550}, {894, 450}, {1180, 650}};
    for (int i = 0; i < Level::kSpinners; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(l->spinners[i]->rotation() - before[i], -spin[i] * 2 * 180 / eng::kPi, 2);
        EXPECT_EQ(l->spinners[i]->position(), places[i]);
    }
    const float ticks = (l->bumpers[0]->rotation() - bumpersBefore) / 10;
    EXPECT_NEAR(ticks, 24, 1);
    EXPECT_EQ(l->bumpers[1]->rotation(), -l->bumpers[0]->rotation());
    EXPECT_EQ(l->bumpers[2]->rotation() * 2, -l->bumpers[0]->rotation());
}

// Ball b's eyes shut for 0.7 + b/10 s, then stay open for 2.0 + b/10 s, over and over.
TEST_F(ScenarioPinball, EachBallBlinksAtItsOwnRate) {
    Level* l = enter();
    struct Look {
        float at;
        int ball;
        bool shut;
    };
    std::vector<Look> looks;
    for (int b = 0; b < Level::kBalls; ++b) {
        const float shut = 0.7f + b / 10.0f, open = 2.0f + b / 10.0f;
        for (float at : {0.05f, shut - 0.05f, shut + open + 0.05f}) looks.push_back({at, b, true});
        for (float at : {shut + 0.05f, shut + open - 0.05f}) looks.push_back({at, b, false});
    }
    std::sort(looks.begin(), looks.end(), [](const Look& a, const Look& b) { return a.at < b.at; });
    float now = 1.0f / 60;  // enter() ran one frame
    for (const Look& look : looks) {
        stepSeconds(look.at - now);
        now += std::round((look.at - now) * 60) / 60;
        SCOPED_TRACE(::testing::Message() << "ball " << look.ball << " at " << look.at);
        const std::vector<eng::Node*>& eyes = l->balls[look.ball]->children();
        ASSERT_EQ(eyes.size(), 2u);
        EXPECT_EQ(eyes[0]->isVisible(), !look.shut);
        EXPECT_EQ(eyes[1]->isVisible(), look.shut);
        EXPECT_EQ(eyes[0]->position(), eng::Vec2(42, 50));
        EXPECT_EQ(eyes[1]->position(), eng::Vec2(42, 50));
    }
}

// ---- the pause menu ----

class ScenarioPinballPause : public ScenarioPinball {};

TEST_F(ScenarioPinballPause, TouchesBehindThePauseMenuLaunchNothing) {
    for (PauseWay how : kPauseWays) {
        SCOPED_TRACE(name(how));
        SetUp();
        Level* l = enter();
        pauseBy(how);
        ASSERT_TRUE(l->menu->isVisible());
        tap(kBesideMenu.x, kBesideMenu.y);
        down(kBesideMenu.x, kBesideMenu.y);
        move(kBesideMenu.x + 100, kBesideMenu.y);
        step();
        up(kBesideMenu.x + 100, kBesideMenu.y);
        stepSeconds(2);
        EXPECT_FALSE(l->pin_started);
        EXPECT_FALSE(enabled(l, 0));
        tap(kMenuContinue.x, kMenuContinue.y);
        ASSERT_FALSE(l->menu->isVisible());
        stepSeconds(1);
        EXPECT_FALSE(l->pin_started) << "the continue tap is the menu's, not a launch";
        tap(kLaunchTouch.x, kLaunchTouch.y);
        EXPECT_TRUE(l->pin_started);
    }
}

TEST_F(ScenarioPinballPause, ThePauseMenuHoldsTheLaunchTimerAndTheWorld) {
    for (PauseWay how : kPauseWays) {
        SCOPED_TRACE(name(how));
        SetUp();
        Level* l = launch();
        step();
        up(kLaunchTouch.x, kLaunchTouch.y);
        step(14);
        pauseBy(how);
        ASSERT_TRUE(l->menu->isVisible());
        EXPECT_EQ(runningScene()->physicsWorld()->speed(), 0);
        const eng::Vec2 held = l->balls[0]->position();
        stepSeconds(3);
        EXPECT_EQ(l->balls[0]->position(), held);
        EXPECT_FALSE(enabled(l, 1));
        EXPECT_EQ(l->launch_count, 1);
        EXPECT_EQ(l->post->y(), -200);
        tap(kMenuContinue.x, kMenuContinue.y);
        ASSERT_FALSE(l->menu->isVisible());
        EXPECT_EQ(runningScene()->physicsWorld()->speed(), 2);
        // The rest of the first half second runs now; then the launch goes on as before.
        int frames = 0;
        while (!enabled(l, 1) && frames < 60) {
            step();
            ++frames;
        }
        EXPECT_NEAR(frames, 15, 2);
        EXPECT_NE(l->balls[0]->position(), held);
    }
}

// ---- the end ----

TEST_F(ScenarioPinball, TheGameEndsTwoSecondsAfterTheLastBallIsLost) {
    eng::settings().setInt(kKey, 0);
    Level* l = playing();
    // Two balls fall out at the bottom; the third is held on the table.
    park(l, 2, {300, 600});
    throwBall(l, 0, {694, 150}, {0, -300});
    throwBall(l, 1, {694, 300}, {0, -300});
    stepSeconds(20);
    EXPECT_LT(l->balls[0]->y(), -50);
    EXPECT_LT(l->balls[1]->y(), -50);
    EXPECT_FALSE(l->is_ending) << "a ball still on the table keeps the game going";
    // The third falls straight out between the flippers.
    throwBall(l, 2, {694, 200}, {0, -300});
    ASSERT_TRUE(stepUntil([&] { return l->is_ending; }, 120));
    EXPECT_LT(l->balls[2]->y(), -50);
    const int score = l->score;
    stepSeconds(1.9f);
    EXPECT_EQ(l->panel, nullptr);
    EXPECT_FALSE(l->is_finished);
    stepSeconds(0.2f);
    ASSERT_NE(l->panel, nullptr);
    EXPECT_TRUE(l->is_finished);
    EXPECT_EQ(eng::settings().getInt(kKey, 0), score);
    // Lost balls stay in the world and keep falling.
    const float y = l->balls[2]->y();
    step();
    EXPECT_LT(l->balls[2]->y(), y);
    EXPECT_TRUE(enabled(l, 2));
}

TEST_F(ScenarioPinball, ThePanelShowsTheThreeBallsChasingRoundATriangle) {
    Level* l = enter();
    for (int b = 0; b < Level::kBalls; ++b) park(l, b, {640, -100});
    ASSERT_TRUE(stepUntil([&] { return l->is_finished; }, 60 * 3));
    eng::Sprite* frame = l->panel->frame_pic;
    const eng::Vec2 corners[Level::kBalls] = {{159, 330}, {299, 330}, {229, 470}};
    eng::Sprite* chasers[Level::kBalls];
    for (int b = 0; b < Level::kBalls; ++b) {
        SCOPED_TRACE(b);
        chasers[b] = findByPicture(frame, "Pinball_level/shar" + std::to_string(b + 1) + ".png");
        ASSERT_NE(chasers[b], nullptr);
        EXPECT_EQ(chasers[b]->parent(), frame);
        EXPECT_EQ(chasers[b]->scale(), 0.5f);
        EXPECT_NEAR(chasers[b]->position().distance(corners[b]), 0, 6);
        ASSERT_EQ(chasers[b]->children().size(), 2u) << "blinking eyes";
    }
    // Each second every ball has moved on to the next corner of its round.
    const int next[Level::kBalls] = {1, 2, 0};
    for (int leg = 1; leg <= 3; ++leg) {
        stepSeconds(1);
        for (int b = 0; b < Level::kBalls; ++b) {
            int corner = b;
            for (int k = 0; k < leg; ++k) corner = next[corner];
            EXPECT_NEAR(chasers[b]->position().distance(corners[corner]), 0, 6)
                << "ball " << b << " leg " << leg;
        }
    }
}

// ---- a minute of play ----

// Lost balls are thrown back in at launch speed in every direction; no ball ever leaves the table
// through a wall, and none sinks into a flipper or the post.
TEST_F(ScenarioPinball, BallsStayOnTheTableAndOutOfFlippersAndPostForAMinute) {
    Level* l = launch();
    step();
    up(kLaunchTouch.x, kLaunchTouch.y);
    const float angles[] = {30, 60, 80, 100, 120, 150};
    int thrown = 0;
    float deepest = 0;
    for (int f = 0; f < 60 * 60; ++f) {
        if (f % 24 == 0) tap(f % 48 == 0 ? 300 : 1000, 150);
        step();
        for (int b = 0; b < Level::kBalls; ++b) {
            eng::Sprite* ball = l->balls[b];
            const eng::Vec2 p = ball->position();
            if (p.y < -kBallRadius) {
                const float a = eng::degToRad(angles[thrown++ % 6]);
                throwBall(l, b, {694, 200}, {1500 * std::cos(a), 1500 * std::sin(a)});
                continue;
            }
            ASSERT_GT(p.x, 1) << "ball " << b << " frame " << f;
            ASSERT_LT(p.x, 1278) << "ball " << b << " frame " << f;
            ASSERT_LT(p.y, 766) << "ball " << b << " frame " << f;
            for (const eng::Node* part :
                 {static_cast<eng::Node*>(l->flippers[0]), static_cast<eng::Node*>(l->flippers[1]),
                  static_cast<eng::Node*>(l->post)})
                deepest = std::max(deepest, kBallRadius - gapToPicture(part, p));
            deepest = std::max({deepest, 43 - p.x, p.x - 1236, p.y - 724});
        }
    }
    EXPECT_LT(deepest, 12) << "sank this far into a wall, a flipper or the post";
    EXPECT_GT(thrown, 0);
    EXPECT_GT(l->score, 0);
    for (int side = 0; side < Level::kSides; ++side)
        EXPECT_EQ(l->flippers[side]->position(), kFlipperRest[side]);
}

}  // namespace

// ---- the headless script, run by the game binary ----

class BinaryPinball : public binary_test::BinaryFixture {};

TEST_F(BinaryPinball, ScriptPlaysFromTheFirstTouchToThePanel) {
    using namespace binary_test;
    const Json d = playLevelScript("Pinball_level.txt", 7);
    ASSERT_TRUE(d.is_object());
    EXPECT_EQ(d["scenes"].back(), "Pinball_level");
    EXPECT_FALSE(spritesWithPicture(d["tree"], "MainMenu/winmenu.png").empty()) << "the panel is up";
    EXPECT_FALSE(spritesWithPicture(d["tree"], "Pinball_level/all_wins.png").empty());
    // Each ball is on the table's floor below the screen and once more on the panel.
    EXPECT_EQ(spritesWithPicture(d["tree"], "Pinball_level/shar1.png").size(), 2u);
    int flips = 0, kicks = 0;
    for (const Json& e : d["audio"]["effects"]) {
        flips += e["name"] == "chik1";
        kicks += e["name"] == "chik2";
    }
    EXPECT_GE(flips, 4);
    EXPECT_GE(kicks, 1);
    EXPECT_EQ(d["settings"][kKey].get<int>(), kicks * 5);
    const PngSize shot = readPngSize(dir_ / "Pinball_level_mid.png");
    EXPECT_EQ(shot.width, 1280u);
    EXPECT_EQ(shot.height, 768u);
}
