#include "levels/apple_level.h"

#include <cmath>

#include "app/sound.h"
#include "engine/actions.h"
#include "engine/random.h"
#include "frame/Levele_class.h"

namespace {

constexpr eng::Vec2 kApple{676, 434};
constexpr float kHalfWidth = 73;            // the left half sits one half-width left of the apple's point
constexpr float kDegPerRad = 0.017444445f;  // 3.14 / 180: worms aim with this rounded factor

constexpr float kTick = 1.0f / 24;  // wriggle and crawl
constexpr float kSendTick = 0.1f;
constexpr float kSpeedUpTick = 2.0f;
const char* const kWriggleTimer = "spec1";
const char* const kCrawlTimer = "spec2";
const char* const kSendTimer = "spec3";
const char* const kSpeedUpTimer = "spec4";

constexpr int kFirstInterval = 30;
constexpr int kFastestInterval = 5;  // a worm per side every 0.6 s

// How close a worm must come before it bites, by the stage of the half on its side: the eaten
// halves shrink, so later worms crawl further.
constexpr float kEatDistance[apple_level::kStages] = {70, 62, 52, 47, 25, 8};

constexpr float kCrawlStep = 4;  // horizontal units per crawl tick: 96 per second
constexpr float kPhaseWrap = 6.26f;
constexpr float kPhaseStep = 0.15f;
constexpr float kHumpFactor = 0.44857142857142857f;  // 3.14 / 7: one hump over the eight segments
constexpr float kTouchMargin = 30;                   // small fingers: the box grows on every side

// Above this x a right worm is parked, below it on its way; left worms mirror it at -150.
constexpr float kRightPoolX = 1300;
constexpr float kLeftPoolX = -150;

// What differs between the worms of the two sides. `mirror` is +1 for right worms, whose bodies
// trail to the right, and -1 for left worms.
struct SideLayout {
    float mirror;
    eng::Vec2 poolPos;        // first parking place, before any send
    int poolZ;                // + the worm's index
    float sendX;              // container x when sent
    float aimShift;           // left worms aim as if they stood 200 units further right
    int sentZ;                // above the parked ones of its side
    float segmentX0;          // segments start at segmentX0 + mirror * 20 j
    float wriggleX0;          // and wriggle at wriggleX0 + mirror * (8 sin(phase) + 10) j
    eng::Vec2 leaveTo;        // off the top (right worms) or the bottom (left worms)
    eng::Vec2 squashedReset;  // where a squashed worm is parked again
};
constexpr SideLayout kSides[2] = {
    {+1, {1480, 50}, 20, 1280, 0, 40, 10, 20, {740, 868}, {1380, 0}},
    {-1, {-200, 0}, 100, -100, 200, 120, 0, 0, {540, -100}, {-200, 0}},
};

// Half pictures, stage 0 to 5.
const char* const kStagePictures[2][apple_level::kStages] = {
    {"AppleLevel/apple2.png", "AppleLevel/apple21.png", "AppleLevel/apple22.png", "AppleLevel/apple23.png",
     "AppleLevel/apple24.png", "AppleLevel/apple25.png"},
    {"AppleLevel/apple1.png", "AppleLevel/apple11.png", "AppleLevel/apple12.png", "AppleLevel/apple13.png",
     "AppleLevel/apple14.png", "AppleLevel/apple15.png"},
};
constexpr eng::Vec2 kHalfPos[2] = {kApple, {kApple.x - kHalfWidth, kApple.y}};

const char* const kSegmentEven = "AppleLevel/worms12.png";
const char* const kSegmentOdd = "AppleLevel/worms11.png";
const char* const kHeadPicture = "AppleLevel/worms1h.png";
constexpr float kHeadScale = 1.1f;
constexpr float kSegmentSpacing = 20;
constexpr eng::Vec2 kMouthPos{31, 11};  // from the head's corner
constexpr float kSquashedX = 50;        // times mirror

// Bite: three chomps of the mouth while the worm shrinks, turns and slides off the screen.
constexpr int kChomps = 3;
constexpr float kChompTime = 0.2f;
constexpr float kShrinkTime = 1.2f;
constexpr float kBittenScale = 0.7f;
constexpr float kTurnTime = 0.3f;
constexpr float kTurnTo = 90;
constexpr float kLeaveTime = 1.5f;
constexpr eng::Vec2 kBittenPark{1380, 868};
constexpr float kParkTime = 0.01f;

// Squash: the eyes blink five times in 3 s, then the worm goes back to its pool.
constexpr int kBlinks = 5;
constexpr float kBlinkTime = 0.3f;
constexpr int kPopupJitter = 50;
constexpr float kPopupRise = 30;
constexpr int kSquashedZ = 20;  // under the worms still crawling

// The end: every worm rears up, the panel comes a second later.
constexpr float kRearTime = 1;
constexpr eng::Vec2 kRearSegments[apple_level::kSegments] = {{0, 70},  {0, 40},   {0, 10},   {0, -20},
                                                             {0, -20}, {20, -20}, {40, -20}, {60, -20}};
constexpr eng::Vec2 kHeadRise{0, 75};
constexpr float kHeadRiseTime = 0.4f;
constexpr float kPanelDelay = 1;

// The panel's picture: three worms circling the bitten apple.
constexpr eng::Vec2 kEndPicturePos{225, 400};
constexpr float kEndScale = 0.7f;
constexpr float kEndSpin = 1;  // degrees per 1/24 s
struct EndWorm {
    eng::Vec2 pos;
    float rotation;
};
constexpr EndWorm kEndWorms[3] = {{{-116, 0}, 0}, {{64, 90}, 120}, {{64, -100}, 240}};
constexpr float kEndSegmentX0 = 150;  // then 130, ..., 10
constexpr float kEndAppleX = 36;

eng::Sprite* addSprite(eng::Node* parent, const char* path, eng::Vec2 pos, int z = 0) {
    eng::Sprite* s = eng::Sprite::create(path);
    s->setPosition(pos);
    parent->addChild(s, z);
    return s;
}

const char* segmentPicture(int j) {
    return j % 2 == 0 ? kSegmentEven : kSegmentOdd;
}

// A head moving by `by` and back, forever: the worm's little pushes.
eng::ActionPtr bobbing(eng::Vec2 by) {
    return eng::act::repeatForever(
        eng::act::sequence(eng::act::moveBy(0.3f, by), eng::act::moveBy(0.15f, by * -1)));
}

}  // namespace

eng::Scene* apple_level::createScene() {
    return createLevelScene<apple_level>();
}

// ---- set-up ----

void apple_level::ReInitVars() {
    for (Side half : {kLeft, kRight}) {
        for (int i = 0; i < kStages; ++i) stage_pictures[half][i] = kStagePictures[half][i];
    }
    stage = {0, 0};
    spawn_interval = {kFirstInterval, kFirstInterval};
    spawn_counter = {0, 0};
}

void apple_level::InitAll() {
    addSprite(this, "AppleLevel/back1.png", {640, 384});
    addApple();
    addWormPools();
}

void apple_level::addApple() {
    for (Side half : {kLeft, kRight}) {
        for (int i = 0; i < kStages; ++i) {
            apple_stage[half][i] = addSprite(this, stage_pictures[half][i].c_str(), kHalfPos[half]);
            apple_stage[half][i]->setVisible(i == 0);
        }
    }
}

void apple_level::addWormPools() {
    for (Side s : {kRight, kLeft}) {
        for (int i = 0; i < kWormsPerSide; ++i) {
            worms[s][i] = makeWorm(s);
            worms[s][i].body->setPosition(kSides[s].poolPos);
            addChild(worms[s][i].body, kSides[s].poolZ + i);
        }
    }
}

apple_level::Worm apple_level::makeWorm(Side s) {
    const SideLayout& side = kSides[s];
    Worm w;
    w.body = eng::Sprite::create();
    // Tail first, so each segment is drawn over the one behind it and the head over them all.
    for (int j = kSegments - 1; j >= 0; --j) {
        const float x = side.segmentX0 + side.mirror * kSegmentSpacing * j;
        w.segments[j] = addSprite(w.body, segmentPicture(j), {x, 0});
    }
    w.head = addSprite(w.body, kHeadPicture, {0, 0});
    w.head->setScale(kHeadScale);
    w.mouth = addSprite(w.head, "AppleLevel/worms_rot.png", kMouthPos);
    w.mouth->setName("rot");
    w.mouth->setVisible(false);
    w.squashed = addSprite(w.body, "AppleLevel/worms_killed.png", {side.mirror * kSquashedX, 0});
    w.squashed->setVisible(false);
    const eng::Size flat = w.squashed->contentSize();
    w.eyes = addSprite(w.squashed, "AppleLevel/eyes.png", {flat.width / 2, flat.height / 2});
    w.phase = eng::rng().realIn(0, 3);
    return w;
}

void apple_level::onSceneEntered() {
    // Only the first entry starts the game; the scene is never covered, but the rule must not
    // depend on that.
    if (is_running) return;
    startPlay();
}

void apple_level::startPlay() {
    is_running = true;
    add_worm_right();
    add_worm_left();
    schedule(kWriggleTimer, kTick, [this](float dt) { spec1_onTimePassed(dt); });
    schedule(kCrawlTimer, kTick, [this](float dt) { spec2_onTimePassed(dt); });
    schedule(kSendTimer, kSendTick, [this](float dt) { spec3_onTimePassed(dt); });
    schedule(kSpeedUpTimer, kSpeedUpTick, [this](float dt) { spec4_onTimePassed(dt); });
}

// ---- where a worm is ----

bool apple_level::isIdle(Side s, const Worm& w) {
    const float x = w.body->x();
    return s == kRight ? x > kRightPoolX : x < kLeftPoolX;
}

bool apple_level::isOnItsWay(Side s, const Worm& w) {
    const float x = w.body->x();
    return s == kRight ? x < kRightPoolX : x > kLeftPoolX;
}

eng::Rect apple_level::touchBox(const Worm& w) {
    const eng::Vec2 c = w.body->position();
    const eng::Vec2 p = w.squashed->position();
    const eng::Size size = w.squashed->contentSize();
    const eng::Vec2 a = w.squashed->anchorPoint();
    return {c.x + p.x - size.width * a.x - kTouchMargin, c.y + p.y - size.height * a.y - kTouchMargin,
            size.width + 2 * kTouchMargin, size.height + 2 * kTouchMargin};
}

// ---- sending ----

void apple_level::sendWorm(Side s) {
    if (is_ending) return;
    auto& pool = worms[s];
    // With every worm of the pool on its way or retired after a bite, the draw below would spin
    // for ever; then this send is skipped.
    bool anyIdle = false;
    for (const Worm& w : pool) anyIdle = anyIdle || (isIdle(s, w) && !w.bitten);
    if (!anyIdle) return;

    int i = 0;
    do {
        i = eng::rng().intIn(0, kWormsPerSide - 1);
    } while (!isIdle(s, pool[i]) || pool[i].bitten);

    Worm& w = pool[i];
    const SideLayout& side = kSides[s];
    const float y = static_cast<float>(eng::rng().intIn(-100, 868));
    const float x = side.sendX;
    w.body->setPosition(x, y);
    w.body->setRotation(std::atan(-(y - kApple.y) / (x + side.aimShift - kApple.x)) / kDegPerRad);
    w.body->setLocalZOrder(side.sentZ);
}

void apple_level::spec3_onTimePassed(float) {
    for (Side s : {kRight, kLeft}) {
        if (spawn_counter[s] >= spawn_interval[s]) {
            sendWorm(s);
            spawn_counter[s] = 0;
        } else {
            ++spawn_counter[s];
        }
    }
}

void apple_level::spec4_onTimePassed(float) {
    for (int& interval : spawn_interval) {
        if (interval > kFastestInterval) --interval;
    }
}

// ---- wriggle ----

void apple_level::spec1_onTimePassed(float) {
    for (Side s : {kRight, kLeft}) {
        for (Worm& w : worms[s]) wriggle(s, w);
    }
}

void apple_level::wriggle(Side s, Worm& w) {
    if (w.phase >= kPhaseWrap) w.phase = 0;
    w.phase += kPhaseStep;
    if (!isOnItsWay(s, w)) return;
    const SideLayout& side = kSides[s];
    const float sinPhase = std::sin(w.phase);
    for (int j = 0; j < kSegments; ++j) {
        const float x = side.wriggleX0 + side.mirror * (8 * sinPhase + 10) * j;
        const float y = std::sin(kHumpFactor * j) * (20 - 20 * sinPhase);
        w.segments[j]->setPosition(x, y);
    }
}

// ---- crawl and bite ----

void apple_level::spec2_onTimePassed(float) {
    for (Side s : {kRight, kLeft}) {
        for (Worm& w : worms[s]) {
            // Once the apple is gone the worms only rear up: a second worm reaching it in the
            // same tick must not bite, nor end the game again.
            if (is_ending) return;
            crawl(s, w);
        }
    }
}

void apple_level::crawl(Side s, Worm& w) {
    if (!isOnItsWay(s, w) || w.squashed->isVisible() || w.bitten) return;
    const float dir = -kSides[s].mirror;  // towards the apple
    const eng::Vec2 p = w.body->position();
    const float x = p.x + dir * kCrawlStep;
    const float y = p.y - kCrawlStep * (p.y - kApple.y) / (dir * (kApple.x - p.x));
    w.body->setPosition(x, y);
    if (reachedApple(s, x)) bite(s, w);
}

bool apple_level::reachedApple(Side s, float x) const {
    const float reach = kEatDistance[stage[s]];
    return s == kRight ? x < kApple.x + reach : x > kApple.x - reach - kHalfWidth;
}

void apple_level::bite(Side s, Worm& w) {
    w.bitten = true;
    PlaySound("eat1", false);
    const Side other = s == kRight ? kLeft : kRight;
    if (stage[s] < kLastStage)
        eatStage(s);
    else if (stage[other] < kLastStage)
        eatStage(other);
    else
        yabloko_sojrali();
    chompAndLeave(s, w);
}

void apple_level::eatStage(Side half) {
    apple_stage[half][stage[half]]->setVisible(false);
    ++stage[half];
    apple_stage[half][stage[half]]->setVisible(true);
}

void apple_level::chompAndLeave(Side s, Worm& w) {
    using namespace eng::act;
    w.mouth->runAction(sequence(
        scaleTo(0, 1, 0), toggleVisibility(),
        repeat(sequence(scaleTo(kChompTime, 1, 1), scaleTo(kChompTime, 1, 0)), kChomps), toggleVisibility()));
    w.body->runAction(scaleTo(kShrinkTime, kBittenScale));
    w.body->runAction(sequence(rotateTo(kTurnTime, kTurnTo), moveTo(kLeaveTime, kSides[s].leaveTo),
                               moveTo(kParkTime, kBittenPark), scaleTo(kParkTime, 1)));
}

// ---- squashing ----

void apple_level::levelTouchBegan(const myTouchEvent& ev, const eng::Touch& t) {
    if (is_ending) return;
    const eng::Vec2 at{ev.x, ev.y};
    // Right 0, left 0, right 1, left 1, ...: the first worm that takes the tap wins it.
    for (int i = 0; i < kWormsPerSide; ++i) {
        for (Side s : {kRight, kLeft}) {
            const Worm& w = worms[s][i];
            if (!isOnItsWay(s, w) || !touchBox(w).containsPoint(at)) continue;
            if (squash(s, ev, i) == 1) return;
        }
    }
}

int apple_level::squash(Side s, const myTouchEvent& ev, int index) {
    Worm& w = worms[s][index];
    if (ev.phase != kTouchBegan || w.bitten || !w.head->isVisible() || is_ending || w.squashed->isVisible())
        return 0;
    for (eng::Sprite* segment : w.segments) segment->setVisible(false);
    w.head->setVisible(false);
    w.squashed->setVisible(true);
    PlaySound("impactsplat03", false);
    const int popupX = static_cast<int>(ev.x) + eng::rng().intIn(-kPopupJitter, kPopupJitter);
    const int popupY = static_cast<int>(ev.y);
    ochko(static_cast<float>(popupX), popupY + kPopupRise, 1);
    w.body->setLocalZOrder(kSquashedZ);

    using namespace eng::act;
    w.eyes->runAction(
        sequence(repeat(sequence(scaleTo(kBlinkTime, 1, 0), scaleTo(kBlinkTime, 1, 1)), kBlinks),
                 toggleVisibility(), callFunc([this, s] { returnSquashedWorms(s); })));
    return 1;
}

void apple_level::returnSquashedWorms(Side s) {
    for (Worm& w : worms[s]) {
        if (w.eyes->isVisible()) continue;
        w.eyes->setVisible(true);
        w.eyes->setScaleY(1);
        w.bitten = false;
        w.body->setPosition(kSides[s].squashedReset);
        for (eng::Sprite* segment : w.segments) segment->setVisible(true);
        w.head->setVisible(true);
        w.squashed->setVisible(false);
    }
}

// ---- the end ----

void apple_level::yabloko_sojrali() {
    // Both sides may reach a gone apple; the game ends once.
    if (is_ending) return;
    is_ending = true;
    for (const char* timer : {kWriggleTimer, kCrawlTimer, kSendTimer, kSpeedUpTimer}) unschedule(timer);
    pauseMUS();
    for (Side s : {kRight, kLeft}) {
        for (Worm& w : worms[s]) rearUp(s, w);
    }
    runAction(
        eng::act::sequence(eng::act::delay(kPanelDelay), eng::act::callFunc([this] { lev_success(); })));
}

void apple_level::rearUp(Side s, Worm& w) {
    using namespace eng::act;
    const float mirror = kSides[s].mirror;
    w.body->runAction(rotateTo(kRearTime, 0));
    for (int j = 0; j < kSegments; ++j) {
        const eng::Vec2 to{mirror * kRearSegments[j].x, kRearSegments[j].y};
        w.segments[j]->runAction(moveTo(kRearTime, to));
    }
    w.head->runAction(moveBy(kHeadRiseTime, kHeadRise));
}

void apple_level::lev_success() {
    if (is_finished) return;
    createPanel();
    bobHeads();
    addEndPicture();
    finishPanel();
}

void apple_level::bobHeads() {
    for (auto& side : worms) {
        for (Worm& w : side) w.head->runAction(bobbing({0, -10}));
    }
}

void apple_level::addEndPicture() {
    eng::Sprite* picture = eng::Sprite::create();
    picture->setScale(kEndScale);
    picture->setPosition(kEndPicturePos);
    panel->frame_pic->addChild(picture);
    picture->runAction(eng::act::repeatForever(eng::act::rotateBy(kTick, kEndSpin)));

    for (const EndWorm& spec : kEndWorms) {
        eng::Sprite* worm = eng::Sprite::create();
        worm->setRotation(spec.rotation);
        worm->setScale(kEndScale);
        worm->setPosition(spec.pos);
        picture->addChild(worm);
        for (int j = 0; j < kSegments; ++j) {
            addSprite(worm, segmentPicture(j), {kEndSegmentX0 - kSegmentSpacing * j, 0});
        }
        eng::Sprite* head = addSprite(worm, kHeadPicture, {0, 0});
        head->setScale(kHeadScale);
        head->runAction(bobbing({30, 0}));
    }
    addSprite(picture, "AppleLevel/apple11.png", {-kEndAppleX, 0});
    addSprite(picture, "AppleLevel/apple21.png", {kEndAppleX, 0});
}
