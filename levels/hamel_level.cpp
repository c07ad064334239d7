#include "levels/hamel_level.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/sound.h"
#include "engine/actions.h"
#include "engine/random.h"
#include "frame/Levele_class.h"

namespace {

constexpr float kTick = 1.0f / 48;
const char* const kTickTimer = "shed1";
// Angles in the rules go through this rounded factor, as the turning and the headings rely on it.
constexpr float kDegToRad = 3.14f / 180;
constexpr float kRadToDeg = 180 / 3.14f;

// ---- layout ----
const eng::Vec2 kBackgroundPos[2] = {{640, 384}, {640, 1664}};
const eng::Vec2 kBodyGroupPos{640, 0};
const eng::Vec2 kHeadGroupPos{0, 80};  // in the body group

// A picture of the chameleon in its group's space.
struct Part {
    const char* picture;
    eng::Vec2 position;
    eng::Vec2 anchor;
};
const Part kArmFront{"HamelLevel/ruka1.png", {-35, 42}, {0.85f, 0.25f}};
const Part kArmBack{"HamelLevel/ruka2.png", {35, 40}, {0.1f, 0.5f}};
const Part kBody{"HamelLevel/body.png", {0, 0}, {0.5f, 0.5f}};
// In the head group, drawn over the tongue.
const Part kHead{"HamelLevel/golova.png", {0, 0}, {0.5f, 0.15f}};
const Part kEyes[2] = {{"HamelLevel/glaz1.png", {-35, 85}, {0.5f, 0.5f}},
                       {"HamelLevel/glaz2.png", {35, 85}, {0.5f, 0.5f}}};
const Part kEyesClosed[2] = {{"HamelLevel/glaz_zakr1.png", {-35, 85}, {0.5f, 0.5f}},
                             {"HamelLevel/glaz_zakr2.png", {35, 85}, {0.5f, 0.5f}}};

// The tongue grows from its root inside the head; pulled in it is a short stub.
const Part kTongue{"HamelLevel/yazyk.png", {-5, 130}, {0.5f, 0.1f}};
const eng::Vec2 kTongueTipMarker{26, 530};  // in the tongue picture's own space
constexpr float kTongueInScaleX = 0.5f;
constexpr float kTongueInScaleY = 0.1f;
constexpr float kTongueOutScale = 1.0f;
constexpr float kTongueOutTime = 0.3f;
constexpr float kTongueInTime = 0.3f;

// The two kinds of beetles: legs under the body, skewing as they walk.
struct BeetleLook {
    const char* legFront;
    const char* legBack;
    const char* body;
};
const BeetleLook kBeetleLooks[2] = {
    {"HamelLevel/juk2_noga1.png", "HamelLevel/juk2_noga2.png", "HamelLevel/juk2.png"},
    {"HamelLevel/juk3_noga1.png", "HamelLevel/juk3_noga2.png", "HamelLevel/juk3.png"},
};
const eng::Vec2 kLegAnchors[2] = {{0.5f, 0}, {0.5f, 1}};
constexpr float kLegSkew = 15;  // degrees of skew y, either way
constexpr float kLegStepTime = 0.1f;

const char* const kFlyPicture = "HamelLevel/muha1.png";
const char* const kShadowPicture = "HamelLevel/muha1_s.png";
const eng::Vec2 kShadowOffset{0, -30};
// Wings sit near the fly's right (front) end, one above and one below its middle line.
struct Wing {
    const char* picture;
    eng::Vec2 anchor;
    float offsetY;  // from the fly's middle line
    float flap;     // degrees at the top of a beat
};
const Wing kWings[2] = {{"HamelLevel/krylo1.png", {0.8f, 0.2f}, 10, 50},
                        {"HamelLevel/krylo2.png", {0.8f, 0.8f}, -10, -50}};
constexpr float kWingFromFront = 30;
constexpr float kWingBeatTime = 0.1f;

// Idle sway: each node rocks between two angles, half a second each way.
struct Sway {
    float first, second;
};
constexpr float kSwayTime = 0.5f;
const Sway kHeadSway{12, -12};
const Sway kBodySway{-8, 8};
const Sway kArmSway{-30, 40};

// ---- rules ----
constexpr int kInsectEvery = 30;  // ticks between two insects
constexpr float kBackgroundDrift = 4;
constexpr float kBackgroundWrapBelow = -640;
constexpr float kBackgroundWrapBy = 2560;           // two tiles of 1280
constexpr float kAimedWithin = 0.02f;               // radians
constexpr float kTurnStep = 1;                      // degrees for the body and the head each
constexpr float kInsectSpeed = 5;                   // units a tick along the heading
constexpr float kInsectSink = 4;                    // units a tick downwards, with the meadow
const eng::Rect kPlayArea{-200, -200, 1680, 1468};  // x -200...1480, y -200...1268
constexpr float kTurnTime = 1;
constexpr int kRandomTurn = 180;  // degrees either way
// Near the chameleon an insect's turn comes from where it is rather than from the dice.
const eng::Vec2 kShyPoint{640, 100};
constexpr float kShyRadius = 300;
constexpr float kEntryY = 868;  // just above the top edge
constexpr int kEntryX0 = 100;
constexpr int kEntryXRange = 1180;
constexpr float kHeadingDown = 90;
constexpr float kCatchHalf = 20;    // the catch square is 40 x 40 about the tip
constexpr float kInsectReach = 50;  // radius about an insect's position
const char* const kEatSound = "eda2";

// ---- the panel, in its frame picture's space ----
constexpr float kPanelScale = 0.7f;
constexpr float kPanelLegTime = 1;
constexpr float kPanelTurnTime = 0.5f;
// The walk's corners in order, each with the heading of the leg that starts there.
struct Corner {
    eng::Vec2 position;
    float heading;
};
const Corner kPanelCorners[3] = {{{300, 360}, -135}, {{230, 460}, -225}, {{160, 360}, 0}};
// The first-kind beetle, the second-kind beetle and the fly, one corner apart.
const int kPanelStartCorner[3] = {1, 0, 2};

eng::ActionPtr rock(float first, float second, float each) {
    using namespace eng::act;
    return repeatForever(sequence(rotateTo(each, first), rotateTo(each, second)));
}

eng::Sprite* addPart(eng::Node* group, const Part& p) {
    eng::Sprite* s = group->add(eng::Sprite::create(p.picture));
    s->setPosition(p.position);
    s->setAnchorPoint(p.anchor);
    return s;
}

// A beetle of kind 0 or 1, its legs already walking.
eng::Sprite* makeBeetle(int kind) {
    using namespace eng::act;
    const BeetleLook& look = kBeetleLooks[kind];
    eng::Sprite* beetle = eng::Sprite::create();
    const char* legs[2] = {look.legFront, look.legBack};
    for (int k = 0; k < 2; ++k) {
        eng::Sprite* leg = beetle->add(eng::Sprite::create(legs[k]));
        leg->setAnchorPoint(kLegAnchors[k]);
        leg->runAction(
            repeatForever(sequence(skewTo(kLegStepTime, 0, kLegSkew), skewTo(kLegStepTime, 0, -kLegSkew))));
    }
    beetle->addChild(eng::Sprite::create(look.body));
    return beetle;
}

// A fly, its wings already beating.
eng::Sprite* makeFly() {
    using namespace eng::act;
    eng::Sprite* fly = eng::Sprite::create(kFlyPicture);
    const eng::Size size = fly->contentSize();
    for (const Wing& w : kWings) {
        eng::Sprite* wing = fly->add(eng::Sprite::create(w.picture));
        wing->setAnchorPoint(w.anchor);
        wing->setPosition(size.width - kWingFromFront, size.height * 0.5f + w.offsetY);
        wing->runAction(rock(w.flap, 0, kWingBeatTime));
    }
    return fly;
}

}  // namespace

eng::Scene* hamel_level::createScene() {
    return createLevelScene<hamel_level>();
}

void hamel_level::ReInitVars() {
    tongue_on = false;
    tongue_back = false;
    shot_wanted = false;
    insect_wait = 0;
}

// ---- layout ----

void hamel_level::InitAll() {
    addBackground();
    addBeetles();
    addChameleon();
    addShadows();
    addFlies();
}

void hamel_level::addBackground() {
    for (int k = 0; k < 2; ++k) {
        backgrounds[k] = add(eng::Sprite::create("HamelLevel/back1.png"));
        backgrounds[k]->setPosition(kBackgroundPos[k]);
    }
}

void hamel_level::addBeetles() {
    for (int i = kFlies; i < kInsects; ++i) {
        insects[i] = add(makeBeetle((i - kFlies) / kBeetlesPerKind));
        insects[i]->setVisible(false);
        insects[i]->setTag(kInsectIdle);
    }
}

void hamel_level::addChameleon() {
    using namespace eng::act;
    body_group = add(eng::Sprite::create());
    body_group->setPosition(kBodyGroupPos);
    arm_front = addPart(body_group, kArmFront);
    arm_back = addPart(body_group, kArmBack);

    head_group = body_group->add(eng::Sprite::create());
    head_group->setPosition(kHeadGroupPos);
    tongue = addPart(head_group, kTongue);
    tongue->setScale(kTongueInScaleX, kTongueInScaleY);
    tongue_tip = tongue->add(eng::Sprite::create());
    tongue_tip->setPosition(kTongueTipMarker);
    head = addPart(head_group, kHead);
    for (int k = 0; k < 2; ++k) eyes[k] = addPart(head_group, kEyes[k]);
    for (int k = 0; k < 2; ++k) {
        eyes_closed[k] = addPart(head_group, kEyesClosed[k]);
        eyes_closed[k]->setVisible(false);
        eyes_closed[k]->runAction(repeatForever(
            sequence(delay(1.2f), toggleVisibility(), delay(0.1f), toggleVisibility(), delay(0.1f))));
    }
    body = addPart(body_group, kBody);
}

void hamel_level::addShadows() {
    for (eng::Sprite*& shadow : shadows) {
        shadow = add(eng::Sprite::create(kShadowPicture));
        shadow->setVisible(false);
    }
}

void hamel_level::addFlies() {
    for (int i = 0; i < kFlies; ++i) {
        insects[i] = add(makeFly());
        insects[i]->setVisible(false);
        insects[i]->setTag(kInsectIdle);
    }
}

// ---- the start ----

void hamel_level::onStartTimeLevel() {
    startSway();
    schedule(kTickTimer, kTick, [this](float dt) { shed1(dt); });
}

void hamel_level::startSway() {
    startHeadAndBodySway();
    for (eng::Sprite* arm : {arm_front, arm_back})
        arm->runAction(rock(kArmSway.first, kArmSway.second, kSwayTime));
}

void hamel_level::startHeadAndBodySway() {
    head_group->runAction(rock(kHeadSway.first, kHeadSway.second, kSwayTime));
    body_group->runAction(rock(kBodySway.first, kBodySway.second, kSwayTime));
}

// ---- aiming ----

void hamel_level::levelTouchBegan(const myTouchEvent& ev, const eng::Touch&) {
    // A tap while the tongue is out is lost; one while the chameleon turns picks a new target.
    if (!is_running || tongue_on) return;
    shot_wanted = true;
    aim = {ev.x, ev.y};
}

// ---- the tick ----

void hamel_level::shed1(float) {
    if (is_ending) return;
    placeInsects();
    scrollBackground();
    if (shot_wanted) turnOrShoot();
    for (int i = 0; i < kInsects; ++i) moveInsect(i);
    followFlies();
    if (tongue_on && !tongue_back) catchInsects();
}

void hamel_level::placeInsects() {
    const int wait = insect_wait;
    insect_wait = wait - 1;
    if (wait >= 2) return;
    insect_wait = kInsectEvery;
    add_muha();
}

void hamel_level::add_muha() {
    // Insects wait for their turn for one tick at most, so some other one is always there to take;
    // the check only keeps the draw below from spinning if all ninety ever waited at once.
    bool anyTakeable = false;
    for (const eng::Sprite* insect : insects) anyTakeable = anyTakeable || insect->tag() != kInsectTurnDue;
    if (!anyTakeable) return;
    int i = eng::rng().intIn(0, kInsects - 1);
    while (insects[i]->tag() == kInsectTurnDue) i = eng::rng().intIn(0, kInsects - 1);
    eng::Sprite* insect = insects[i];
    insect->setTag(kInsectTurnDue);
    insect->setPosition(static_cast<float>(kEntryX0 + eng::rng().intIn(0, kEntryXRange)), kEntryY);
    insect->setVisible(true);
    insect->setRotation(kHeadingDown);
}

void hamel_level::scrollBackground() {
    for (eng::Sprite* back : backgrounds) {
        float y = back->y() - kBackgroundDrift;
        if (y < kBackgroundWrapBelow) y += kBackgroundWrapBy;
        back->setPositionY(y);
    }
}

void hamel_level::turnOrShoot() {
    // Turning takes over from the sway until the tongue is in again.
    head_group->stopAllActions();
    body_group->stopAllActions();
    const float d = (90 - body_group->rotation()) * kDegToRad - head_group->rotation() * kDegToRad;
    const float a = std::atan2(aim.y - body_group->y(), aim.x - body_group->x());
    if (std::fabs(a - d) < kAimedWithin) {
        shoot();
        return;
    }
    // Clockwise lowers the direction: both turn one degree, so the tongue turns two.
    const float turn = a < d ? kTurnStep : -kTurnStep;
    body_group->setRotation(body_group->rotation() + turn);
    head_group->setRotation(head_group->rotation() + turn);
}

void hamel_level::shoot() {
    using namespace eng::act;
    shot_wanted = false;
    tongue_on = true;
    tongue_back = false;
    tongue->runAction(sequence(
        scaleTo(kTongueOutTime, kTongueOutScale), callFunc([this] { to_yazyk_back(); }),
        scaleTo(kTongueInTime, kTongueInScaleX, kTongueInScaleY), callFunc([this] { to_yazyk_off(); })));
}

void hamel_level::moveInsect(int i) {
    eng::Sprite* insect = insects[i];
    switch (insect->tag()) {
        case kInsectCaught:
            insect->setPosition(tongueTip());
            break;
        case kInsectFlying:
            if (!kPlayArea.containsPoint(insect->position())) {
                retire(i);
                break;
            }
            {
                const float heading = -insect->rotation() * kDegToRad;
                insect->setPosition(insect->x() + kInsectSpeed * std::cos(heading),
                                    insect->y() + kInsectSpeed * std::sin(heading) - kInsectSink);
            }
            break;
        case kInsectTurnDue:
            chooseTurn(i);
            break;
        default:
            break;
    }
}

void hamel_level::retire(int i) {
    insects[i]->stopAllActions();
    insects[i]->setTag(kInsectIdle);
    insects[i]->setVisible(false);
}

void hamel_level::chooseTurn(int i) {
    using namespace eng::act;
    eng::Sprite* insect = insects[i];
    float turn = static_cast<float>(eng::rng().intIn(-kRandomTurn, kRandomTurn));
    const float dx = insect->x() - kShyPoint.x, dy = insect->y() - kShyPoint.y;
    if (std::sqrt(dx * dx + dy * dy) < kShyRadius) turn = std::atan2(dy, dx) * kRadToDeg + 180;
    insect->setTag(kInsectFlying);
    insect->runAction(sequence(rotateBy(kTurnTime, turn), callFunc([this, i] { toTag1(i); })));
}

void hamel_level::toTag1(int i) {
    insects[i]->setTag(kInsectTurnDue);
}

void hamel_level::followFlies() {
    for (int k = 0; k < kFlies; ++k) {
        const eng::Sprite* fly = insects[k];
        shadows[k]->setPosition(fly->position() + kShadowOffset);
        shadows[k]->setRotation(fly->rotation());
        shadows[k]->setVisible(fly->isVisible());
    }
}

eng::Vec2 hamel_level::tongueTip() const {
    const eng::Vec2 world = tongue->convertToWorldSpace(tongue_tip->position());
    return convertToNodeSpace(world);
}

// ---- catching ----

void hamel_level::catchInsects() {
    const eng::Vec2 tip = tongueTip();
    // Every insect touched is stuck to the tip, but each one restarts the tongue's way back, so
    // only the last of them is eaten; the others ride along until their turn ends.
    for (int i = 0; i < kInsects; ++i) {
        if (insects[i]->tag() != kInsectFlying || !touchesCatchSquare(insects[i], tip)) continue;
        insects[i]->setTag(kInsectCaught);
        pullInWith(i);
    }
}

bool hamel_level::touchesCatchSquare(const eng::Sprite* insect, eng::Vec2 tip) const {
    const eng::Vec2 p = insect->position();
    const float nearX = std::clamp(p.x, tip.x - kCatchHalf, tip.x + kCatchHalf);
    const float nearY = std::clamp(p.y, tip.y - kCatchHalf, tip.y + kCatchHalf);
    const float dx = p.x - nearX, dy = p.y - nearY;
    return dx * dx + dy * dy <= kInsectReach * kInsectReach;
}

void hamel_level::pullInWith(int i) {
    using namespace eng::act;
    tongue->stopAllActions();
    tongue->runAction(sequence(callFunc([this] { to_yazyk_back(); }),
                               scaleTo(kTongueInTime, kTongueInScaleX, kTongueInScaleY),
                               callFunc([this] { to_yazyk_off(); }), callFunc([this, i] { toTag0(i); })));
}

void hamel_level::to_yazyk_back() {
    tongue_back = true;
}

void hamel_level::to_yazyk_off() {
    tongue_on = false;
    startHeadAndBodySway();
}

void hamel_level::toTag0(int i) {
    eng::Sprite* insect = insects[i];
    PlaySound(kEatSound, false);
    ochko(insect->x(), insect->y(), 1);
    insect->stopAllActions();
    insect->setTag(kInsectIdle);
    insect->setVisible(false);
}

// ---- pause ----

void hamel_level::setChameleonPaused(bool paused) {
    eng::Node* nodes[] = {body_group, body, eyes[0], eyes[1], arm_front, arm_back, tongue, head_group};
    for (eng::Node* n : nodes) paused ? n->pause() : n->resume();
}

void hamel_level::pauseExtras() {
    setChameleonPaused(true);
}

void hamel_level::resumeExtras() {
    setChameleonPaused(false);
}

// ---- end ----

void hamel_level::lev_success() {
    if (is_finished) return;
    setChameleonPaused(true);
    createPanel();
    addWalkersToPanel();
    finishPanel();
}

void hamel_level::addWalkersToPanel() {
    using namespace eng::act;
    eng::Sprite* walkers[3] = {makeBeetle(0), makeBeetle(1), makeFly()};
    for (int w = 0; w < 3; ++w) {
        const int start = kPanelStartCorner[w];
        walkers[w]->setScale(kPanelScale);
        walkers[w]->setPosition(kPanelCorners[start].position);
        walkers[w]->setRotation(kPanelCorners[start].heading);
        std::vector<eng::ActionPtr> legs;
        for (int k = 1; k <= 3; ++k) {
            const Corner& next = kPanelCorners[(start + k) % 3];
            legs.push_back(moveTo(kPanelLegTime, next.position));
            legs.push_back(rotateTo(kPanelTurnTime, next.heading));
        }
        walkers[w]->runAction(repeatForever(sequence(std::move(legs))));
        panel->frame_pic->addChild(walkers[w]);
    }
}
