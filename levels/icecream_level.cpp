/*
 * Runs a catching game: a tapped lever drops a ball from its dispenser, cups slide left beneath,
 * and the eater swallows what reaches him. InitAll builds fixed pools of cups and balls, and from
 * then on a node's tag tells whether it is free or in use. Touches go through add_ball, while
 * shed1, scheduled when the clock starts, speeds the game up, lets cups in, moves them and empties
 * those that arrive. Falling balls are left to the physics engine; cups are placed by hand.
 * Callbacks at the end of action sequences hand levers, cups and balls back for reuse, so a
 * sequence must run to its end.
 */
#include "levels/icecream_level.h"

#include <iterator>
#include <vector>

#include "app/sound.h"
#include "engine/actions.h"
#include "engine/physics.h"
#include "engine/random.h"
#include "frame/Levele_class.h"

int icecream_level::ramp_cnt = 30;

namespace {

constexpr float kTick = 1.0f / 48;
const char* const kTickTimer = "shed1";

// ---- layout ----
const eng::Vec2 kBackgroundPos{640, 384};
const eng::Vec2 kEaterPos{130, 230};
const eng::Vec2 kCupPark{1580, 330};   // off-screen to the right
const eng::Vec2 kCupEntry{1345, 330};  // just beyond the right edge
const eng::Vec2 kBallPark{2000, 2000};
constexpr float kColumnX0 = 1009;  // lever and dispenser i stand at x = 1009 - 270 i
constexpr float kColumnStep = 270;
constexpr float kLeverY = 80;
constexpr float kDispenserTop = 770;
const eng::Vec2 kDispenserAnchor{0.5f, 1};  // hangs from its top edge
const eng::Vec2 kCreamPos{70, 261};         // in the dispenser's own space
const eng::Vec2 kCreamAnchor{0, 0.5f};      // empties towards its left end
const eng::Vec2 kLeverArmAnchor{0.5f, 0};
constexpr float kLeverRest = -30;
constexpr float kLeverPressed = 30;
// Read together with the cup height: cups travel at y = 330 with their floor 15 lower, so a ball
// falls roughly 250 units before it lands.
constexpr float kBallDropY = 566;  // behind the dispenser, which the ball falls out of

// The lever's own tap area, besides its dispenser's bounding box, relative to the lever node.
const eng::Rect kLeverTapArea{-68, -63, 136, 350};

const char* const kBallPictures[] = {"IcecreamLevel/ball1.png", "IcecreamLevel/ball2.png",
                                     "IcecreamLevel/ball3.png", "IcecreamLevel/ball4.png"};
constexpr int kBallPictureCount = sizeof kBallPictures / sizeof kBallPictures[0];

// The eater's pictures, in drawing order, in the eater's own space.
struct EaterPart {
    const char* picture;
    eng::Vec2 position;
    eng::Vec2 anchor;
    float scale;
    // The closed eyes must start hidden, because the blink only toggles visibility; started
    // visible, they would be shut for 1.4 s of each 1.6 s.
    bool visible;
};
// The order is shared by the spec table below and the slots array in addEater, which are matched
// by index alone. A part inserted in one place must go into the same place in the other two, or
// the member pointers end up on the wrong pictures.
enum EaterPartIndex { kEaterBack, kArmLeft, kArmRight, kEaterBody, kMouth, kEyes, kEyesClosed, kEaterParts };
const EaterPart kEaterPartSpecs[kEaterParts] = {
    {"IcecreamLevel/telo0.png", {0, 0}, {0.5f, 0.5f}, 1, true},
    {"IcecreamLevel/ruka1.png", {-70, -30}, {0.8f, 0.1f}, 1, true},
    {"IcecreamLevel/ruka2.png", {70, -30}, {0.2f, 0.1f}, 1, true},
    {"IcecreamLevel/telo.png", {0, 0}, {0.5f, 0.5f}, 1, true},
    {"IcecreamLevel/rot.png", {0, -40}, {0.5f, 0.5f}, 0.7f, true},
    {"IcecreamLevel/glaza.png", {0, 20}, {0.5f, 0.5f}, 1, true},
    {"IcecreamLevel/glaza_zakr.png", {-2, 18}, {0.5f, 0.5f}, 1, false},
};

// ---- bodies ----
const eng::PhysicsMaterial kSlippery{0, 0, 0};
// The cup's outline, open at the top, relative to the cup's centre.
const eng::Vec2 kCupOutline[] = {{-60, 54}, {-44, -15}, {41, -15}, {60, 54}};
constexpr float kCupBorder = 1;
constexpr float kBallRadius = 25;
constexpr float kBallAddedMass = 10000;

// ---- rules ----
constexpr int kRampEvery = 30;  // ticks between two speed-ups
// Tested before the subtraction, so 52 still shrinks to 48, and 48 then stays.
constexpr int kShrinkWhileAtLeast = 51;
constexpr int kIntervalShrink = 4;   // 300, 296, ..., 52, 48
constexpr double kSpeedUp = 0.06;    // added in double precision, stored as float
constexpr float kEaterReachX = 240;  // a cup left of this has reached the eater
// Wider than the cup: when a cup arrives its centre is just under 240 and its right rim, 60
// further on, just under 300, so balls lying anywhere in it are included.
constexpr float kEatenBallsLeftOf = 320;
constexpr float kMaxRise = 5;  // world units per second a ball may move upwards
// In the layer's space, as the ball is a child of the layer. The mouth picture itself sits at
// (130, 230) + (0, -40) = (130, 190).
const eng::Vec2 kMouthPoint{120, 195};
// chew waits the same 0.5 s before the mouth moves, so change both together.
constexpr float kToMouth = 0.5f;
const eng::Vec2 kCupTipDrop{-50, -400};
constexpr float kCupTipTime = 0.5f;
constexpr float kCupTipAngle = -70;

// ---- the panel, in its frame picture's space ----
const eng::Vec2 kPanelCupPos{230, 390};
const eng::Vec2 kPanelBallTop{230, 500};
const eng::Vec2 kPanelBallBottom{230, 340};
constexpr float kPanelScale = 0.7f;
// Each ball takes the picture of its own index, so this must not exceed kBallPictureCount.
constexpr int kPanelBalls = 3;
constexpr float kPanelBallGap = 0.4f;  // the balls drop one after another
constexpr float kPanelBallFall = 0.6f;
// Must be at least kPanelBallGap * (kPanelBalls - 1). With three balls the last one waits 0.8 s
// first and has exactly 0 s left to rest; a fourth would get a negative delay.
constexpr float kPanelCycleRest = 0.8f;

// Columns count from right to left: 0 is at x = 1009, 1 at 739, 2 at 469.
float columnX(int i) {
    return kColumnX0 - kColumnStep * i;
}

// Not dynamic, so gravity leaves the cup alone and moveCup decides where it is. The shape is a
// chain of edges rather than a filled polygon, which leaves room for balls inside.
eng::BodyDef cupBody() {
    eng::BodyDef def = eng::defaultBodyDef();
    def.dynamic = false;
    def.shapes.push_back(eng::edgeChainShape(
        std::vector<eng::Vec2>(std::begin(kCupOutline), std::end(kCupOutline)), kSlippery, kCupBorder));
    return def;
}

// Starts non-dynamic so that the unused balls stay at their parking place; dropBall switches the
// body on and eatBall switches it off again.
eng::BodyDef ballBody() {
    eng::BodyDef def = eng::defaultBodyDef();
    def.dynamic = false;
    def.shapes.push_back(eng::circleShape(kBallRadius, kSlippery));
    return def;
}

}  // namespace

eng::Scene* icecream_level::createScene() {
    return createLevelScene<icecream_level>();
}

// A wait of 0 brings the first cup in on the very first tick. The speed is per tick: 1.5 units at
// 48 ticks a second make 72 units a second.
void icecream_level::ReInitVars() {
    cup_interval = 300;
    cup_wait = 0;
    for (bool& ready : lever_ready) ready = true;
    cup_speed = 1.5f;
}

// ---- layout ----

void icecream_level::InitAll() {
    background = add(eng::Sprite::create("IcecreamLevel/back1.png"));
    background->setPosition(kBackgroundPos);
    addEater();
    addCups();
    addLevers();
    addBalls();
    addDispensers();
    addCupFronts();
    startIdleAnimations();
}

void icecream_level::addEater() {
    eater = add(eng::Sprite::create());
    eater->setPosition(kEaterPos);
    eng::Sprite** slots[kEaterParts] = {&eater_back, &arm_left, &arm_right,  &eater_body,
                                        &mouth,      &eyes,     &eyes_closed};
    for (int k = 0; k < kEaterParts; ++k) {
        const EaterPart& spec = kEaterPartSpecs[k];
        eng::Sprite* part = eater->add(eng::Sprite::create(spec.picture));
        part->setPosition(spec.position);
        part->setAnchorPoint(spec.anchor);
        part->setScale(spec.scale);
        part->setVisible(spec.visible);
        *slots[k] = part;
    }
}

void icecream_level::startIdleAnimations() {
    using namespace eng::act;
    // A blink of 0.2 s every 1.6 s.
    eyes_closed->runAction(repeatForever(
        sequence(delay(1.2f), toggleVisibility(), delay(0.2f), toggleVisibility(), delay(0.2f))));
    arm_left->runAction(repeatForever(sequence(rotateTo(1, 20), rotateTo(0.4f, 0))));
    arm_right->runAction(repeatForever(sequence(rotateTo(1, -20), rotateTo(0.4f, 0))));
    // Looking about.
    eyes->runAction(repeatForever(
        sequence(moveTo(1, {4, 22}), delay(1), moveTo(1, {4, 19}), delay(1), moveTo(1, {-2, 19}), delay(1))));
}

void icecream_level::addCups() {
    for (eng::Sprite*& cup : cups) {
        cup = add(eng::Sprite::create("IcecreamLevel/chasha1.png"));
        cup->setPosition(kCupPark);
        cup->setTag(kCupFree);
        cup->setPhysicsBody(eng::PhysicsBody::create(cupBody()));
    }
}

void icecream_level::addLevers() {
    for (int i = 0; i < kLevers; ++i) {
        levers[i] = add(eng::Sprite::create());
        levers[i]->setPosition(columnX(i), kLeverY);
        lever_arms[i] = levers[i]->add(eng::Sprite::create("IcecreamLevel/rychag.png"));
        lever_arms[i]->setAnchorPoint(kLeverArmAnchor);
        lever_arms[i]->setRotation(kLeverRest);
        levers[i]->add(eng::Sprite::create("IcecreamLevel/rychag_base.png"));
    }
}

// A ball's picture is drawn at random once and kept for good; later variety comes from dropBall
// picking a random ball.
void icecream_level::addBalls() {
    for (eng::Sprite*& ball : balls) {
        ball = add(eng::Sprite::create(kBallPictures[eng::rng().intIn(0, kBallPictureCount - 1)]));
        ball->setPosition(kBallPark);
        ball->setVisible(false);
        ball->setTag(kBallFree);
        ball->setPhysicsBody(eng::PhysicsBody::create(ballBody()));
        ball->physicsBody()->addMass(kBallAddedMass);
    }
}

void icecream_level::addDispensers() {
    for (int i = 0; i < kLevers; ++i) {
        dispensers[i] = add(eng::Sprite::create("IcecreamLevel/s1.png"));
        dispensers[i]->setPosition(columnX(i), kDispenserTop);
        dispensers[i]->setAnchorPoint(kDispenserAnchor);
        cream[i] = dispensers[i]->add(eng::Sprite::create("IcecreamLevel/red1.png"));
        cream[i]->setPosition(kCreamPos);
        cream[i]->setAnchorPoint(kCreamAnchor);
    }
}

void icecream_level::addCupFronts() {
    for (eng::Sprite*& front : cup_fronts) {
        front = add(eng::Sprite::create("IcecreamLevel/chasha_steklo.png"));
        front->setPosition(kCupPark);
    }
}

// ---- levers ----

void icecream_level::levelTouchBegan(const myTouchEvent& ev, const eng::Touch& t) {
    if (!is_running) return;
    const eng::Vec2 p{ev.x, ev.y};
    // The first ready lever that is hit takes the touch. A busy lever is skipped, so tapping it
    // again has no effect on it until its swing is over.
    for (int i = 0; i < kLevers; ++i) {
        if (!lever_ready[i]) continue;
        if (leverHit(i, p)) {
            add_ball(i);
            return;
        }
    }
}

bool icecream_level::leverHit(int i, eng::Vec2 p) const {
    if (dispensers[i]->boundingBox().containsPoint(p)) return true;
    // The lever node has no picture of its own to give a useful bounding box, hence the fixed
    // rectangle. For lever 0 at (1009, 80) it spans x 941 to 1077 and y 17 to 367.
    const eng::Rect area{levers[i]->x() + kLeverTapArea.minX(), levers[i]->y() + kLeverTapArea.minY(),
                         kLeverTapArea.size.width, kLeverTapArea.size.height};
    return area.containsPoint(p);
}

bool icecream_level::anyBallFree() const {
    for (const eng::Sprite* ball : balls)
        if (ball->tag() == kBallFree) return true;
    return false;
}

void icecream_level::add_ball(int i) {
    // Balls that missed the cups never come back; once all hundred are out, a press drops nothing,
    // and the lever does not pretend otherwise.
    if (!anyBallFree()) return;
    PlaySound("cremetube", false);
    // Stays false until the callback at the end of the arm's swing, which limits a lever to one
    // ball per 0.6 s.
    lever_ready[i] = false;
    swingLever(i);
    dropBall(i);
}

// All three sequences last 0.6 s, and the lever becomes ready only when the arm's ends, so a new
// press does not start them on top of running ones. Keep the lengths equal when retiming one.
void icecream_level::swingLever(int i) {
    using namespace eng::act;
    // Squash and stretch about the top edge.
    dispensers[i]->runAction(
        sequence(scaleTo(0.2f, 1, 0.8f), scaleTo(0.2f, 0.8f, 1.2f), scaleTo(0.2f, 1, 1)));
    cream[i]->runAction(sequence(scaleTo(0.1f, 0, 1), scaleTo(0.5f, 1, 1)));
    lever_arms[i]->runAction(sequence(rotateTo(0.1f, kLeverPressed), rotateTo(0.5f, kLeverRest),
                                      callFunc([this, i] { to_rychag_allowed(i); })));
}

// Draws indexes until it meets a free ball, so the caller must have made sure there is one, as
// add_ball does; otherwise the loop would not end.
void icecream_level::dropBall(int i) {
    int j = eng::rng().intIn(0, kBalls - 1);
    while (balls[j]->tag() != kBallFree) j = eng::rng().intIn(0, kBalls - 1);
    eng::Sprite* ball = balls[j];
    ball->setTag(kBallInPlay);
    ball->setPosition(dispensers[i]->x(), kBallDropY);
    ball->physicsBody()->setDynamic(true);  // from rest, whatever it did before
    ball->setVisible(true);
}

void icecream_level::to_rychag_allowed(int i) {
    lever_ready[i] = true;
}

// ---- cups ----

void icecream_level::add_chasha() {
    // Cups travel for a few hundred ticks and come at least 48 apart, so some of the twenty are
    // always free; the check only keeps the draw below from spinning if that ever changed.
    bool anyFree = false;
    for (const eng::Sprite* cup : cups) anyFree = anyFree || cup->tag() == kCupFree;
    if (!anyFree) return;
    int i = eng::rng().intIn(0, kCups - 1);
    while (cups[i]->tag() != kCupFree) i = eng::rng().intIn(0, kCups - 1);
    cups[i]->setTag(kCupTravelling);
    cups[i]->setPosition(kCupEntry);
    cups[i]->setVisible(true);
}

// The cup stays where it dropped, hidden; add_chasha gives it a place and shows it again when it
// is next drawn.
void icecream_level::to_chasha_tag(int i) {
    cups[i]->setTag(kCupFree);
}

// ---- the tick ----

void icecream_level::onStartTimeLevel() {
    schedule(kTickTimer, kTick, [this](float dt) { shed1(dt); });
}

// The interval is shortened before letCupsIn reads it, and a cup let in now already takes its
// first step in the loop below. Each front is copied after its cup has moved, otherwise it would
// trail one tick behind.
void icecream_level::shed1(float) {
    if (is_ending) return;
    rampUp();
    letCupsIn();
    capRisingBalls();
    for (int i = 0; i < kCups; ++i) {
        moveCup(i);
        showCupFront(i);
    }
}

// Every 30 ticks, that is 0.625 s, cups get closer together and faster. After 16 rounds (10 s) the
// interval is 300 - 64 = 236 ticks and the speed 1.5 + 0.96 = 2.46 units a tick.
void icecream_level::rampUp() {
    ramp_cnt -= 1;
    if (ramp_cnt > 0) return;
    if (cup_interval >= kShrinkWhileAtLeast) cup_interval -= kIntervalShrink;
    ramp_cnt = kRampEvery;
    cup_speed = static_cast<float>(cup_speed + kSpeedUp);
}

void icecream_level::letCupsIn() {
    cup_wait -= 1;
    if (cup_wait > 0) return;
    cup_wait = cup_interval;
    add_chasha();
}

// Only the upward part is cut and the sideways speed is kept: (30, 80) becomes (30, 5), while (30,
// -80) is left as it is.
void icecream_level::capRisingBalls() {
    // Balls never bounce or get flung upwards out of a cup.
    for (eng::Sprite* ball : balls) {
        if (ball->tag() != kBallInPlay) continue;
        eng::PhysicsBody* body = ball->physicsBody();
        const eng::Vec2 v = body->velocity();
        if (v.y > kMaxRise) body->setVelocity({v.x, kMaxRise});
    }
}

void icecream_level::moveCup(int i) {
    eng::Sprite* cup = cups[i];
    if (cup->tag() != kCupTravelling) return;
    if (cup->x() >= kEaterReachX) cup->setPositionX(cup->x() - cup_speed);
    // Checked after the step, so a cup is emptied on the tick it arrives: from 241 at speed 1.5 it
    // moves to 239.5 and is emptied at once. tipCupAway changes the tag, which keeps this from
    // happening twice for one trip.
    if (cup->x() < kEaterReachX) emptyCup(i);
}

// Balls are not tied to a particular cup: whichever are in play left of the limit get eaten,
// whatever their height.
void icecream_level::emptyCup(int i) {
    for (int j = 0; j < kBalls; ++j) {
        if (balls[j]->x() < kEatenBallsLeftOf && balls[j]->tag() == kBallInPlay) eatBall(j);
    }
    tipCupAway(i);
}

void icecream_level::eatBall(int j) {
    using namespace eng::act;
    eng::Sprite* ball = balls[j];
    // Takes the ball out of the simulation so that gravity does not pull against the moveTo. The
    // tag stays kBallInPlay during the flight, which keeps dropBall from picking this ball before
    // to_ball_tag frees it.
    ball->physicsBody()->setDynamic(false);
    ball->runAction(
        sequence(moveTo(kToMouth, kMouthPoint), toggleVisibility(), callFunc([this, j] { to_ball_tag(j); })));
    PlaySound("glot1", false);
    chew();
}

// Started once per ball eaten, so a full cup gulps and chews as many times over at once.
void icecream_level::chew() {
    using namespace eng::act;
    // Drops the sequence begun for the previous ball; several scalings running at once would fight
    // over the mouth's size.
    mouth->stopAllActions();
    mouth->runAction(sequence(delay(0.5f), scaleTo(0.2f, 0.7f, 1.0f), scaleTo(0.2f, 0.5f),
                              scaleTo(0.2f, 0.7f, 1.0f), scaleTo(0.2f, 0.5f)));
    for (eng::Sprite* arm : {arm_left, arm_right})
        arm->runAction(repeat(sequence(rotateTo(0.2f, 20), rotateTo(0.1f, 0)), 4));
    eater->runAction(sequence(delay(0.5f), skewTo(0.2f, 5, 0), skewTo(0.2f, -5, 0), skewTo(0.2f, 5, 0),
                              skewTo(0.2f, 0, 0)));
    eater->runAction(sequence(delay(0.5f), scaleTo(0.4f, 1.1f), scaleTo(0.4f, 1.0f)));
}

void icecream_level::tipCupAway(int i) {
    using namespace eng::act;
    eng::Sprite* cup = cups[i];
    // Neither free nor travelling: moveCup leaves the cup to its actions and add_chasha cannot
    // draw it until the drop is over.
    cup->setTag(kCupEmptying);
    cup->runAction(sequence(moveBy(kCupTipTime, kCupTipDrop), toggleVisibility(),
                            callFunc([this, i] { to_chasha_tag(i); })));
    // Tips over while it drops out of sight, then stands upright again, hidden.
    cup->runAction(sequence(rotateTo(kCupTipTime, kCupTipAngle), rotateTo(0, 0)));
}

// Copying the whole pose each tick makes the front follow the cup through its tipping and vanish
// with it, without any actions of its own.
void icecream_level::showCupFront(int i) {
    cup_fronts[i]->setPosition(cups[i]->position());
    cup_fronts[i]->setRotation(cups[i]->rotation());
    cup_fronts[i]->setVisible(cups[i]->isVisible());
}

void icecream_level::to_ball_tag(int j) {
    eng::Sprite* ball = balls[j];
    ball->setTag(kBallFree);
    // Has to come before the ball is parked, since it passes on the ball's position, which is
    // still the mouth point.
    ochko(ball->x(), ball->y(), 1);
    ball->setPosition(kBallPark);
}

// ---- end ----

void icecream_level::lev_success() {
    // A second call must not build another panel. createPanel has to come first, because the balls
    // are hung on the panel's frame picture.
    if (is_finished) return;
    createPanel();
    addDroppingBallsToPanel();
    finishPanel();
}

void icecream_level::addDroppingBallsToPanel() {
    using namespace eng::act;
    eng::Sprite* frame = panel->frame_pic;
    eng::Sprite* cupBack = eng::Sprite::create("IcecreamLevel/all_wins0.png");
    eng::Sprite* cupFront = eng::Sprite::create("IcecreamLevel/all_wins1.png");
    frame->addChild(cupBack);
    eng::Sprite* dropping[kPanelBalls];
    for (int k = 0; k < kPanelBalls; ++k) {
        dropping[k] = frame->add(eng::Sprite::create(kBallPictures[k]));
        dropping[k]->setPosition(kPanelBallTop);
        dropping[k]->setScale(kPanelScale);
        dropping[k]->setVisible(false);
    }
    frame->addChild(cupFront);  // the balls drop in between the two pictures
    for (eng::Sprite* pic : {cupBack, cupFront}) {
        pic->setPosition(kPanelCupPos);
        pic->setScale(kPanelScale);
    }
    // One cycle lasts 1.4 s for every ball; they drop 0.4 s apart.
    for (int k = 0; k < kPanelBalls; ++k) {
        // Each ball is hidden while it waits and while it jumps back to the top, so only the fall
        // is seen. Ball 1, for example, waits 0.4 s, falls for 0.6 s and rests 0.4 s.
        dropping[k]->runAction(repeatForever(sequence(
            delay(kPanelBallGap * k), toggleVisibility(), moveTo(kPanelBallFall, kPanelBallBottom),
            toggleVisibility(), delay(kPanelCycleRest - kPanelBallGap * k), moveTo(0, kPanelBallTop))));
    }
}
