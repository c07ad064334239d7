#include "levels/jiraf_level.h"

#include <algorithm>
#include <cmath>

#include "app/sound.h"
#include "engine/actions.h"
#include "engine/random.h"
#include "frame/Levele_class.h"

namespace {

constexpr float kTick = 1.0f / 24;
const char* const kTickTimer = "spec1";

// ---- layout ----
const eng::Vec2 kSkyPos{640, 384};
constexpr float kCopyX[jiraf_level::kCopies] = {640, 1920};  // side by side, wrapping by 2560
constexpr float kWrapLeftOf = -640;
constexpr float kWrapBy = 2560;

// Each band stands on the bottom edge and moves by its share of the walk speed.
struct SceneryBand {
    const char* picture;
    float speedShare;
};
enum { kHills, kGround, kGrass };
constexpr SceneryBand kSceneryBands[jiraf_level::kBands] = {
    {"JirafLevel/back2.png", 0.5f},
    {"JirafLevel/back3.png", 1},
    {"JirafLevel/back4.png", 1},  // in front of the giraffe
};

// ---- the giraffe: parts in the container's space, in drawing order ----
const eng::Vec2 kGiraffePos{200, 0};
struct GiraffePart {
    const char* picture;
    eng::Vec2 position;  // the heads' y is set from the neck once it is placed
    eng::Vec2 anchor;
    bool visible;
};
enum GiraffePartIndex {
    kFarHindLeg,
    kFarFrontLeg,
    kTail,
    kBody,
    kNeck,
    kHead,
    kHeadOpen,
    kNearHindLeg,
    kNearFrontLeg,
    kGiraffeParts
};
constexpr float kNeckX = 86, kNeckY = 215;
constexpr float kHeadX = kNeckX + 30;
const eng::Vec2 kHip{0.5f, 0.9f};  // legs swing about their top
const GiraffePart kGiraffePartSpecs[kGiraffeParts] = {
    {"JirafLevel/noga1.png", {10, 158}, kHip, true},
    {"JirafLevel/noga2.png", {84, 136}, kHip, true},
    {"JirafLevel/hvost.png", {-10, 150}, {0.9f, 0.5f}, true},
    {"JirafLevel/body.png", {50, 200}, {0.5f, 0.5f}, true},
    {"JirafLevel/sheya.png", {kNeckX, kNeckY}, {0.5f, 0}, true},
    {"JirafLevel/golova.png", {kHeadX, 0}, {0.5f, 0.5f}, true},
    {"JirafLevel/golova2.png", {kHeadX, 0}, {0.5f, 0.5f}, false},
    {"JirafLevel/noga1.png", {5, 158}, kHip, true},
    {"JirafLevel/noga2.png", {79, 136}, kHip, true},
};
constexpr float kHeadStartBelowNeckTop = 20 + 100;

// ---- trees ----
const char* const kTrunkPictures[2] = {"JirafLevel/stvol.png", "JirafLevel/stvol2.png"};
const char* const kCrownPictures[2] = {"JirafLevel/der.png", "JirafLevel/der2.png"};
const eng::Vec2 kTrunkAnchor{0.5f, 0};  // the tree stands on its trunk's foot
constexpr float kTreeY = 50;
constexpr float kParkedFrom = 1700;  // a tree this far right is free
constexpr float kParkX = 1750;
constexpr float kGoneLeftOf = -300;
constexpr float kCrownYPerTrunkScale = 619;  // the crown sits just below the trunk's top
constexpr float kCrownBelowTrunkTop = 30;    // for the unscaled trunks of the first fruit trees
const eng::Color3B kBackTreeTint{180, 180, 180};

// The background trees standing at the start, one behind the other from x -200 on.
constexpr float kFirstBackTreeX = -200;
constexpr float kBackTreeGapMin = 100, kBackTreeGapMax = 200;
constexpr float kStartTrunkMin = 0.5f, kStartTrunkMax = 0.8f;
constexpr float kStartCrownMin = 0.4f, kStartCrownMax = 0.7f;
// The one fruit tree in view at the start, still without fruit.
const eng::Vec2 kFirstFruitTreePos{1000, kTreeY};
// A tree brought in at the right edge.
constexpr float kEntryX = 1580, kEntrySpread = 50;
constexpr float kTrunkMin = 0.5f, kTrunkMax = 1.0f;
constexpr float kCrownMin = 0.6f, kCrownMax = 1.0f;

// ---- fruit ----
struct FruitKind {
    const char* picture;
    const char* name;
    int points;
};
const FruitKind kFruitKinds[2] = {
    {"JirafLevel/apple.png", "YABL", 1},
    {"JirafLevel/grusha.png", "GRUSHA", 2},
};
constexpr int kFruitTagBase = 100;  // fruit j has tag 100 + j
constexpr int kFruitTilt = 10;      // degrees either way
// Fruit places in the crown's own space.
const eng::Vec2 kFruitSpots[jiraf_level::kFruitsPerTree] = {
    {105, 112}, {125, 223}, {221, 314}, {245, 194}, {222, 82},
    {354, 331}, {375, 206}, {375, 88},  {470, 263}, {495, 150},
};
constexpr int kMostFruitShown = 4;

int pointsFor(const eng::Node& fruit) {
    for (const FruitKind& kind : kFruitKinds)
        if (fruit.name() == kind.name) return kind.points;
    return kFruitKinds[0].points;
}

// ---- rules ----
constexpr float kStartWalkSpeed = 16;
constexpr float kSpeedUpPerClockStep = 0.03f;
constexpr float kPhasePerSpeed = 0.004f;
constexpr float kFullSwing = 6.28f;
constexpr float kTailSwing = 15, kLegSwing = 10, kLegPace = 8;
constexpr float kHeadLowest = 370, kHeadHighest = 768;  // the head stays on screen
constexpr float kHeadStep = 20;                         // units a tick
// Boxes relative to the fruit's and the mouth's positions: left, bottom, width, height.
const eng::Rect kFruitBox{-35, -38, 70, 78};
const eng::Rect kMouthBox{0, -38, 60, 76};
const eng::Rect kReachBox{0, -100, 180, 200};
constexpr int kPopupSpread = 40;
constexpr float kPopupAbove = 50;
// Spawn waits in ticks: the base wait scaled down as the walk speeds up.
constexpr int kFirstFruitWait = 16;
constexpr int kWaitBase = 22, kWaitSpread = 24;
constexpr float kWaitSpeed = 16;
constexpr float kBackTreeWaitShare = 0.5f;

// ---- the giraffe on the level-complete panel, in the frame picture's space ----
const eng::Vec2 kPanelGiraffePos{229, 350};
const eng::Vec2 kPanelGiraffeAnchor{0.5f, 0};
const eng::Vec2 kPanelTreePos{229, 370};
constexpr float kPanelSway = 20, kPanelSwayTime = 1.3f, kPanelTurnTime = 0.01f;

eng::Rect boxAt(const eng::Rect& r, eng::Vec2 p) {
    return {p.x + r.minX(), p.y + r.minY(), r.size.width, r.size.height};
}

// A tree of height s (its trunk's y scale): a shorter trunk is slimmer by half its shrink, and
// the crown sits just below the trunk's top.
void sizeTree(eng::Node* trunk, eng::Node* crown, float s) {
    trunk->setScaleY(s);
    trunk->setScaleX(1 - (1 - s) * 0.5f);
    crown->setPositionY(s * kCrownYPerTrunkScale);
}

// At the right edge, just out of sight.
void bringIn(eng::Node* tree) {
    tree->setPositionX(kEntryX + eng::rng().realIn(0, kEntrySpread));
}

}  // namespace

eng::Scene* jiraf_level::createScene() {
    return createLevelScene<jiraf_level>();
}

void jiraf_level::ReInitVars() {
    walk_phase = 0;
    walk_speed = kStartWalkSpeed;
    fruit_tree_cnt = 0;
    back_tree_cnt = 0;
    fruit_tree_wait = kFirstFruitWait + eng::rng().intIn(0, kWaitSpread);
    back_tree_wait = static_cast<int>(walk_speed * kBackTreeWaitShare + eng::rng().intIn(0, kWaitSpread));
}

// ---- layout ----

void jiraf_level::InitAll() {
    sky = add(eng::Sprite::create("JirafLevel/back1.png"));
    sky->setPosition(kSkyPos);
    for (int band : {kHills, kGround})
        for (int c = 0; c < kCopies; ++c) addChild(makeScenery(band, c));
    for (int c = 0; c < kCopies; ++c) makeScenery(kGrass, c);  // added after the giraffe
    addGiraffe();
    addBackTrees();
    addFruitTrees();
    fruit_trees[0]->setPosition(kFirstFruitTreePos);
    addChild(giraffe);
    for (eng::Sprite* grass : scenery[kGrass]) addChild(grass);
    placeHeadAtStart();
}

eng::Sprite* jiraf_level::makeScenery(int band, int copy) {
    eng::Sprite* tile = eng::Sprite::create(kSceneryBands[band].picture);
    tile->setPosition(kCopyX[copy], tile->contentSize().height / 2);
    scenery[band][copy] = tile;
    return tile;
}

void jiraf_level::addGiraffe() {
    giraffe = eng::Sprite::create();
    giraffe->setPosition(kGiraffePos);
    eng::Sprite** slots[kGiraffeParts] = {&far_hind_leg, &far_front_leg, &tail,          &body, &neck, &head,
                                          &head_open,    &near_hind_leg, &near_front_leg};
    for (int p = 0; p < kGiraffeParts; ++p) {
        const GiraffePart& spec = kGiraffePartSpecs[p];
        eng::Sprite* part = giraffe->add(eng::Sprite::create(spec.picture));
        part->setPosition(spec.position);
        part->setAnchorPoint(spec.anchor);
        part->setVisible(spec.visible);
        *slots[p] = part;
    }
}

eng::Sprite* jiraf_level::makeTree(int trunk, int crown, eng::Sprite** trunkOut, eng::Sprite** crownOut) {
    eng::Sprite* tree = eng::Sprite::create();
    *trunkOut = tree->add(eng::Sprite::create(kTrunkPictures[trunk]));
    (*trunkOut)->setAnchorPoint(kTrunkAnchor);
    (*trunkOut)->setName("STVOL");
    *crownOut = tree->add(eng::Sprite::create(kCrownPictures[crown]));
    (*crownOut)->setName("KRONA");
    return tree;
}

void jiraf_level::addBackTrees() {
    float x = kFirstBackTreeX;
    for (int k = 0; k < kTrees; ++k) {
        const int trunkPic = eng::rng().intIn(0, 1);
        const int crownPic = eng::rng().intIn(0, 1);
        eng::Sprite* tree = add(makeTree(trunkPic, crownPic, &back_trunks[k], &back_crowns[k]));
        back_trunks[k]->setColor(kBackTreeTint);
        back_crowns[k]->setColor(kBackTreeTint);
        sizeTree(back_trunks[k], back_crowns[k], eng::rng().realIn(kStartTrunkMin, kStartTrunkMax));
        back_crowns[k]->setScale(eng::rng().realIn(kStartCrownMin, kStartCrownMax));
        x += eng::rng().realIn(kBackTreeGapMin, kBackTreeGapMax);
        tree->setPosition(x, kTreeY);  // those that start far right are parked already
        back_trees[k] = tree;
    }
}

void jiraf_level::addFruitTrees() {
    for (int k = 0; k < kTrees; ++k) {
        const int trunkPic = eng::rng().intIn(0, 1);
        const int crownPic = eng::rng().intIn(0, 1);
        const FruitKind& kind = kFruitKinds[eng::rng().intIn(0, 1)];
        eng::Sprite* tree = add(makeTree(trunkPic, crownPic, &fruit_trunks[k], &fruit_crowns[k]));
        fruit_crowns[k]->setPositionY(fruit_trunks[k]->contentSize().height - kCrownBelowTrunkTop);
        tree->setPosition(kParkX, kTreeY);
        fruit_trees[k] = tree;
        for (int j = 0; j < kFruitsPerTree; ++j) {
            eng::Sprite* fruit = fruit_crowns[k]->add(eng::Sprite::create(kind.picture));
            fruit->setName(kind.name);
            fruit->setTag(kFruitTagBase + j);
            fruit->setRotation(static_cast<float>(eng::rng().intIn(-kFruitTilt, kFruitTilt)));
            fruit->setVisible(false);
            fruit->setPosition(kFruitSpots[j]);
            fruits[k][j] = fruit;
        }
    }
}

void jiraf_level::placeHeadAtStart() {
    const float y = neck->y() + neck->contentSize().height - kHeadStartBelowNeckTop;
    head->setPositionY(y);
    head_open->setPositionY(y);
    neck->setScaleY((y - neck->y()) / neck->contentSize().height);
    head_target = y;
}

// ---- steering ----

void jiraf_level::levelTouchBegan(const myTouchEvent& ev, const eng::Touch&) {
    steerHead(ev.y);
}

void jiraf_level::levelTouchMoved(const myTouchEvent& ev, const eng::Touch&) {
    steerHead(ev.y);
}

void jiraf_level::steerHead(float y) {
    if (!is_running || is_ending) return;
    if (!std::isfinite(y)) return;
    // Above the top edge a finger (dragged off the window) would pull the head out of sight.
    head_target = std::clamp(std::trunc(y), kHeadLowest, kHeadHighest);
}

// ---- the tick ----

void jiraf_level::onStartTimeLevel() {
    schedule(kTickTimer, kTick, [this](float dt) { spec1_onTimePassed(dt); });
}

void jiraf_level::spec1_onTimePassed(float) {
    walk();
    bool eaten = false, near = false;
    for (int k = 0; k < kTrees; ++k) {
        moveFruitTree(k, &eaten, &near);
        moveBackTree(k);
    }
    setMouthOpen(near && !eaten);
    scrollScenery();
    stretchNeck();
    spawnTrees();
}

void jiraf_level::walk() {
    walk_phase += walk_speed * kPhasePerSpeed;
    if (walk_phase > kFullSwing) walk_phase = 0;
    const float p = walk_phase;
    tail->setRotation(kTailSwing * std::sin(p));
    const float step = kLegSwing * std::sin(kLegPace * p);
    near_hind_leg->setRotation(step);
    near_front_leg->setRotation(step);
    far_hind_leg->setRotation(-step);
    far_front_leg->setRotation(-step);
}

bool jiraf_level::isParked(const eng::Node* tree) {
    return tree->x() >= kParkedFrom;
}

eng::Vec2 jiraf_level::mouthPoint() const {
    return convertToNodeSpace(giraffe->convertToWorldSpace(head_open->position()));
}

eng::Vec2 jiraf_level::fruitPoint(const eng::Node* fruit) const {
    return convertToNodeSpace(fruit->parent()->convertToWorldSpace(fruit->position()));
}

void jiraf_level::moveFruitTree(int k, bool* eaten, bool* near) {
    eng::Sprite* tree = fruit_trees[k];
    if (!isParked(tree)) tree->setPositionX(tree->x() - walk_speed);
    const eng::Vec2 h = mouthPoint();
    const eng::Rect mouth = boxAt(kMouthBox, h);
    const eng::Rect reach = boxAt(kReachBox, h);
    for (eng::Sprite* fruit : fruits[k]) {
        if (!fruit->isVisible()) continue;
        const eng::Rect box = boxAt(kFruitBox, fruitPoint(fruit));
        if (box.intersectsRect(mouth)) {
            eatFruit(fruit, h);
            *eaten = true;
        } else if (box.intersectsRect(reach)) {
            *near = true;
        }
    }
    if (tree->x() < kGoneLeftOf) tree->setPositionX(kParkX);
}

void jiraf_level::eatFruit(eng::Sprite* fruit, eng::Vec2 mouth) {
    fruit->setVisible(false);
    PlaySound("eat1", false);
    const float x = mouth.x + static_cast<float>(eng::rng().intIn(-kPopupSpread, kPopupSpread));
    ochko(x, mouth.y + kPopupAbove, pointsFor(*fruit));
}

void jiraf_level::moveBackTree(int k) {
    eng::Sprite* tree = back_trees[k];
    if (!isParked(tree)) tree->setPositionX(tree->x() - 0.5f * walk_speed);
    if (tree->x() < kGoneLeftOf) tree->setPositionX(kParkX);
}

void jiraf_level::setMouthOpen(bool open) {
    head->setVisible(!open);
    head_open->setVisible(open);
}

void jiraf_level::scrollScenery() {
    for (int band = 0; band < kBands; ++band) {
        const float dx = kSceneryBands[band].speedShare * walk_speed;
        for (eng::Sprite* tile : scenery[band]) {
            float x = tile->x() - dx;
            if (x < kWrapLeftOf) x += kWrapBy;
            tile->setPositionX(x);
        }
    }
}

void jiraf_level::stretchNeck() {
    const float y = head_open->y();
    if (y == head_target) return;
    const float moved = y + std::clamp(head_target - y, -kHeadStep, kHeadStep);
    head->setPositionY(moved);
    head_open->setPositionY(moved);
    neck->setScaleY((moved - neck->y()) / neck->contentSize().height);
}

void jiraf_level::spawnTrees() {
    if (++fruit_tree_cnt >= fruit_tree_wait) {
        fruit_tree_cnt = 0;
        add_derevo();
        fruit_tree_wait =
            static_cast<int>(kWaitSpeed / walk_speed * (kWaitBase + eng::rng().intIn(0, kWaitSpread)));
    }
    if (++back_tree_cnt >= back_tree_wait) {
        back_tree_cnt = 0;
        add_derevo2();
        back_tree_wait = static_cast<int>(kWaitSpeed / walk_speed * kBackTreeWaitShare *
                                          (kWaitBase + eng::rng().intIn(0, kWaitSpread)));
    }
}

int jiraf_level::drawParkedTree(eng::Sprite* const* pool) {
    // Far more trees than can be on their way at once, so one is always parked; the check only
    // keeps the draw from spinning for ever if that ever changed.
    if (std::none_of(pool, pool + kTrees, [](const eng::Sprite* t) { return isParked(t); })) return -1;
    int k = eng::rng().intIn(0, kTrees - 1);
    while (!isParked(pool[k])) k = eng::rng().intIn(0, kTrees - 1);
    return k;
}

void jiraf_level::add_derevo() {
    const int k = drawParkedTree(fruit_trees);
    if (k < 0) return;
    sizeTree(fruit_trunks[k], fruit_crowns[k], eng::rng().realIn(kTrunkMin, kTrunkMax));
    for (eng::Sprite* fruit : fruits[k]) fruit->setVisible(false);
    showFruit(k, eng::rng().intIn(0, kMostFruitShown));
    fruit_crowns[k]->setScale(eng::rng().realIn(kCrownMin, kCrownMax));
    bringIn(fruit_trees[k]);
}

void jiraf_level::showFruit(int k, int n) {
    for (int i = 0; i < n; ++i) {
        int j = eng::rng().intIn(0, kFruitsPerTree - 1);
        while (fruits[k][j]->isVisible()) j = eng::rng().intIn(0, kFruitsPerTree - 1);
        fruits[k][j]->setVisible(true);
    }
}

void jiraf_level::add_derevo2() {
    const int k = drawParkedTree(back_trees);
    if (k < 0) return;
    sizeTree(back_trunks[k], back_crowns[k], eng::rng().realIn(kTrunkMin, kTrunkMax));
    back_crowns[k]->setScale(eng::rng().realIn(kCrownMin, kCrownMax));
    bringIn(back_trees[k]);
}

// ---- the clock ----

void jiraf_level::onClockStep() {
    walk_speed += kSpeedUpPerClockStep;
}

void jiraf_level::onClockEnd() {
    walk_speed += kSpeedUpPerClockStep;  // the last step speeds up too, and then all stops
    unschedule(kTickTimer);
}

// ---- end of the game ----

void jiraf_level::lev_success() {
    if (is_finished) return;
    createPanel();
    addGiraffeToPanel();
    finishPanel();
}

void jiraf_level::addGiraffeToPanel() {
    using namespace eng::act;
    eng::Sprite* frame = panel->frame_pic;
    eng::Sprite* walker = frame->add(eng::Sprite::create("JirafLevel/all_wins3.png"));
    walker->setAnchorPoint(kPanelGiraffeAnchor);
    walker->setPosition(kPanelGiraffePos);
    eng::Sprite* tree = frame->add(eng::Sprite::create("JirafLevel/all_wins2.png"));
    tree->setPosition(kPanelTreePos);
    // Sways one way, turns round, sways back and turns again.
    walker->runAction(
        repeatForever(sequence(rotateTo(kPanelSwayTime, kPanelSway), scaleTo(kPanelTurnTime, -1, 1),
                               rotateTo(kPanelSwayTime, -kPanelSway), scaleTo(kPanelTurnTime, 1, 1))));
}
