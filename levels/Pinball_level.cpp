/*
 * Runs a pinball table on a physics world: balls shot from a lane at the left, two flippers,
 * bumpers that kick, driven spinners and triangles that flash. InitAll builds the nodes and starts
 * two timers; the first touch starts a third for the launches. Flippers and spinners are dynamic
 * bodies without gravity, so update puts them back in place every frame, while the 1/24 s tick
 * lowers the flippers, turns the bumpers and checks the balls. Bumper hits come through the
 * world's contact callback and give points. Once all balls have dropped out below, lev_success
 * follows after a delay and shows the panel.
 */
#include "levels/Pinball_level.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/sound.h"
#include "engine/actions.h"
#include "engine/physics.h"
#include "engine/random.h"
#include "frame/Levele_class.h"

namespace {

const char* const kTickTimer = "spec1";
const char* const kLaunchTimer = "shar_start";
const char* const kHoldTimer = "update";
constexpr float kTick = 1.0f / 24;
constexpr float kLaunchInterval = 0.5f;

// ---- materials (density, restitution, friction) ----
const eng::PhysicsMaterial kWall{1, 1, 1};
const eng::PhysicsMaterial kBumper{0.7f, 0.7f, 0.7f};
const eng::PhysicsMaterial kBall{0.7f, 1, 1};
constexpr uint32_t kContactTest = 1;

// ---- the table ----
const eng::Vec2 kBackgroundPos{640, 384};
const char* const kPostPicture = "Pinball_level/palka_left.png";
const eng::Vec2 kPostPos{102, 0};
const eng::Vec2 kPostAnchor{0.5f, 0};
constexpr float kPostLowered = -200;
constexpr float kPostRaised = 0;
const eng::Vec2 kDeflectorPos{45, 710};
constexpr float kDeflectorRotation = 45;

struct WallSpec {
    eng::Vec2 position;
    eng::Size size;
    uint32_t contactTest;
};
// There is no wall at the bottom: a ball that gets past the flippers falls out of the table, and
// that is what ends the level. addWalls loops over exactly three entries.
const WallSpec kWallSpecs[] = {
    {{0, 384}, {2, 768}, kContactTest},     // left
    {{1279, 384}, {2, 768}, kContactTest},  // right
    {{640, 767}, {1280, 2}, 0},             // top
};

// The guides' tops slope down towards the flippers; their outlines are their pictures' shapes.
struct GuideSpec {
    const char* picture;
    eng::Vec2 position;
    eng::Vec2 outline[4];
};
// Outlines are relative to the guide's position. The left guide's top runs from (112, 200) down to
// (482, 100), the right one's from (1276, 200) down to (906, 100).
const GuideSpec kGuideSpecs[Pinball_level::kSides] = {
    {"Pinball_level/add1.png", {297, 100}, {{-185, 100}, {185, 0}, {185, -100}, {-185, -100}}},
    {"Pinball_level/add2.png", {1091, 100}, {{-185, 0}, {185, 100}, {185, -100}, {-185, -100}}},
};

// Each flipper stands beside the inner end of its guide (185 half width, 40 gap, 5 more).
constexpr float kFlipperFromGuide = 185 + 40 + 5;
constexpr float kFlipperY = 52;
constexpr float kFlipperMass = 10000000;
struct FlipperSpec {
    const char* picture;
    eng::Vec2 anchor;  // the pivot, near the outer end
    float side;        // +1 left, -1 right: mirrors every angle and turn below
    float xFromGuide;  // signed offset from the guide's centre
};
// The pivots land at x = 297 + 230 = 527 and x = 1091 - 230 = 861.
const FlipperSpec kFlipperSpecs[Pinball_level::kSides] = {
    {"Pinball_level/bita_left.png", {0.26f, 0.5f}, 1, kFlipperFromGuide},
    {"Pinball_level/bita_right.png", {0.73f, 0.5f}, -1, -kFlipperFromGuide},
};
// Angles for the left flipper, clockwise degrees; the right one uses them mirrored.
constexpr float kFlipperRestAngle = 10;  // tip down
constexpr float kFlipperTopAngle = -25;  // lifted past this, it is caught...
constexpr float kFlipperCaughtAt = -23;  // ...and put here
constexpr float kFlipperFallStep = 4;    // degrees per tick back towards rest
constexpr float kFlipperKick = 10;       // rad/s counter-clockwise: the free end swings up
constexpr int kLeftHalfEndsAt = 690;     // a tap at a whole x below this flips the left flipper

struct BumperSpec {
    const char* name;
    const char* picture;
    eng::Vec2 position;
    float turn;  // degrees per tick
};
const BumperSpec kBumperSpecs[Pinball_level::kBumpers] = {
    {"krug1", "Pinball_level/krug1.png", {674, 650}, 10},
    {"krug2", "Pinball_level/krug2.png", {274, 350}, -10},
    {"krug3", "Pinball_level/krug3.png", {1074, 350}, -5},
};
constexpr int kBumperPoints = 5;
constexpr int kBumperKick = 200;   // new velocity components in -200...200
constexpr int kPopupScatter = 50;  // the popup appears up to 50 from the bumper's centre
constexpr float kBumperJump = 10;
constexpr float kBumperJumpTime = 0.2f;

struct SpinnerSpec {
    const char* picture;
    int boxFrom;  // the spinner whose picture gives this one's box
    eng::Vec2 place;
    float spin;  // rad/s counter-clockwise
};
// The third spinner shows the first one's picture but collides with the second one's box. boxFrom
// must name the spinner itself or one that is built earlier.
const SpinnerSpec kSpinnerSpecs[Pinball_level::kSpinners] = {
    {"Pinball_level/krutilka1.png", 0, {494, 550}, 10},
    {"Pinball_level/krutilka2.png", 1, {894, 450}, -4},
    {"Pinball_level/krutilka1.png", 1, {1180, 650}, -11},
};

// Two diagonal rows of five, one on each side, falling away from the top corners.
const char* const kTrianglePictures[] = {"Pinball_level/treug_green.png", "Pinball_level/treug_red.png",
                                         "Pinball_level/treug_blue.png", "Pinball_level/treug_green.png",
                                         "Pinball_level/treug_red.png"};
constexpr int kTrianglesPerSide = sizeof kTrianglePictures / sizeof kTrianglePictures[0];
const eng::Vec2 kRightRowTop{1000, 680};
const eng::Vec2 kLeftRowTop{350, 680};
constexpr float kTriangleStep = 45;
constexpr float kRightRowRotation = -45;
constexpr float kLeftRowRotation = 45;
constexpr float kFlashRadius = 42;  // a ball's reach, measured from its centre
constexpr float kFlashTime = 0.2f;

// ---- the balls ----
const char* const kBallPictures[Pinball_level::kBalls] = {
    "Pinball_level/shar1.png", "Pinball_level/shar2.png", "Pinball_level/shar3.png"};
// Top of the stack first: balls are launched in index order, so none has another still waiting
// above it in the lane.
const eng::Vec2 kBallStack[Pinball_level::kBalls] = {{51, 251}, {51, 151}, {51, 51}};
constexpr float kBallMass = 1000;
constexpr float kLaunchSpin = 10;  // rad/s either way
constexpr int kLaunchDrift = 10;   // sideways units/s either way
constexpr int kLaunchSpeedMin = 800;
constexpr int kLaunchSpeedMax = 1500;
constexpr float kLostBelow = -50;
constexpr float kEndDelay = 2;
const eng::Vec2 kEyesPos{42, 50};  // in the ball's own space
constexpr float kEyesShut = 0.7f;
constexpr float kEyesOpen = 2.0f;

// ---- the panel, in its frame picture's space: the balls chase round a triangle ----
constexpr float kPanelBallScale = 0.5f;
constexpr float kPanelLeg = 1;
struct PanelBall {
    eng::Vec2 start;
    eng::Vec2 route[3];
};
// Each route ends at its own start, so the repeat has no jump. A ball's first corner is where the
// next ball starts, and with equal leg times the three stay one corner apart.
const PanelBall kPanelBalls[Pinball_level::kBalls] = {
    {{159, 330}, {{299, 330}, {229, 470}, {159, 330}}},
    {{299, 330}, {{229, 470}, {159, 330}, {299, 330}}},
    {{229, 470}, {{159, 330}, {299, 330}, {229, 470}}},
};

// A box over the whole picture, wherever the anchor point (where the body sits) is.
eng::ShapeDef pictureBox(const eng::Node* n, eng::Size size, eng::PhysicsMaterial m) {
    // The offset runs from the anchor to the picture's centre. The post's anchor (0.5, 0) lifts
    // the box by half its height; the left flipper's 0.26 shifts it right by 0.24 of the width.
    const eng::Vec2 a = n->anchorPoint();
    return eng::boxShape(size, m, {(0.5f - a.x) * size.width, (0.5f - a.y) * size.height});
}

eng::BodyDef staticBody(eng::ShapeDef shape, uint32_t contactTest = 0) {
    eng::BodyDef def = eng::defaultBodyDef();
    def.dynamic = false;
    def.shapes.push_back(std::move(shape));
    def.contactTestMask = contactTest;
    return def;
}

// Takes the point of the box nearest to the centre and compares squared distances, so no root is
// needed. With a box from (0, 0) to (10, 10) and radius 5, a centre at (13, 14) is 3 and 4 away
// and just touches. A centre inside the box has distance 0 and touches too.
bool circleTouchesBox(eng::Vec2 centre, float radius, const eng::Rect& box) {
    const float nearestX = std::clamp(centre.x, box.minX(), box.maxX());
    const float nearestY = std::clamp(centre.y, box.minY(), box.maxY());
    const float dx = centre.x - nearestX, dy = centre.y - nearestY;
    return dx * dx + dy * dy <= radius * radius;
}

// Two eye pictures swap for a blink; each ball blinks at a slightly different rate.
void addBlinkingEyes(eng::Sprite* ball, int b) {
    using namespace eng::act;
    eng::Sprite* open = ball->add(eng::Sprite::create("Pinball_level/eye1.png"));
    eng::Sprite* shut = ball->add(eng::Sprite::create("Pinball_level/eye2.png"));
    // Both pictures run the same toggles, so hiding one at the start keeps them opposite for good.
    // The first toggle comes before any delay: ball 0 begins with its eyes shut for 0.7 s and then
    // open for 2 s, while ball 2 uses 0.9 s and 2.2 s.
    shut->setVisible(false);
    const float lag = b / 10.0f;
    for (eng::Sprite* eyes : {open, shut}) {
        eyes->setPosition(kEyesPos);
        eyes->runAction(repeatForever(sequence(toggleVisibility(), delay(kEyesShut + lag), toggleVisibility(),
                                               delay(kEyesOpen + lag))));
    }
}

}  // namespace

eng::Scene* Pinball_level::createScene() {
    return createLevelScene<Pinball_level>();
}

// ---- the table ----

void Pinball_level::InitAll() {
    // The order of these calls matters: the deflector takes its box from the post's picture size,
    // and spinner 2 takes its box from spinner 1, so the post and spinner 1 must exist first.
    addBackground();
    addPost();
    addWalls();
    addDeflector();
    addGuides();
    addFlippers();
    addBumpers();
    addSpinner(0);
    addSpinner(1);
    addTriangles();
    addSpinner(2);
    addBalls();
    // Has to be recorded after the flippers are placed and before the update timer runs, because
    // holdFlipper puts them back on these points every frame.
    for (int side = 0; side < kSides; ++side) flipper_rest[side] = flippers[side]->position();
    if (eng::PhysicsWorld* world = physicsWorld())
        world->onContactBegin = [this](eng::Node* a, eng::Node* b) { return onContactBegin(a, b); };
    schedule(kTickTimer, kTick, [this](float dt) { spec1_onTimePassed(dt); });
    schedule(kHoldTimer, 0, [this](float dt) { update(dt); });
}

void Pinball_level::addBackground() {
    background = add(eng::Sprite::create("Pinball_level/back1.png"));
    background->setPosition(kBackgroundPos);
}

// The anchor is at the foot, so y is the height of the foot: 0 when raised, -200 while the balls
// are being launched. The post stands at x 102, to the right of the balls waiting at x 51.
void Pinball_level::addPost() {
    post = add(eng::Sprite::create(kPostPicture));
    post->setAnchorPoint(kPostAnchor);
    post->setPosition(kPostPos);
    post->setPhysicsBody(eng::PhysicsBody::create(staticBody(pictureBox(post, post->contentSize(), kWall))));
}

void Pinball_level::addWalls() {
    for (int i = 0; i < 3; ++i) {
        const WallSpec& w = kWallSpecs[i];
        walls[i] = add(eng::Node::create());
        walls[i]->setPosition(w.position);
        walls[i]->setPhysicsBody(
            eng::PhysicsBody::create(staticBody(eng::boxShape(w.size, kWall), w.contactTest)));
    }
}

// A hidden body above the launch lane, turned by 45 degrees so that rising balls glance off it.
// The box size comes from the post, which therefore has to be added earlier.
void Pinball_level::addDeflector() {
    deflector = add(eng::Sprite::create(kPostPicture));
    deflector->setVisible(false);
    deflector->setColor(eng::Color3B::green());
    deflector->setPosition(kDeflectorPos);
    deflector->setRotation(kDeflectorRotation);
    deflector->setPhysicsBody(
        eng::PhysicsBody::create(staticBody(pictureBox(deflector, post->contentSize(), kWall))));
}

void Pinball_level::addGuides() {
    for (int side = 0; side < kSides; ++side) {
        const GuideSpec& g = kGuideSpecs[side];
        guides[side] = add(eng::Sprite::create(g.picture));
        guides[side]->setPosition(g.position);
        const std::vector<eng::Vec2> outline(std::begin(g.outline), std::end(g.outline));
        guides[side]->setPhysicsBody(eng::PhysicsBody::create(staticBody(eng::polygonShape(outline, kWall))));
    }
}

void Pinball_level::addFlippers() {
    for (int side = 0; side < kSides; ++side) {
        const FlipperSpec& f = kFlipperSpecs[side];
        eng::Sprite* flipper = add(eng::Sprite::create(f.picture));
        // The anchor must be set before pictureBox is called, since the box's offset is worked out
        // from it; the body then turns about the pivot, not the picture's centre.
        flipper->setAnchorPoint(f.anchor);
        flipper->setPosition(kGuideSpecs[side].position.x + f.xFromGuide, kFlipperY);
        flipper->setRotation(kFlipperRestAngle * f.side);
        eng::BodyDef def = eng::defaultBodyDef();
        def.shapes.push_back(pictureBox(flipper, flipper->contentSize(), kWall));
        // Ten thousand times a ball's mass, so an impact hardly disturbs the flipper. What
        // movement is left over is undone in holdFlipper.
        def.mass = kFlipperMass;
        def.gravityEnabled = false;
        flipper->setPhysicsBody(eng::PhysicsBody::create(def));
        flippers[side] = flipper;
    }
}

void Pinball_level::addBumpers() {
    for (int i = 0; i < kBumpers; ++i) {
        const BumperSpec& s = kBumperSpecs[i];
        bumpers[i] = add(eng::Sprite::create(s.picture));
        // onContactBegin recognises a bumper by this name alone, so it must stay equal to the one
        // in kBumperSpecs.
        bumpers[i]->setName(s.name);
        bumpers[i]->setPosition(s.position);
        const float radius = bumpers[i]->contentSize().width / 2;
        bumpers[i]->setPhysicsBody(
            eng::PhysicsBody::create(staticBody(eng::circleShape(radius, kBumper), kContactTest)));
    }
}

void Pinball_level::addSpinner(int i) {
    const SpinnerSpec& s = kSpinnerSpecs[i];
    spinners[i] = add(eng::Sprite::create(s.picture));
    spinners[i]->setPosition(s.place);
    const eng::Size box = i == s.boxFrom ? spinners[i]->contentSize() : spinners[s.boxFrom]->contentSize();
    eng::BodyDef def = eng::defaultBodyDef();
    def.shapes.push_back(pictureBox(spinners[i], box, kBumper));
    def.gravityEnabled = false;
    def.contactTestMask = kContactTest;
    spinners[i]->setPhysicsBody(eng::PhysicsBody::create(def));
}

// With i = 4 the rows end at (1180, 500) on the right and (170, 500) on the left. Right ones take
// the even indices and left ones the odd, so the array needs two entries per picture.
void Pinball_level::addTriangles() {
    for (int i = 0; i < kTrianglesPerSide; ++i) {
        const float step = kTriangleStep * i;
        eng::Sprite* right = add(eng::Sprite::create(kTrianglePictures[i]));
        right->setPosition(kRightRowTop.x + step, kRightRowTop.y - step);
        right->setRotation(kRightRowRotation);
        eng::Sprite* left = add(eng::Sprite::create(kTrianglePictures[i]));
        left->setPosition(kLeftRowTop.x - step, kLeftRowTop.y - step);
        left->setRotation(kLeftRowRotation);
        triangles[2 * i] = right;
        triangles[2 * i + 1] = left;
    }
}

void Pinball_level::addBalls() {
    for (int b = 0; b < kBalls; ++b) {
        balls[b] = add(eng::Sprite::create(kBallPictures[b]));
        balls[b]->setPosition(kBallStack[b]);
        addBlinkingEyes(balls[b], b);
        eng::BodyDef def = eng::defaultBodyDef();
        def.shapes.push_back(eng::circleShape(balls[b]->contentSize().width / 2, kBall));
        def.mass = kBallMass;
        def.contactTestMask = kContactTest;
        def.enabled = false;  // waits in the lane for the launch
        balls[b]->setPhysicsBody(eng::PhysicsBody::create(def));
    }
}

// ---- touches ----

void Pinball_level::levelTouchBegan(const myTouchEvent& ev, const eng::Touch&) {
    onSceneTouchEvent(ev);
}

void Pinball_level::levelTouchMoved(const myTouchEvent& ev, const eng::Touch&) {
    onSceneTouchEvent(ev);
}

void Pinball_level::levelTouchEnded(const myTouchEvent& ev, const eng::Touch&) {
    // This row has no clock, so the frame's first-tap start does nothing; it stays for the
    // frame's contract with every level.
    startClockOnFirstTap();
    onSceneTouchEvent(ev);
}

// Touch began, moved and ended all lead here, and whichever comes first starts the launch.
// pin_started makes sure that this happens once.
void Pinball_level::onSceneTouchEvent(const myTouchEvent& ev) {
    if (!pin_started) {
        pin_started = true;
        post->setPositionY(kPostLowered);
        launchBall(0);
        launch_count = 1;
        // Measured from the first touch, ball 1 leaves at 0.5 s, ball 2 at 1 s, and the post comes
        // back up at 3 s.
        schedule(kLaunchTimer, kLaunchInterval, [this](float dt) { shar_start_onTimePassed(dt); });
    }
    // Until the second ball is out a tap only launches.
    if (ev.phase == kTouchBegan && launch_count > 1) flip(ev.x);
}

void Pinball_level::flip(float x) {
    // The touch is taken in whole units; a touch far off any screen is clamped first, because
    // converting a float beyond the int range is undefined.
    const float units = std::isfinite(x) ? std::clamp(x, -1e6f, 1e6f) : 0.0f;
    // The cast cuts off the fraction: 689.9 becomes 689 and flips the left flipper, 690 flips the
    // right. An x that is not finite has become 0 above and so counts as left.
    const bool left = static_cast<int>(units) < kLeftHalfEndsAt;
    const int side = left ? kLeft : kRight;
    // This only starts the swing. The sign makes it 10 for the left flipper and -10 for the right,
    // which lifts both inner ends; letFlipperFall stops the swing at the top and brings the
    // flipper back.
    flippers[side]->physicsBody()->setAngularVelocity(kFlipperKick * kFlipperSpecs[side].side);
    PlaySound("chik1", false);
}

// ---- the launch ----

void Pinball_level::launchBall(int b) {
    eng::PhysicsBody* body = balls[b]->physicsBody();
    body->setEnabled(true);
    // Each draw goes into its own local, in the order spin, vx, vy. Swapping them would give a
    // different launch for the same generator state.
    const float spin = eng::rng().realIn(-kLaunchSpin, kLaunchSpin);
    body->setAngularVelocity(spin);
    const int vx = eng::rng().intIn(-kLaunchDrift, kLaunchDrift);
    const int vy = eng::rng().intIn(kLaunchSpeedMin, kLaunchSpeedMax);
    body->setVelocity({static_cast<float>(vx), static_cast<float>(vy)});
}

void Pinball_level::shar_start_onTimePassed(float) {
    if (launch_count < kBalls) {
        launchBall(launch_count);
    } else if (launch_count > 5) {
        // Three idle ticks after the last launch: every ball has left the lane.
        post->setPositionY(kPostRaised);
        unschedule(kLaunchTimer);
    }
    // Goes on counting through the idle ticks: 3, 4 and 5 pass without action, 6 raises the post,
    // and the count stops at 7. It stays above 1, so taps keep working the flippers.
    launch_count += 1;
}

// ---- every frame ----

void Pinball_level::update(float) {
    for (int i = 0; i < kSpinners; ++i) holdSpinner(i);
    for (int side = 0; side < kSides; ++side) holdFlipper(side);
}

// The spinner is a dynamic body that balls can push, so its place, zero velocity and spin are all
// set again each frame. Its angle is left to the physics: 10 rad/s is about 1.6 turns a second.
void Pinball_level::holdSpinner(int i) {
    spinners[i]->setPosition(kSpinnerSpecs[i].place);
    eng::PhysicsBody* body = spinners[i]->physicsBody();
    body->setVelocity({0, 0});
    body->setAngularVelocity(kSpinnerSpecs[i].spin);
}

// The flipper may only swing up from its rest angle; it never falls below it.
void Pinball_level::holdFlipper(int side) {
    const float s = kFlipperSpecs[side].side;
    eng::Sprite* flipper = flippers[side];
    flipper->setPosition(flipper_rest[side]);
    eng::PhysicsBody* body = flipper->physicsBody();
    body->setVelocity({0, 0});
    // Multiplying by s makes upward positive for both sides. Any downward spin, such as a ball
    // landing on the flipper may cause, is dropped here, so lowering is left to letFlipperFall.
    if (s * body->angularVelocity() < 0) body->setAngularVelocity(0);
    // Angles are clockwise, so a larger s * rotation means a lower tip. The fall steps can
    // overshoot, for example from 9 to 13, and this brings the flipper back to exactly 10.
    if (s * flipper->rotation() > kFlipperRestAngle) {
        body->setAngularVelocity(0);
        flipper->setRotation(kFlipperRestAngle * s);
    }
}

// ---- the tick ----

void Pinball_level::spec1_onTimePassed(float) {
    for (int side = 0; side < kSides; ++side) letFlipperFall(side);
    // At 24 ticks a second the turns of 10, -10 and -5 degrees make 240, -240 and -120 degrees a
    // second.
    for (int i = 0; i < kBumpers; ++i) bumpers[i]->setRotation(bumpers[i]->rotation() + kBumperSpecs[i].turn);
    flashTrianglesUnderBalls();
    endWhenAllBallsAreLost();
}

// Past -25 the swing is stopped and the flipper set to -23; later ticks add 4 each, so nine of
// them reach 13, which holdFlipper cuts to 10. The step also applies during the upswing, but a
// kick of 10 rad/s is about 24 degrees a tick and easily outruns it. At the rest angle neither
// branch applies.
void Pinball_level::letFlipperFall(int side) {
    const float s = kFlipperSpecs[side].side;
    eng::Sprite* flipper = flippers[side];
    if (s * flipper->rotation() < kFlipperTopAngle) {
        flipper->physicsBody()->setAngularVelocity(0);
        flipper->setRotation(kFlipperCaughtAt * s);
    } else if (s * flipper->rotation() < kFlipperRestAngle) {
        flipper->setRotation(flipper->rotation() + kFlipperFallStep * s);
    }
}

void Pinball_level::flashTrianglesUnderBalls() {
    using namespace eng::act;
    for (const eng::Sprite* ball : balls) {
        for (eng::Sprite* triangle : triangles) {
            // Only a picture test, with no part in the physics: the ball's position with a reach
            // of 42 against the triangle's bounding box. A hit darkens the triangle to black and
            // brings it back to white, 0.4 s in all.
            if (!circleTouchesBox(ball->position(), kFlashRadius, triangle->boundingBox())) continue;
            triangle->runAction(sequence(tintTo(kFlashTime, 0, 0, 0), tintTo(kFlashTime, 255, 255, 255)));
        }
    }
}

// One ball at y -50 or above keeps the game going. Unlaunched balls wait at y 51 or higher, so the
// level cannot end before every ball has been launched.
void Pinball_level::endWhenAllBallsAreLost() {
    if (is_ending) return;
    for (const eng::Sprite* ball : balls)
        if (ball->y() >= kLostBelow) return;
    // The tick keeps running during the two seconds of delay, about 48 more times; without this
    // flag each one would queue another lev_success.
    is_ending = true;
    runAction(eng::act::sequence(eng::act::delay(kEndDelay), eng::act::callFunc([this] { lev_success(); })));
}

// ---- bumpers ----

bool Pinball_level::onContactBegin(eng::Node* a, eng::Node* b) {
    // A contact may come without one of its nodes; it is then passed on as an ordinary collision.
    // Returning true on every path means that bumper hits keep their physical bounce handling as
    // well.
    if (!a || !b) return true;
    for (const BumperSpec& s : kBumperSpecs) {
        // The two nodes can come in either order, so both are compared, and the bumper is handed
        // on as the first argument.
        if (a->name() == s.name) {
            kickOffBumper(a, b);
        } else if (b->name() == s.name) {
            kickOffBumper(b, a);
        }
    }
    return true;
}

void Pinball_level::kickOffBumper(eng::Node* bumper, eng::Node* ball) {
    using namespace eng::act;
    // The old velocity is replaced, not added to, so the ball may leave in any direction and even
    // slowly: each component is a whole number from -200 to 200, 0 included.
    if (eng::PhysicsBody* body = ball->physicsBody()) {
        const int vx = eng::rng().intIn(-kBumperKick, kBumperKick);
        const int vy = eng::rng().intIn(-kBumperKick, kBumperKick);
        body->setVelocity({static_cast<float>(vx), static_cast<float>(vy)});
    }
    // The tints take no time, so the bumper is red while it rises for 0.2 s and white again while
    // it sinks. The two moves are relative and cancel out, which brings it back to its height.
    bumper->runAction(sequence(tintTo(0, 255, 0, 0), moveBy(kBumperJumpTime, {0, kBumperJump}),
                               tintTo(0, 255, 255, 255), moveBy(kBumperJumpTime, {0, -kBumperJump})));
    const int dx = eng::rng().intIn(-kPopupScatter, kPopupScatter);
    const int dy = eng::rng().intIn(-kPopupScatter, kPopupScatter);
    ochko(bumper->x() + dx, bumper->y() + dy, kBumperPoints);
}

// ---- end ----

void Pinball_level::lev_success() {
    // Nothing is built a second time once the level has finished. The balls are added between
    // createPanel and finishPanel because they need the panel's frame picture as their parent.
    if (is_finished) return;
    createPanel();
    addChasingBallsToPanel();
    finishPanel();
}

void Pinball_level::addChasingBallsToPanel() {
    using namespace eng::act;
    eng::Sprite* frame = panel->frame_pic;
    // These are new sprites without physics bodies, drawn at half size and moved by actions alone;
    // the table's own balls are left where they fell. Positions are in the frame picture's space,
    // so the chase moves along with the panel.
    for (int b = 0; b < kBalls; ++b) {
        const PanelBall& p = kPanelBalls[b];
        eng::Sprite* ball = frame->add(eng::Sprite::create(kBallPictures[b]));
        ball->setScale(kPanelBallScale);
        ball->setPosition(p.start);
        addBlinkingEyes(ball, b);
        ball->runAction(repeatForever(sequence(moveTo(kPanelLeg, p.route[0]), moveTo(kPanelLeg, p.route[1]),
                                               moveTo(kPanelLeg, p.route[2]))));
    }
}
