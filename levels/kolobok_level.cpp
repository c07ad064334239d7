#include "levels/kolobok_level.h"

#include <algorithm>
#include <iterator>

#include "app/sound.h"
#include "engine/actions.h"
#include "engine/random.h"
#include "frame/Levele_class.h"

namespace {

using Level = kolobok_level;

constexpr float kTick = 1.0f / 72;
const char* const kTickTimer = "shed1";
const char* const kWindUpTimer = "start_l";
constexpr float kWindUpAfter = 1;  // seconds after the scene is entered

// ---- timeline ----
// Tick (counted from the first one) on which phase p begins: 1 at 10 s, 2 at 15 s, 3 at 20 s,
// the fly-off 4 at 30 s, 5 at about 32.1 s, and 6, the end, at 33 s.
constexpr int kPhaseStart[Level::kLastPhase + 1] = {0, 720, 1080, 1440, 2160, 2314, 2376};
constexpr int kFlyOff = 4;

// What each tick of a phase does to the world: the speed from 5 to about 30 by the end of phase 3,
// the slope 20 -> 31 -> 13 -> 49 degrees and, in the fly-off, back to about -28 while the world
// drops away and the bun sails on.
struct PhaseMotion {
    float speedStep;      // units per tick, per tick
    float slopeStep;      // degrees per tick
    eng::Vec2 worldStep;  // each of the three groups, layer units per tick
    eng::Vec2 bunStep;    // the bun, track units per tick
};
const PhaseMotion kMotion[Level::kLastPhase + 1] = {
    {0, 0, {0, 0}, {0, 0}},         {0.02f, 0.03f, {0, 0}, {0, 0}},        {0.01f, -0.05f, {0, 0}, {0, 0}},
    {0.02f, 0.05f, {0, 0}, {0, 0}}, {0, -0.5f, {-1.6f, -4.5f}, {3.5f, 0}}, {0, 0, {0, 0}, {0, 0}},
    {0, 0, {0, 0}, {0, 0}},
};

// ---- layout ----
const eng::Vec2 kBackgroundPos{640, 384};
const eng::Vec2 kFarHillsPos{0, 700};
const eng::Vec2 kTrackPos{0, 600};
const eng::Vec2 kNearHillsPos{0, 300};
constexpr float kTileX[Level::kCopies] = {0, 1280, 2560};
constexpr float kFenceX[Level::kCopies] = {640, 1920, 3200};
constexpr float kTreeX[Level::kCopies] = {690, 1970, 3250};
constexpr float kFarTileY = 0;
constexpr float kTrackTileY = 0;
constexpr float kNearTileY = 100;
constexpr float kStandingY = -80;    // fences and trees, on their foot
const eng::Vec2 kHangFromTop{0, 1};  // tiles hang below their group's line
const eng::Vec2 kStandOnFoot{0.5f, 0};
const eng::Color3B kNearHillsTint{248, 248, 248};
constexpr float kTreeScale = 0.5f;
constexpr float kTreeRotation = -20;

// Scenery that leaves at the left comes back at the right until the fly-off.
constexpr float kWrapAt = -1280;
constexpr float kWrapBy = 3840;
constexpr float kScatterX = 400;  // fences and trees come back a little nearer or farther
constexpr float kScatterScale = 0.2f;
constexpr float kFenceBaseScale = 0.8f;

// The bun, in the track's coordinates, and its parts in the bun's own.
const eng::Vec2 kBunPos{450, -50};
constexpr float kBunScale = 0.5f;
struct BunPart {
    const char* picture;
    eng::Vec2 position;
    eng::Vec2 anchor;
    float rotation;
    bool visible;
};
const eng::Vec2 kArmAnchor{0.2f, 0.2f};
const eng::Vec2 kMiddle{0.5f, 0.5f};
enum BunPartIndex { kBackArm, kBody, kSmile, kMouthOpen, kEyes, kEyesWide, kFrontArm, kBunParts };
const BunPart kBunLayout[kBunParts] = {
    {"KolobokLevel/ruka2.png", {60, 80}, kArmAnchor, 90, true},
    {"KolobokLevel/kolob1.png", {0, 0}, kMiddle, 0, true},
    {"KolobokLevel/rot_smile.png", {0, 0}, kMiddle, 0, true},
    {"KolobokLevel/rot_o.png", {0, 0}, kMiddle, 0, false},
    {"KolobokLevel/glaza1.png", {0, 0}, kMiddle, 0, true},
    {"KolobokLevel/glaza2.png", {0, 0}, kMiddle, 0, false},
    {"KolobokLevel/ruka2.png", {-80, 50}, kArmAnchor, 130, true},
};

// ---- snowballs ----
const char* const kSnowballPicture = "KolobokLevel/snej1.png";
const eng::Vec2 kPark{1800, 0};
constexpr float kParkedFrom = 1600;  // a snowball this far right is waiting to be launched
constexpr float kLaunchX = 1500;
constexpr int kHeights = 8;  // rows at y = -40, 10, ..., 310
constexpr float kLowestRow = -40;
constexpr float kRowStep = 50;
constexpr float kMinScale = 0.5f, kMaxScale = 0.7f;
constexpr float kMinRock = 1, kMaxRock = 2;  // seconds for each half of a rock
constexpr float kRockAngle = 90;
constexpr int kYellowOneIn = 9;
constexpr int kMinGap = 20, kMaxGap = 80;  // drawn per launch, divided by a tenth of the speed

// ---- rules ----
constexpr float kBunDiameter = 250;  // the body picture at scale 1
constexpr int kPoints = 1;
constexpr int kYellowPoints = 10;
constexpr float kPopupAbove = 400;
constexpr float kGulpSwell = 0.1f;  // the bun swells and settles 0.01 larger per snowball
constexpr float kGrowth = 0.01f;
constexpr float kGulpStep = 0.1f;
const eng::Vec2 kGulpLift{0, 2.5f};
constexpr float kGulpLiftTime = 0.2f;
constexpr float kMouthOpenTime = 0.2f;
constexpr float kSwallowTime = 0.3f;
constexpr float kSwallowedScale = 0.1f;

// ---- wind-up and jump ----
constexpr float kCrouch = 1;  // seconds of leaning back before the push
constexpr float kPush = 0.3f;
const eng::Vec2 kCrouchBack{-20, 0};
constexpr float kCrouchLean = -30;
constexpr float kBlink = 0.3f;
constexpr float kFrontArmCrouch = 0, kBackArmCrouch = -90;
constexpr float kArmSwing = 180;
constexpr float kJumpTime = 0.85f;
constexpr float kJumpHeight = 290;
constexpr float kJumpEyesAfter = 0.2f;
constexpr float kJumpEyesFor = 0.6f;

// ---- the panel, in its frame picture's space ----
const eng::Vec2 kFigurePos{229, 400};
constexpr float kFigureScale = 0.6f;
const BunPart kFigureLayout[] = {
    {"KolobokLevel/ruka2.png", {60, 80}, kArmAnchor, 30, true},
    {"KolobokLevel/kolob1.png", {0, 0}, kMiddle, 0, true},
    {"KolobokLevel/rot_smile.png", {0, 0}, kMiddle, 0, true},
    {"KolobokLevel/glaza1.png", {0, 0}, kMiddle, 0, false},
    {"KolobokLevel/glaza2.png", {0, 0}, kMiddle, 0, true},
    {"KolobokLevel/ruka2.png", {-80, 50}, kArmAnchor, -90, true},
};
enum FigurePartIndex { kFigBackArm, kFigBody, kFigSmile, kFigEyes, kFigEyesWide, kFigFrontArm, kFigParts };
constexpr float kFigureBlink = 0.5f, kFigureBlinkRest = 2.3f;
constexpr float kWave = 60, kWaveTime = 0.1f;
constexpr float kSway = 20, kSwayTime = 1;
const eng::Vec2 kBob{0, 10};
constexpr float kBobTime = 1;

eng::Sprite* addPart(eng::Node* parent, const BunPart& look) {
    eng::Sprite* part = parent->add(eng::Sprite::create(look.picture));
    part->setPosition(look.position);
    part->setAnchorPoint(look.anchor);
    part->setRotation(look.rotation);
    part->setVisible(look.visible);
    return part;
}

eng::Sprite* addGroup(eng::Node* parent, eng::Vec2 position, float slope) {
    eng::Sprite* group = parent->add(eng::Sprite::create());
    group->setPosition(position);
    group->setRotation(slope);
    return group;
}

eng::Sprite* addTile(eng::Node* group, const char* picture, eng::Vec2 position, eng::Vec2 anchor) {
    eng::Sprite* tile = group->add(eng::Sprite::create(picture));
    tile->setPosition(position);
    tile->setAnchorPoint(anchor);
    return tile;
}

bool circleTouchesRect(eng::Vec2 centre, float radius, const eng::Rect& r) {
    const float dx = centre.x - std::clamp(centre.x, r.minX(), r.maxX());
    const float dy = centre.y - std::clamp(centre.y, r.minY(), r.maxY());
    return dx * dx + dy * dy <= radius * radius;
}

}  // namespace

eng::Scene* kolobok_level::createScene() {
    return createLevelScene<kolobok_level>();
}

void kolobok_level::ReInitVars() {
    can_jump = false;
    track_speed = 5;
    slope = 20;
    phase = 0;
    ticks = 0;
    spawn_wait = 10;
}

// ---- layout ----

void kolobok_level::InitAll() {
    background = add(eng::Sprite::create("KolobokLevel/back1.png"));
    background->setPosition(kBackgroundPos);
    addFarHills();
    addTrack();
    addNearHills();
}

void kolobok_level::addFarHills() {
    far_hills = addGroup(this, kFarHillsPos, slope);
    for (int i = 0; i < kCopies; ++i)
        far_tiles[i] = addTile(far_hills, "KolobokLevel/back2.png", {kTileX[i], kFarTileY}, kHangFromTop);
    for (int i = 0; i < kCopies; ++i)
        fences[i] = addTile(far_hills, "KolobokLevel/zabor1.png", {kFenceX[i], kStandingY}, kStandOnFoot);
}

void kolobok_level::addTrack() {
    track = addGroup(this, kTrackPos, slope);
    for (int i = 0; i < kCopies; ++i)
        track_tiles[i] = addTile(track, "KolobokLevel/track1.png", {kTileX[i], kTrackTileY}, kHangFromTop);
    addBun();
    addSnowballs();
}

void kolobok_level::addBun() {
    bun = track->add(eng::Sprite::create());
    bun->setPosition(kBunPos);
    bun->setScale(kBunScale);
    eng::Sprite** slots[kBunParts] = {&back_arm, &bun_body,  &smile,    &mouth_open,
                                      &eyes,     &eyes_wide, &front_arm};
    for (int k = 0; k < kBunParts; ++k) *slots[k] = addPart(bun, kBunLayout[k]);
}

void kolobok_level::addSnowballs() {
    using namespace eng::act;
    for (eng::Sprite*& ball : snowballs) {
        ball = track->add(eng::Sprite::create(kSnowballPicture));
        ball->setPosition(kPark);
        ball->setTag(kInPlay);
        const float d = eng::rng().realIn(kMinRock, kMaxRock);
        // From 90 to -90 is half a turn either way; the way back is given as a relative turn so
        // that the snowball rocks instead of spinning on.
        ball->runAction(repeatForever(sequence(rotateTo(d, kRockAngle), rotateBy(d, -2 * kRockAngle))));
        if (eng::rng().intIn(0, kYellowOneIn - 1) == 0) ball->setColor(eng::Color3B::yellow());
    }
}

void kolobok_level::addNearHills() {
    near_hills = addGroup(this, kNearHillsPos, slope);
    for (int i = 0; i < kCopies; ++i) {
        near_tiles[i] = addTile(near_hills, "KolobokLevel/back2.png", {kTileX[i], kNearTileY}, kHangFromTop);
        near_tiles[i]->setColor(kNearHillsTint);
    }
    for (int i = 0; i < kCopies; ++i) {
        trees[i] = addTile(near_hills, "KolobokLevel/tree1.png", {kTreeX[i], kStandingY}, kStandOnFoot);
        trees[i]->setScale(kTreeScale);
        trees[i]->setRotation(kTreeRotation);
    }
}

// ---- wind-up ----

void kolobok_level::onSceneEntered() {
    // Only the first entry winds the bun up (a level scene is never covered, but the game must not
    // start twice if it were).
    if (wind_up_planned) return;
    wind_up_planned = true;
    scheduleOnce(kWindUpTimer, kWindUpAfter, [this](float) { start_l(); });
}

void kolobok_level::start_l() {
    using namespace eng::act;
    for (eng::Sprite* e : {eyes, eyes_wide})
        e->runAction(sequence(toggleVisibility(), delay(kBlink), toggleVisibility()));
    bun->runAction(sequence(moveBy(kCrouch, kCrouchBack), moveBy(kPush, -kCrouchBack)));
    bun->runAction(
        sequence(rotateTo(kCrouch, kCrouchLean), rotateTo(kPush, 0), callFunc([this] { start_l2(); })));
    front_arm->runAction(sequence(rotateTo(kCrouch, kFrontArmCrouch), rotateBy(kPush, kArmSwing)));
    back_arm->runAction(sequence(rotateTo(kCrouch, kBackArmCrouch), rotateBy(kPush, kArmSwing)));
}

void kolobok_level::start_l2() {
    eyes->setVisible(false);
    eyes_wide->setVisible(true);
    schedule(kTickTimer, kTick, [this](float dt) { shed1(dt); });
    can_jump = true;
}

// ---- jump ----

void kolobok_level::levelTouchBegan(const myTouchEvent&, const eng::Touch&) {
    if (can_jump) jump();
}

void kolobok_level::jump() {
    using namespace eng::act;
    can_jump = false;
    PlaySound("jump", false);
    for (eng::Sprite* e : {eyes, eyes_wide})
        e->runAction(
            sequence(delay(kJumpEyesAfter), toggleVisibility(), delay(kJumpEyesFor), toggleVisibility()));
    bun->runAction(sequence(jumpBy(kJumpTime, {0, 0}, kJumpHeight, 1), callFunc([this] { to_j_allowed(); })));
}

void kolobok_level::to_j_allowed() {
    can_jump = true;
}

// ---- the tick ----

void kolobok_level::shed1(float) {
    if (is_ending) return;
    if (advanceTimeline()) return;
    moveWorld();
    for (eng::Sprite* ball : snowballs) rollSnowball(ball);
    countDownToLaunch();
    scrollScenery();
    if (phase < kLastPhase) bun->setRotation(bun->rotation() + track_speed);
}

// Moves on to the next phase when its tick has come; true when the game is over.
bool kolobok_level::advanceTimeline() {
    const int t = ticks++;
    if (phase >= kLastPhase || t < kPhaseStart[phase + 1]) return false;
    ++phase;
    if (phase == kFlyOff) {
        PlaySound("vilet", false);
        hideSnowballs();
    }
    if (phase < kLastPhase) return false;
    lev_success();
    return true;
}

void kolobok_level::moveWorld() {
    const PhaseMotion& m = kMotion[phase];
    track_speed += m.speedStep;
    slope += m.slopeStep;
    for (eng::Sprite* group : {far_hills, track, near_hills}) {
        group->setPosition(group->position() + m.worldStep);
        group->setRotation(slope);
    }
    bun->setPosition(bun->position() + m.bunStep);
}

void kolobok_level::hideSnowballs() {
    for (eng::Sprite* ball : snowballs) ball->setVisible(false);
}

// Hidden snowballs of the fly-off roll on and are still swallowed.
void kolobok_level::rollSnowball(eng::Sprite* ball) {
    if (ball->x() >= kParkedFrom || ball->tag() == kSwallowed) return;
    ball->setPositionX(ball->x() - track_speed);
    if (ball->x() <= kWrapAt && phase < kFlyOff) ball->setPositionX(kPark.x);
    if (touchesBun(ball)) swallow(ball);
}

bool kolobok_level::touchesBun(const eng::Sprite* ball) const {
    const eng::Size size = ball->contentSize();
    const eng::Rect box{ball->boundingBox().origin.x, ball->boundingBox().origin.y,
                        size.width * ball->scale(), size.height * ball->scale()};
    return circleTouchesRect(bun->position(), bun->scale() * kBunDiameter * 0.5f, box);
}

void kolobok_level::swallow(eng::Sprite* ball) {
    using namespace eng::act;
    for (eng::Sprite* mouth : {smile, mouth_open})
        mouth->runAction(sequence(toggleVisibility(), delay(kMouthOpenTime), toggleVisibility()));
    const int points = ball->color() == eng::Color3B::yellow() ? kYellowPoints : kPoints;
    ochko(bun->x(), bun->y() + kPopupAbove, points);
    PlaySound("sneg", false);
    ball->setTag(kSwallowed);

    // Each gulp grows from the scale of its own moment, so gulps close together add up to more.
    const float s = bun->scale();
    bun->runAction(sequence(scaleTo(kGulpStep, s + kGulpSwell), scaleTo(kGulpStep, s + kGrowth)));
    bun->runAction(moveBy(kGulpLiftTime, kGulpLift));
    // Parked with a plain placement after both have ended, so it lands exactly on the park.
    ball->runAction(sequence(
        spawn(moveTo(kSwallowTime, bun->position()), scaleTo(kSwallowTime, kSwallowedScale)), place(kPark)));
}

void kolobok_level::countDownToLaunch() {
    spawn_wait -= 1;
    if (spawn_wait != 0 || phase >= kFlyOff) return;
    const int r = eng::rng().intIn(kMinGap, kMaxGap);
    spawn_wait = static_cast<int>(r / (track_speed / 10));
    launchSnowball();
}

void kolobok_level::launchSnowball() {
    // A parked snowball is always there in play (at most a few dozen are out at once), but the draw
    // below must not spin for ever if that ever changed.
    const bool anyParked = std::any_of(std::begin(snowballs), std::end(snowballs),
                                       [](const eng::Sprite* b) { return b->x() >= kPark.x; });
    if (!anyParked) return;
    eng::Sprite* ball = snowballs[eng::rng().intIn(0, kSnowballs - 1)];
    while (ball->x() < kPark.x) ball = snowballs[eng::rng().intIn(0, kSnowballs - 1)];
    ball->setTag(kInPlay);
    ball->setPosition(kLaunchX, kLowestRow + kRowStep * eng::rng().intIn(0, kHeights - 1));
    ball->setScale(eng::rng().realIn(kMinScale, kMaxScale));
}

void kolobok_level::scrollScenery() {
    for (int i = 0; i < kCopies; ++i) {
        scrollTile(far_tiles[i]);
        scrollTile(track_tiles[i]);
        scrollTile(near_tiles[i]);
        scrollScattered(fences[i], kFenceBaseScale);
        scrollScattered(trees[i], kTreeScale);
    }
}

void kolobok_level::scrollTile(eng::Sprite* tile) {
    tile->setPositionX(tile->x() - track_speed);
    if (tile->x() <= kWrapAt && phase < kFlyOff) tile->setPositionX(tile->x() + kWrapBy);
}

void kolobok_level::scrollScattered(eng::Sprite* thing, float baseScale) {
    thing->setPositionX(thing->x() - track_speed);
    if (thing->x() > kWrapAt || phase >= kFlyOff) return;
    thing->setPositionX(thing->x() + kWrapBy + eng::rng().realIn(-kScatterX, kScatterX));
    thing->setScale(baseScale + eng::rng().realIn(-kScatterScale, kScatterScale));
}

// ---- pause ----

void kolobok_level::pauseExtras() {
    for (eng::Sprite* n : {bun, back_arm, front_arm, eyes, eyes_wide}) n->pause();
}

void kolobok_level::resumeExtras() {
    for (eng::Sprite* n : {bun, back_arm, front_arm, eyes, eyes_wide}) n->resume();
}

// ---- end ----

void kolobok_level::lev_success() {
    if (is_finished) return;
    is_ending = true;
    createPanel();
    addBunFigureToPanel();
    finishPanel();
}

void kolobok_level::addBunFigureToPanel() {
    using namespace eng::act;
    eng::Sprite* outer = eng::Sprite::create();
    eng::Sprite* inner = outer->add(eng::Sprite::create());
    inner->setScale(kFigureScale);
    eng::Sprite* parts[kFigParts];
    for (int k = 0; k < kFigParts; ++k) parts[k] = addPart(inner, kFigureLayout[k]);

    // The eyes change for 0.5 s every 2.8 s; the arms wave; the whole bun sways and bobs.
    for (int k : {kFigEyes, kFigEyesWide})
        parts[k]->runAction(repeatForever(
            sequence(toggleVisibility(), delay(kFigureBlink), toggleVisibility(), delay(kFigureBlinkRest))));
    parts[kFigFrontArm]->runAction(
        repeatForever(sequence(rotateBy(kWaveTime, -kWave), rotateBy(kWaveTime, kWave))));
    parts[kFigBackArm]->runAction(
        repeatForever(sequence(rotateBy(kWaveTime, kWave), rotateBy(kWaveTime, -kWave))));
    outer->runAction(repeatForever(sequence(rotateBy(kSwayTime, -kSway), rotateBy(kSwayTime, kSway))));

    panel->frame_pic->addChild(outer);
    outer->setPosition(kFigurePos);
    outer->runAction(repeatForever(sequence(moveBy(kBobTime, kBob), moveBy(kBobTime, -kBob))));
}
