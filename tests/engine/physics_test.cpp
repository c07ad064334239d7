// The physics world driven through the director's frame step with 1/60 s frames: placement of
// bodies on nodes, world speed, body states, contacts and their masks, changes made from inside
// the contact call-back, and bodies' lifetimes.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/actions.h"
#include "tests/engine/physics_fixture.h"

namespace {

using namespace physics_test;

// ---------------------------------------------------------------------------------------------
// A body with no world: flags, masses and velocities without a space.

TEST(PhysicsBody, MassComesFromDensityUnlessSetOrAdded) {
    // Mass is the sum of density x area over the shapes unless the definition gives one. The box
    // is 2 x 10 x 20 = 400, and the circle adds pi x 10 x 10. addMass goes on top of either, so a
    // massless chain plus 10000 weighs 10000.
    struct Case {
        const char* what;
        BodyDef def;
        float added;
        float expected;
    };
    BodyDef box;
    box.shapes = {boxShape({10, 20}, {2, 0, 0})};
    BodyDef given = box;
    given.mass = 1000;
    BodyDef twoShapes;
    twoShapes.shapes = {boxShape({10, 20}, {2, 0, 0}), circleShape(10, {1, 0, 0}, {50, 0})};
    BodyDef massless;
    massless.shapes = {edgeChainShape(kCupOutline, kDead)};
    const Case cases[] = {
        {"density x area", box, 0, 400},
        {"explicit mass wins", given, 0, 1000},
        {"shapes add up", twoShapes, 0, 400 + kPi * 100},
        {"added to density mass", box, 600, 1000},
        {"massless material plus added mass", massless, 10000, 10000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto body = PhysicsBody::create(c.def);
        body->addMass(c.added);
        EXPECT_NEAR(body->mass(), c.expected, 0.01f);
    }
    auto body = PhysicsBody::create(box);
    // setMass replaces the total, whatever the density gave.
    body->setMass(7);
    EXPECT_EQ(body->mass(), 7);
}

// The bodies belong to no node and no world here, so values set on them have to be kept in the
// body itself and read back from there.
TEST(PhysicsBody, EverySetterWorksInEveryModeWithoutAWorld) {
    struct Case {
        const char* what;
        bool dynamic;
        bool gravity;
        float mass;
    };
    const Case cases[] = {
        {"dynamic", true, true, 0}, {"non-dynamic", false, true, 0}, {"very heavy", true, false, 1e7f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BodyDef def = ballDef(10, kBouncy);
        def.dynamic = c.dynamic;
        def.gravityEnabled = c.gravity;
        def.mass = c.mass;
        auto body = PhysicsBody::create(def);
        body->setMass(50);
        // The mass goes to 50 and then back to the case's own value, so the very heavy body passes
        // through both kinds of mass before the other setters run.
        body->setMass(c.mass > 0 ? c.mass : 50);
        body->setRotationEnable(false);
        body->setCategoryBitmask(2);
        body->setCollisionBitmask(4);
        body->setContactTestBitmask(8);
        // The body is disabled before the velocities are set, which shows that a disabled body
        // still stores them.
        body->setEnabled(false);
        body->setVelocity({3, 4});
        body->setAngularVelocity(2);
        EXPECT_EQ(body->velocity(), Vec2(3, 4));
        EXPECT_FLOAT_EQ(body->angularVelocity(), 2);
        EXPECT_EQ(body->isDynamic(), c.dynamic);
        EXPECT_FALSE(body->isEnabled());
        EXPECT_EQ(body->categoryBitmask(), 2u);
        EXPECT_EQ(body->collisionBitmask(), 4u);
        EXPECT_EQ(body->contactTestBitmask(), 8u);
        // The flag is turned over in whichever direction the case needs, so the stop is checked
        // both for dynamic to fixed and for fixed to dynamic.
        body->setDynamic(!c.dynamic);
        EXPECT_EQ(body->velocity(), Vec2(0, 0)) << "switching dynamic stops the body";
        EXPECT_EQ(body->angularVelocity(), 0);
    }
}

// ---------------------------------------------------------------------------------------------
// Placement: the body sits at the node's anchor point, through the parent's transform.

using PhysicsPlacement = PhysicsFixture;

TEST_F(PhysicsPlacement, BoxIsCentredOnTheAnchorPointNotOnThePicture) {
    // A flipper-like node: picture 100 x 20, turned about a point a quarter along it. Centred on
    // the anchor the box spans x 590-690; centred on the picture it would span 614-714.
    Node* bar = addBody({640, 300}, fixedDef(boxShape({100, 20}, kWall)));
    // Size and anchor are set after the body is attached, and the body must still sit on the
    // node's position.
    bar->setContentSize({100, 20});
    bar->setAnchorPoint({0.26f, 0.5f});
    // Each ball separates the two placements. x 600 is over the anchor-centred box but beside the
    // other one, and x 710 is the reverse. Resting height is the box top at 310 plus the radius of
    // 5.
    Node* left = addBody({600, 360}, ballDef(5));
    Node* right = addBody({710, 360}, ballDef(5));
    frames(150);
    EXPECT_NEAR(left->y(), 315, 1.5f) << "caught by the anchor-centred box";
    EXPECT_LT(right->y(), 280) << "falls past its right end";
}

TEST_F(PhysicsPlacement, BodiesUnderAMovedOrTurnedParentUseWorldSpace) {
    addFloor(100);
    Node* shifted = Node::create();
    shifted->setPosition({300, 200});
    scene_->addChild(shifted);
    // Local (440, 100) is world (740, 300): the ball lands on the world floor at y 100.
    Node* ball = addBody({440, 100}, ballDef(20), shifted);
    frames(120);
    // The ball rests at world y 121, and the parent stands at y 200, so the node has to read -79.
    EXPECT_NEAR(ball->y(), 100 + 1 + 20 - 200, 1.0f) << "written back in the parent's space";
    EXPECT_NEAR(ball->x(), 440, 0.5f);

    // Turned a quarter clockwise, the parent's x axis points down the screen: falling increases x.
    Node* turned = Node::create();
    turned->setPosition({900, 600});
    turned->setRotation(90);
    scene_->addChild(turned);
    Node* faller = addBody({0, 0}, ballDef(10), turned);
    BodyDef floating = ballDef(10);
    floating.gravityEnabled = false;
    Node* still = addBody({30, 40}, floating, turned);
    // Half a second of fall is about 12 units, and the quarter turn makes that a growth of the
    // local x while y stays at 0.
    frames(30);
    EXPECT_GT(faller->x(), 10);
    EXPECT_NEAR(faller->y(), 0, 0.01f);
    // The comparison is exact, because converting to world space and back would leave rounding
    // errors in the node's values.
    EXPECT_EQ(still->position(), Vec2(30, 40)) << "a body at rest leaves its node's values untouched";
    EXPECT_EQ(still->rotation(), 0);
}

TEST_F(PhysicsPlacement, PositiveAngularVelocityTurnsTheNodeAnticlockwise) {
    BodyDef def;
    def.shapes = {boxShape({40, 10})};
    def.gravityEnabled = false;
    Node* spinner = addBody({640, 384}, def);
    spinner->setRotation(15);
    spinner->physicsBody()->setAngularVelocity(2);
    frames(60);
    // Node rotation counts clockwise degrees and the body counts anticlockwise radians, so the
    // sign turns over: 2 radians in one second are about 114.6 degrees, and 15 becomes about
    // -99.6.
    EXPECT_NEAR(spinner->rotation(), 15 - radToDeg(2), 0.2f);
    EXPECT_NEAR(spinner->physicsBody()->angularVelocity(), 2, 1e-4f);
    EXPECT_EQ(spinner->position(), Vec2(640, 384));
}

// These outlines enclose no area or have too few distinct points, so they cannot give a usable
// mass or collision shape. The rule is that the body still exists and falls like any other.
TEST_F(PhysicsPlacement, DegenerateShapesMakeBodiesThatSimplyFall) {
    struct Case {
        const char* what;
        ShapeDef shape;
    };
    const Case cases[] = {
        {"polygon of two points", polygonShape({{0, 0}, {10, 0}})},
        {"flat polygon", polygonShape({{0, 0}, {10, 0}, {20, 0}})},
        {"empty box", boxShape({0, 10})},
        {"one-point chain", edgeChainShape({{0, 0}})},
        {"chain of one repeated point", edgeChainShape({{0, 0}, {0, 0}})},
        {"zero circle", circleShape(0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BodyDef def;
        def.shapes = {c.shape};
        Node* n = addBody({100, 700}, def);
        frames(10);
        EXPECT_LT(n->y(), 700);
        // A zero area can turn into NaN when mass or inertia is divided by it, and this check
        // would show it in the node.
        EXPECT_TRUE(std::isfinite(n->x()) && std::isfinite(n->rotation()));
    }
}

// ---------------------------------------------------------------------------------------------
// World speed and frame independence.

using PhysicsSpeed = PhysicsFixture;

TEST_F(PhysicsSpeed, ZeroFreezesTheWorldWhateverTheNodesDo) {
    Node* faller = addBody({200, 600}, ballDef(10));
    Node* flier = addBody({400, 600}, ballDef(10));
    flier->physicsBody()->setVelocity({300, 0});
    // A few frames first, so that both balls are moving when the world is frozen.
    frames(5);
    Vec2 fallerAt = faller->position(), flierAt = flier->position();
    double t = world_->simulatedTime();
    world_->setSpeed(0);
    frames(60);
    EXPECT_EQ(faller->position(), fallerAt);
    EXPECT_EQ(flier->position(), flierAt);
    EXPECT_EQ(world_->simulatedTime(), t);
    // The speed has to survive the freeze, since setting the world speed back to 1 must carry the
    // flight on without a new push.
    EXPECT_NEAR(flier->physicsBody()->velocity().x, 300, 0.01f) << "frozen, not stopped";
    world_->setSpeed(1);
    frames(1);
    EXPECT_GT(flier->x(), flierAt.x);
}

TEST_F(PhysicsSpeed, PausedNodesDoNotStopTheWorld) {
    Node* ball = addBody({200, 600}, ballDef(10));
    scene_->pause();
    ball->pause();
    frames(30);
    // Half a second of fall is about 12 units, so the limit is passed by only about 2 units. A
    // shorter run would not reach it.
    EXPECT_LT(ball->y(), 590);
}

// Fall of a ball dropped from rest at y 700 after the given frames, in a fresh world.
class PhysicsFall : public PhysicsFixture {
  protected:
    // Each call builds and drops its own world, so several falls can be compared within one test.
    // The height is read before TearDown, while the node still exists.
    float fallAfter(float speed, const std::vector<float>& frameTimes) {
        SetUp();
        world_->setSpeed(speed);
        Node* ball = addBody({640, 700}, ballDef(10));
        for (float dt : frameTimes) director().step(dt);
        float fall = 700 - ball->y();
        TearDown();
        return fall;
    }
    static std::vector<float> repeat(int n, float dt) { return std::vector<float>(n, dt); }
};

TEST_F(PhysicsFall, SpeedTwoCoversTwiceTheSimulatedTime) {
    float oneSecond = fallAfter(1, repeat(60, kFrame));
    EXPECT_NEAR(oneSecond, 49, 0.5f) << "g t^2 / 2";
    // 30 frames at speed 2 are the same one second of physics as 60 at speed 1. The results must
    // be identical, so speed has to mean more steps of the same size, not longer ones, which would
    // give a slightly different fall.
    EXPECT_EQ(fallAfter(2, repeat(30, kFrame)), oneSecond) << "half the frames at twice the speed";
    EXPECT_EQ(fallAfter(4, repeat(15, kFrame)), oneSecond);
    // Twice the time gives four times the fall, about 196 units.
    EXPECT_NEAR(fallAfter(2, repeat(60, kFrame)), 4 * oneSecond, 0.5f);
}

TEST_F(PhysicsFall, ResultDoesNotDependOnHowTimeIsCutIntoFrames) {
    float reference = fallAfter(1, repeat(60, kFrame));
    std::vector<float> uneven;
    // The three times add up to 1/20 s, and 20 rounds make one second, the same total as the other
    // patterns. The single frame of 1.0 also shows that a long frame is simulated in full and not
    // cut short.
    for (int i = 0; i < 20; ++i) uneven.insert(uneven.end(), {1.0f / 120, 1.0f / 40, 1.0f / 60});
    const std::vector<float> patterns[] = {repeat(30, 1.0f / 30), repeat(120, 1.0f / 120), repeat(1, 1.0f),
                                           uneven};
    for (const auto& p : patterns) EXPECT_NEAR(fallAfter(1, p), reference, 1e-3f);
}

// ---------------------------------------------------------------------------------------------
// Body states: enabled, dynamic, gravity.

using PhysicsBodyState = PhysicsFixture;

TEST_F(PhysicsBodyState, DisabledBodyStaysAndRestartsFromItsNode) {
    BodyDef def = ballDef(10);
    def.enabled = false;
    Node* ball = addBody({51, 251}, def);
    frames(60);
    EXPECT_EQ(ball->position(), Vec2(51, 251));
    // The node is moved while its body is off, so on enabling the body has to start from the
    // node's present place and not from the one it had when it was added.
    ball->setPosition({300, 500});
    ball->physicsBody()->setEnabled(true);
    ball->physicsBody()->setVelocity({0, 600});
    frames(1);
    EXPECT_NEAR(ball->x(), 300, 0.01f);
    // One frame at 600 units a second is 10 units, less a little gravity.
    EXPECT_NEAR(ball->y(), 510, 0.2f) << "launched from where the node was put";
}

TEST_F(PhysicsBodyState, NonDynamicBodyStaysWhereItIsAndRestartsFromRest) {
    Node* ball = addBody({640, 700}, ballDef(10));
    frames(30);
    Vec2 at = ball->position();
    // After 30 frames the ball falls at about 49 units a second, and that speed must not come back
    // later.
    ball->physicsBody()->setDynamic(false);
    EXPECT_EQ(ball->physicsBody()->velocity(), Vec2(0, 0));
    frames(60);
    EXPECT_EQ(ball->position(), at);
    EXPECT_FALSE(ball->physicsBody()->isDynamic());

    ball->physicsBody()->setDynamic(true);
    frames(1);
    // One frame of gravity from rest gives about -1.6; a kept fall speed would show as about -50.
    EXPECT_NEAR(ball->physicsBody()->velocity().y, -98 * kFrame, 0.05f) << "no leftover fall speed";
}

TEST_F(PhysicsBodyState, WithoutGravityABodyKeepsItsVelocity) {
    BodyDef def = ballDef(10);
    def.gravityEnabled = false;
    Node* ball = addBody({100, 400}, def);
    ball->physicsBody()->setVelocity({120, 0});
    frames(60);
    EXPECT_NEAR(ball->x(), 220, 0.05f);
    EXPECT_NEAR(ball->y(), 400, 1e-3f);
    ball->physicsBody()->setGravityEnable(true);
    // Turning gravity on has to reach a body that is already in the world. Half a second then
    // drops it about 12 units.
    frames(30);
    EXPECT_LT(ball->y(), 395);
}

TEST_F(PhysicsBodyState, NonFiniteValuesFromTheGameNeverStopTheWorld) {
    // Chipmunk's own checks would abort the whole program on any of these.
    const float nan = std::nanf(""), inf = INFINITY;
    struct Case {
        const char* what;
        std::function<void(Node* ball)> spoil;
    };
    // The list is built once, before the loop replaces the world. The gravity case therefore
    // captures this, so that world_ is read when the case runs and means the current world.
    const Case cases[] = {
        {"velocity",
         [=](Node* b) {
             b->physicsBody()->setVelocity({nan, 3});
         }},
        {"angular velocity", [=](Node* b) { b->physicsBody()->setAngularVelocity(inf); }},
        {"node position",
         [=](Node* b) {
             b->setPosition({nan, 200});
         }},
        {"node rotation", [=](Node* b) { b->setRotation(inf); }},
        {"gravity",
         [this, nan](Node*) {
             world_->setGravity({0, nan});
         }},
        {"mass", [=](Node* b) { b->physicsBody()->setMass(nan); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        // A second ball that is left alone is the measure. Nothing is asked of the spoilt ball
        // except that it does no harm to this one.
        Node* other = addBody({300, 600}, ballDef(10));
        Node* ball = addBody({640, 600}, ballDef(10));
        frames(5);
        c.spoil(ball);
        frames(30);
        // In the gravity case the pull has to stay in force as well: coasting on at its speed from
        // the first 5 frames, the ball would only get to about 595.
        EXPECT_LT(other->y(), 590) << "the rest of the world goes on";
        EXPECT_TRUE(std::isfinite(other->physicsBody()->velocity().y));
        TearDown();
    }
}

// ---------------------------------------------------------------------------------------------
// Contacts: reported once per first touch of a pair, under the mask rule.

class PhysicsContact : public PhysicsFixture {
  protected:
    // Records every report; answers `allow`.
    void listen(bool allow = true) {
        // listen() must come after SetUp, since the call-back is attached to the current world.
        // Clearing the list keeps the reports of an earlier case out of the count.
        reports_.clear();
        world_->onContactBegin = [this, allow](Node* a, Node* b) {
            reports_.push_back({a, b});
            return allow;
        };
    }
    int reportsOf(Node* x, Node* y) const {
        int n = 0;
        // The order of the two nodes in a report is not fixed, so both are counted.
        for (auto& r : reports_) n += (r.first == x && r.second == y) || (r.first == y && r.second == x);
        return n;
    }
    // The pointers serve as identities to compare and are not followed, so an entry may outlive
    // its node.
    std::vector<std::pair<Node*, Node*>> reports_;
};

TEST_F(PhysicsContact, ReportedOncePerFirstTouchUnderTheMaskRule) {
    constexpr uint32_t kAll = 0xffffffffu;
    struct Case {
        const char* what;
        uint32_t ballCat, ballTest, ballCollide, floorCat, floorTest;
        int reports;
        bool rests;
    };
    // A touch is reported when either body's test mask shares a bit with the other's category.
    // Ball category 2 against floor test 1 shares none, so nothing is reported, yet the ball still
    // rests. In the last case the ball's collision mask 2 misses the floor's category 1: there is
    // no contact at all, so the matching test mask does not matter.
    const Case cases[] = {
        {"no contact-test masks", kAll, 0, kAll, kAll, 0, 0, true},
        {"ball tests the floor's category", kAll, 1, kAll, kAll, 0, 1, true},
        {"floor tests the ball's category", 1, 0, kAll, kAll, 1, 1, true},
        {"floor tests a category the ball lacks", 2, 0, kAll, 1, 1, 0, true},
        {"both test, neither overlaps", 2, 4, kAll, 1, 1, 0, true},
        {"collision masks keep them apart", 1, 1, 2, 1, 1, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        listen();
        Node* floor = addFloor();
        floor->physicsBody()->setCategoryBitmask(c.floorCat);
        floor->physicsBody()->setContactTestBitmask(c.floorTest);
        // Lands on the joint of two links: two shape contacts, one pair.
        Node* ball = addBody({740, 200}, ballDef(20));
        ball->physicsBody()->setCategoryBitmask(c.ballCat);
        ball->physicsBody()->setContactTestBitmask(c.ballTest);
        ball->physicsBody()->setCollisionBitmask(c.ballCollide);
        // Three seconds cover both outcomes: landing takes about 1.3 s, and a ball that passes
        // through is below 0 well before the end.
        frames(180);
        EXPECT_EQ(reportsOf(ball, floor), c.reports);
        EXPECT_EQ(reports_.size(), static_cast<size_t>(c.reports)) << "nothing else touched";
        if (c.rests) {
            EXPECT_NEAR(ball->y(), 100 + 1 + 20, 1.0f);
        } else {
            EXPECT_LT(ball->y(), 0);
        }
        TearDown();
    }
}

TEST_F(PhysicsContact, ReportedAgainAfterThePairHasParted) {
    listen();
    Node* floor = addFloor();
    floor->physicsBody()->setContactTestBitmask(1);
    Node* ball = addBody({500, 200}, ballDef(20));
    frames(120);
    ASSERT_EQ(reportsOf(ball, floor), 1);
    // Lifting the ball ends the contact, so the next landing counts as a first touch. The fall
    // from 300 to 121 takes about 1.9 of the 2 s that follow, so a greater height would need more
    // frames.
    ball->setPosition({500, 300});
    frames(120);
    EXPECT_EQ(reportsOf(ball, floor), 2);
}

TEST_F(PhysicsContact, RefusedContactLetsTheBodiesPassThrough) {
    listen(false);
    Node* floor = addFloor();
    floor->physicsBody()->setContactTestBitmask(1);
    Node* ball = addBody({740, 200}, ballDef(20));
    frames(120);
    // Refusal has to hold for as long as the pair overlaps, otherwise the floor would catch the
    // ball partway through. Falling freely from 200 it is near 0 after two seconds, while the
    // floor would hold it at 121.
    EXPECT_LT(ball->y(), 50);
    EXPECT_EQ(reportsOf(ball, floor), 1) << "the refused pair is not asked again while it overlaps";
}

TEST_F(PhysicsContact, NonDynamicBodiesNeverTouchEachOther) {
    listen();
    Node* cup = addCup({640, 330});
    // The test mask is set so that a touch would be reported if two non-dynamic bodies could have
    // one; without it the empty list would prove nothing.
    cup->physicsBody()->setContactTestBitmask(1);
    addCup({640, 330});  // parked on top of each other, as a pool of cups is
    Node* floor = addFloor(300);
    floor->physicsBody()->setContactTestBitmask(1);
    // The cup then slides out of the one it overlaps, so the rule is checked for moving bodies as
    // well as for resting ones.
    cup->runAction(act::moveBy(1, {100, 0}));
    frames(90);
    EXPECT_TRUE(reports_.empty());
}

// The call-back runs in the middle of a physics step, when bodies and contacts are in use. Each
// case changes the touching pair there and then looks at the state after the step and 39 more
// frames have gone by.
TEST_F(PhysicsContact, ChangesMadeInsideTheCallBackAreSafe) {
    struct Case {
        const char* what;
        std::function<void(Node* ball, Node* floor)> act;
        std::function<void(Node* ball, float contactY)> check;  // 40 frames after the contact
    };
    const Case cases[] = {
        {"disable the ball", [](Node* b, Node*) { b->physicsBody()->setEnabled(false); },
         [](Node* b, float y) {
             EXPECT_NEAR(b->y(), y, 3.0f);
             EXPECT_FALSE(b->physicsBody()->isEnabled());
         }},
        {"make the ball non-dynamic", [](Node* b, Node*) { b->physicsBody()->setDynamic(false); },
         [](Node* b, float y) {
             EXPECT_NEAR(b->y(), y, 3.0f);
             EXPECT_EQ(b->physicsBody()->velocity(), Vec2(0, 0));
         }},
        {"kick the ball up",
         [](Node* b, Node*) {
             b->physicsBody()->setVelocity({0, 300});
         },
         [](Node* b, float y) { EXPECT_GT(b->y(), y + 30); }},
        {"remove the ball's node", [](Node* b, Node*) { b->removeFromParent(); },
         [this](Node*, float) { EXPECT_EQ(world_->bodyCount(), 1u); }},
        {"drop the ball's body", [](Node* b, Node*) { b->setPhysicsBody(nullptr); },
         [this](Node* b, float y) {
             EXPECT_EQ(world_->bodyCount(), 1u);
             EXPECT_NEAR(b->y(), y, 3.0f);
         }},
        {"remove the floor", [](Node*, Node* f) { f->removeFromParent(); },
         [](Node* b, float y) { EXPECT_LT(b->y(), y - 15); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        Node* floor = addFloor();
        floor->physicsBody()->setContactTestBitmask(1);
        Node* ball = addBody({740, 200}, ballDef(20));
        float contactY = 0;
        int calls = 0;
        world_->onContactBegin = [&](Node*, Node*) {
            ++calls;
            // The height is taken before the action, because the action may delete the ball's
            // node.
            contactY = ball->y();
            c.act(ball, floor);
            return true;
        };
        // This stops on the frame of the first contact, so the 40 frames after it are counted from
        // there.
        ASSERT_TRUE(framesUntil([&] { return calls > 0; }, 300));
        frames(40);
        // One call in all: none of the changes may cause the same touch to be reported twice. The
        // kicked ball would need about 6 s to come down, so it cannot land again within these
        // frames.
        EXPECT_EQ(calls, 1);
        c.check(ball, contactY);
        // The call-back refers to this round's local variables, so its world must be gone before
        // they are.
        TearDown();
    }
}

// ---------------------------------------------------------------------------------------------
// Lifetime: bodies leave with their nodes, worlds with their scenes.

using PhysicsLifetime = PhysicsFixture;

TEST_F(PhysicsLifetime, RemovedNodeTakesItsBodyOutOfTheWorld) {
    Node* floor = addFloor();
    Node* ball = addBody({500, 200}, ballDef(20));
    frames(60);
    ASSERT_EQ(world_->bodyCount(), 2u);
    floor->removeFromParent();
    frames(1);
    EXPECT_EQ(world_->bodyCount(), 1u);
    frames(60);
    // The ball was at about 150 and still falling when the floor went. In the next second it gets
    // to around 0, while a floor left behind in the world would have stopped it at 121.
    EXPECT_LT(ball->y(), 50) << "nothing left to lie on";
}

TEST_F(PhysicsLifetime, ReplacedBodyTakesOverFromTheOldOne) {
    addFloor();
    Node* ball = addBody({500, 200}, ballDef(20));
    frames(60);
    BodyDef heavier = ballDef(30);
    ball->setPhysicsBody(PhysicsBody::create(heavier));
    // No frame has run since the swap, so the old body must leave and the new one join within the
    // call itself. A late removal would show as 3.
    EXPECT_EQ(world_->bodyCount(), 2u);
    frames(60);
    EXPECT_NEAR(ball->y(), 100 + 1 + 30, 1.0f) << "the new, larger circle rests on the floor";
}

TEST_F(PhysicsLifetime, ReplacingTheSceneReleasesTouchingBodies) {
    addFloor();
    world_->onContactBegin = [](Node*, Node*) { return true; };
    // The balls need to fall just 29 units, so within the 60 frames they lie on the floor. They
    // stand 60 apart with a width of 40 and do not touch one another. The world is thus dropped
    // with five live contacts and a call-back set.
    for (int i = 0; i < 5; ++i) addBody({400.0f + 60 * i, 150}, ballDef(20));
    frames(60);
    director().replaceScene(Scene::createWithPhysics());
    frames(2);
    // The old scene's pointer is compared and not used, since that scene has been replaced.
    EXPECT_NE(director().runningScene(), scene_);
}

TEST_F(PhysicsLifetime, BodyJoinsTheWorldWhenItsNodeEntersAPhysicsScene) {
    Node* holder = Node::create();
    Node* ball = Node::create();
    ball->setPosition({640, 500});
    ball->setPhysicsBody(PhysicsBody::create(ballDef(10)));
    holder->addChild(ball);
    // The parent is in no scene yet, so the ball's body waits without a world.
    EXPECT_EQ(world_->bodyCount(), 0u);
    scene_->addChild(holder);
    // The body hangs on a child of the added node, so joining has to reach down the whole subtree,
    // and it does so at once, before any frame runs.
    EXPECT_EQ(world_->bodyCount(), 1u);
    frames(30);
    EXPECT_LT(ball->y(), 495);
}

}  // namespace
