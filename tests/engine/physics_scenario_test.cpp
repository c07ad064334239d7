// The two physics mini-games' situations, driven through the director with 1/60 s frames: balls
// riding in moving ice-cream cups, cups tipping and jumping, repeatable runs, heavy pinball
// flippers and a fast ball inside the table's thin walls.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <tuple>
#include <vector>

#include "engine/actions.h"
#include "tests/engine/physics_fixture.h"

namespace {

using namespace physics_test;

// ---------------------------------------------------------------------------------------------
// The ice-cream cups: non-dynamic edge chains that carry the balls lying in them.

class ScenarioPhysicsCup : public PhysicsFixture,
                           public ::testing::WithParamInterface<std::tuple<std::string, float>> {};

// The cup is moved by its node while the ball is a free dynamic body, so the ball comes along only
// if the world turns the node's movement into motion of the cup's body. World speed multiplies the
// physics time but not the mover's 4 s.
TEST_P(ScenarioPhysicsCup, BallInAMovingCupRidesAlong) {
    const std::string mover = std::get<0>(GetParam());
    const float speed = std::get<1>(GetParam());
    world_->setSpeed(speed);
    Node* cup = addCup({900, 330});
    Node* ball = addIceCreamBall({900, 566});
    // The height is needed as well as the speed, because the ball starts at rest at y 566 and
    // would otherwise count as settled before it falls.
    auto settled = [&] { return std::fabs(ball->physicsBody()->velocity().y) < 1 && ball->y() < 360; };
    ASSERT_TRUE(framesUntil(settled, 600));
    // The cup's floor is 15 below its centre, half the chain's thickness adds 0.5 and the ball's
    // radius 25, so the ball rests at 340.5.
    EXPECT_NEAR(ball->y(), 330 - 15 + 0.5f + 25, 1.0f);

    // 500 units to the left in 4 s, as an action or in 1/48 s ticks like the level's game tick.
    if (mover == "action") {
        cup->runAction(act::moveBy(4, {-500, 0}));
    } else {
        // 4 s x 48 ticks are 192 steps of about 2.6 units. The tick runs less often than the
        // frames, so in some frames the cup does not move at all, and the ball has to survive that
        // uneven motion. The counter lives in the mutable lambda, and later ticks do nothing.
        cup->schedule("move", 1.0f / 48, [cup, ticks = 0](float) mutable {
            if (++ticks <= 192) cup->setPositionX(cup->x() - 500.0f / 192);
        });
    }
    // The run goes on 2 s beyond the move, so it also covers the sudden stop. At rest dy is about
    // 25.5; the limits catch a ball that sinks through the floor or is thrown towards the rim in
    // any single frame.
    for (int f = 0; f < 6 * 60; ++f) {
        frames(1);
        float dx = ball->x() - cup->x(), dy = ball->y() - cup->y();
        ASSERT_LT(std::fabs(dx), 40) << "frame " << f;
        ASSERT_GT(dy, 5) << "frame " << f;
        ASSERT_LT(dy, 45) << "frame " << f;
    }
    EXPECT_NEAR(cup->x(), 400, 0.05f);
    EXPECT_LT(std::fabs(ball->x() - 400), 35);
    // Frictionless, the ball may still slide slowly across the cup's floor, but it is not flung.
    EXPECT_LT(ball->physicsBody()->velocity().length(), 15);
}

INSTANTIATE_TEST_SUITE_P(ScenarioPhysicsCupMovers, ScenarioPhysicsCup,
                         ::testing::Combine(::testing::Values(std::string("action"), std::string("code")),
                                            ::testing::Values(1.0f, 4.0f)),
                         [](const auto& info) {
                             // Test names may hold only letters, digits and underscores, so the
                             // speed is cut to a whole number: "action_speed4", not "4.000000".
                             return std::get<0>(info.param) + "_speed" +
                                    std::to_string(static_cast<int>(std::get<1>(info.param)));
                         });

using ScenarioPhysicsCupTip = PhysicsFixture;

TEST_F(ScenarioPhysicsCupTip, TurningTheCupTipsTheBallOutOnTheSideThatGoesDown) {
    struct Case {
        float rotation;  // clockwise degrees
        float side;      // where the ball ends up: -1 left, +1 right
    };
    for (const Case& c : {Case{-110, -1}, Case{110, 1}}) {
        SCOPED_TRACE(::testing::Message() << "turned to " << c.rotation);
        // SetUp and TearDown are called by hand to give each case a fresh world, in addition to
        // the calls the framework makes around the test.
        SetUp();
        world_->setSpeed(4);
        Node* cup = addCup({640, 330});
        Node* ball = addIceCreamBall({640, 566});
        // At world speed 4 these 60 frames are 4 s of physics, enough for the ball to drop into
        // the cup before it turns. The turn takes the first 30 of the next 90 frames, and the rest
        // is for the fall.
        frames(60);
        cup->runAction(act::rotateTo(0.5f, c.rotation));
        frames(90);
        EXPECT_FLOAT_EQ(cup->rotation(), c.rotation);
        EXPECT_GT(c.side * (ball->x() - 640), 60);
        EXPECT_LT(ball->y(), 0) << "fell out";
        TearDown();
    }
}

TEST_F(ScenarioPhysicsCupTip, CupPlacedFarAwayJumpsThereInsteadOfSweepingTheWorld) {
    // A pooled cup brought in from its parking place, as the level does, past a floating ball.
    world_->setSpeed(4);
    // The ball lies between the cup's old and new places and touches neither. Treated as motion,
    // the jump of 235 units in one frame would be about 14,100 units a second and would strike it.
    // The two frames before the jump let the world take in the cup's first place.
    Node* cup = addCup({1580, 330});
    BodyDef floating = ballDef(25);
    floating.gravityEnabled = false;
    Node* ball = addBody({1460, 320}, floating);
    frames(2);
    cup->setPosition({1345, 330});
    frames(2);
    EXPECT_EQ(ball->physicsBody()->velocity(), Vec2(0, 0)) << "not swept aside";
    EXPECT_EQ(ball->position(), Vec2(1460, 320));
    Node* dropped = addIceCreamBall({1345, 500});
    frames(60);
    // The second half of the rule: the body did move, and a ball dropped over the new place lands
    // in it.
    EXPECT_NEAR(dropped->y(), 330 - 15 + 0.5f + 25, 1.0f) << "caught by the cup where it now is";
}

TEST_F(ScenarioPhysicsCupTip, RepeatsExactlyWithTheSameSeed) {
    auto run = [this] {
        // The fixture's SetUp seeds the generator, so both runs draw the same x positions for the
        // balls.
        SetUp();
        world_->setSpeed(4);
        std::vector<Node*> cups, balls;
        for (int i = 0; i < 5; ++i) cups.push_back(addCup({400.0f + 200 * i, 330}));
        for (Node* c : cups) c->runAction(act::moveBy(3, {-150, 0}));
        for (int i = 0; i < 20; ++i) {
            // The balls start 60 apart in height and are 50 across, so none overlap at first,
            // whatever x is drawn.
            balls.push_back(addIceCreamBall({static_cast<float>(rng().intIn(350, 1250)), 566.0f + 60 * i}));
        }
        frames(180);
        std::vector<float> out;
        // The values are copied out before TearDown ends the scene. They are compared exactly, so
        // a difference in the last bit of one float counts.
        for (Node* b : balls) out.insert(out.end(), {b->x(), b->y(), b->rotation()});
        TearDown();
        return out;
    };
    rng().seed(99);
    std::vector<float> first = run();
    rng().seed(99);
    EXPECT_EQ(run(), first);
}

// ---------------------------------------------------------------------------------------------
// The pinball table: very heavy flippers and fast balls inside thin walls.

using ScenarioPhysicsPinball = PhysicsFixture;

BodyDef flipperDef(Size size) {
    BodyDef d;
    d.shapes = {boxShape(size, kWall)};
    // The given mass replaces the one from the density, which would be 4800 for a 160 x 30 box.
    // The body stays dynamic, and without gravity it hangs where it is put.
    d.mass = 10000000;
    d.gravityEnabled = false;
    return d;
}

TEST_F(ScenarioPhysicsPinball, HeavyBodyTurnsABallBackInsteadOfBeingPushed) {
    struct Case {
        const char* what;
        float rotation;
        Vec2 anchor;
    };
    const Case cases[] = {{"flat, centred", 0, {0.5f, 0.5f}}, {"turned flipper", 10, {0.26f, 0.5f}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        world_->setSpeed(2);
        Node* flipper = addBody({640, 200}, flipperDef({200, 30}));
        flipper->setContentSize({200, 30});
        flipper->setAnchorPoint(c.anchor);
        flipper->setRotation(c.rotation);
        BodyDef ball = ballDef(42, kBouncy);
        ball.mass = 1000;
        Node* b = addBody({650, 400}, ball);
        b->physicsBody()->setVelocity({0, -900});
        // At world speed 2 this is one second of physics: the ball hits after about 0.16 s and is
        // then on its way up.
        frames(30);
        EXPECT_GT(b->physicsBody()->velocity().y, 500) << "bounced back up";
        // By plain momentum the hit would leave the flipper drifting at about 0.18 units a second,
        // so exact equality asks that so heavy a body is not moved at all, though it still reports
        // itself as dynamic.
        EXPECT_EQ(flipper->position(), Vec2(640, 200));
        EXPECT_EQ(flipper->rotation(), c.rotation);
        EXPECT_TRUE(flipper->physicsBody()->isDynamic());
        TearDown();
    }
}

TEST_F(ScenarioPhysicsPinball, SwingingFlipperLaunchesABallAndObeysTheLevelsCode) {
    world_->setSpeed(2);
    Node* flipper = addBody({527, 52}, flipperDef({160, 30}));
    flipper->setAnchorPoint({0.26f, 0.5f});
    flipper->setRotation(10);
    const Vec2 rest = flipper->position();
    // The level's per-frame hold: back to its place, stopped, turned no further than -25.
    flipper->schedule("hold", 0, [flipper, rest](float) {
        // The flipper is a free body with no hinge, so this reset in each frame is what keeps it
        // turning about one place.
        flipper->setPosition(rest);
        PhysicsBody* body = flipper->physicsBody();
        body->setVelocity({0, 0});
        if (flipper->rotation() < -25) {
            body->setAngularVelocity(0);
            // The angle is set 2 degrees inside the limit, so a flipper at rest there does not
            // meet the condition again in the next frame.
            flipper->setRotation(-23);
        }
    });
    BodyDef ballD = ballDef(42, kBouncy);
    ballD.mass = 1000;
    Node* ball = addBody({600, 120}, ballD);
    ball->physicsBody()->setVelocity({0, -50});
    frames(2);
    // 10 radians a second at world speed 2 is about 19 degrees a frame, so the 35 degrees from 10
    // to -25 take about two frames.
    flipper->physicsBody()->setAngularVelocity(10);
    EXPECT_FLOAT_EQ(flipper->physicsBody()->angularVelocity(), 10);
    frames(2);
    EXPECT_LT(flipper->rotation(), 10) << "turns anticlockwise: the free end goes up";
    frames(20);
    EXPECT_GT(ball->physicsBody()->velocity().y, 400);
    EXPECT_GE(flipper->rotation(), -25);
    EXPECT_EQ(flipper->position(), rest);
}

TEST_F(ScenarioPhysicsPinball, FastBallStaysInsideThinWallsForAMinute) {
    struct Case {
        float speed;
        float angleDeg;
    };
    const Case cases[] = {{1, 17}, {1, 71}, {2, 17}, {2, 71}, {2, 133}, {2, -100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "speed " << c.speed << ", launched at " << c.angleDeg << " degrees");
        SetUp();
        world_->setSpeed(c.speed);
        // The table's walls: 2 units thick, on the edges of the 1280 x 768 design space.
        addBody({1, 384}, fixedDef(boxShape({2, 768}, kWall)));
        addBody({1279, 384}, fixedDef(boxShape({2, 768}, kWall)));
        addBody({640, 767}, fixedDef(boxShape({1280, 2}, kWall)));
        addBody({640, 1}, fixedDef(boxShape({1280, 2}, kWall)));
        BodyDef def = ballDef(42, kBouncy);
        def.mass = 1000;
        Node* ball = addBody({640, 384}, def);
        float a = degToRad(c.angleDeg);
        // At 1500 units a second and world speed 2 the ball covers 50 units a frame, 25 times the
        // walls' thickness.
        ball->physicsBody()->setVelocity({1500 * std::cos(a), 1500 * std::sin(a)});
        float deepest = 0;
        for (int f = 0; f < 60 * 60; ++f) {
            frames(1);
            // The walls' inner faces lie at 2, 1278 and 766, so gap is the distance from the
            // ball's centre to the nearest one. With a radius of 42, 42 - gap is how deep the ball
            // has sunk in: a gap of 40 means 2 units.
            float gap = std::min({ball->x() - 2, 1278 - ball->x(), ball->y() - 2, 766 - ball->y()});
            deepest = std::max(deepest, 42 - gap);
            ASSERT_GT(gap, 0) << "escaped on frame " << f;
        }
        EXPECT_LT(deepest, 15) << "never sinks far into a wall";
        EXPECT_GT(ball->physicsBody()->velocity().length(), 100) << "still flying about";
        TearDown();
    }
}

}  // namespace
