#include "levels/Skakalka_level.h"

#include <algorithm>

#include "app/sound.h"
#include "engine/actions.h"
#include "engine/random.h"
#include "frame/Levele_class.h"

namespace {

constexpr float kTick = 1.0f / 70;
const char* const kTickTimer = "shed1";

// ---- layout ----
const eng::Vec2 kPlaygroundPos{640, 384};
const eng::Vec2 kShadowPos{640, 140};
const eng::Vec2 kCharacterPos{640, 300};
const eng::Vec2 kStarPos{620, 140};
const eng::Vec2 kRopeAnchor{0.5f, 0};  // the rope turns about the line between the hands

// The character's pictures, in drawing order, in the character's own space.
struct CharacterPart {
    const char* picture;
    eng::Vec2 anchor;
    eng::Vec2 position;
};
enum CharacterPartIndex { kBackRope, kLegLeft, kLegRight, kEarLeft, kEarRight, kBody, kFrontRope, kParts };
const CharacterPart kCharacterParts[kParts] = {
    {"SkakalkaLevel/skak.png", kRopeAnchor, {0, 7}},
    {"SkakalkaLevel/noga_left.png", {0.45f, 0.75f}, {-40, -100}},
    {"SkakalkaLevel/noga_right.png", {0.55f, 0.75f}, {40, -100}},
    {"SkakalkaLevel/uho1.png", {0.85f, 0.2f}, {-30, 150}},
    {"SkakalkaLevel/uho2.png", {0.15f, 0.2f}, {20, 150}},
    {"SkakalkaLevel/body.png", {0.5f, 0.5f}, {0, 50}},
    {"SkakalkaLevel/skak.png", kRopeAnchor, {0, 7}},
};
// Before play the rope hangs behind the character, flipped under its hands.
const eng::Vec2 kBackRopeRestScale{0.98f, 0.75f};
constexpr float kBackRopeRestTurn = 180;
const eng::Vec2 kFrontRopeRestScale{0.98f, 1.2f};

// The face and arms, offsets from the body's centre (its content size varies with the picture).
const eng::Vec2 kEyesOffset{-5, 67};
const eng::Vec2 kMouthOffset{0, 25};
const eng::Vec2 kArmLeftOffset{-110, -40};
const eng::Vec2 kArmRightOffset{110, -40};
const eng::Vec2 kArmLeftAnchor{0.85f, 0.5f};  // at the shoulder
const eng::Vec2 kArmRightAnchor{0.15f, 0.5f};

// ---- idle ----
constexpr float kBob = 5;
constexpr float kBobTime = 1;
constexpr float kBlinkShortWait = 1.2f;
constexpr float kBlinkLongWait = 1.3f;
constexpr float kBlinkTime = 0.1f;

// ---- the rope ----
// One half turn takes the rope from one pose to the next in `steps` ticks; at s (0 to 1) of the
// way it stands at from + change * s. The left arm swings the same way, the right arm mirrors it.
struct RopePose {
    float y, scaleX, scaleY, turn;  // turn: degrees about the horizontal axis
};
struct HalfTurn {
    RopePose from, change;
    float armFrom, armChange;
};
// Behind the character, from under the feet (flipped) up over the ears.
const HalfTurn kBackHalf{{7, 0.98f, 0.7f, 180}, {48, -0.07f, 0.35f, 180}, -20, 40};
// In front of it, from over the ears down to the feet.
const HalfTurn kFrontHalf{{55, 0.91f, 1.05f, 0}, {-48, 0.07f, -0.35f, 180}, 20, -40};

constexpr int kFirstStep = 10;  // the first half turn starts partway up behind the character
constexpr int kFirstSteps = 60;
constexpr int kFastestSteps = 24;
constexpr int kSpeedUp = 4;  // ticks a half turn loses after every whole turn
// The rope is at the feet during the last 20 steps in front and the first 5 behind; a jump of
// 35 ticks covers them all when it starts in time.
constexpr int kDangerInFront = 20;
constexpr int kDangerBehind = 4;  // last step (checked before it advances) still at the feet
constexpr int kPointsStep = 6;    // the rope is clear of the feet: the turn is scored
constexpr int kTurnPoints = 5;
const eng::Vec2 kPointPopup{500, 400};

// ---- the jump ----
constexpr float kJumpHeight = 70;
constexpr float kJumpHalfTime = 0.25f;
constexpr float kKickTime = 0.2f;
// Kick poses: (left leg and right ear, right leg and left ear), one drawn per jump.
const eng::Vec2 kKicks[] = {{90, -90}, {-90, 90}, {-90, -90}, {90, 90}};
constexpr int kKickCount = sizeof kKicks / sizeof kKicks[0];

// ---- the strike ----
constexpr float kStarStartScale = 0.1f;
constexpr float kStarTime = 0.4f;  // also how long the strike lasts
const eng::Vec2 kStarDrift{30, 30};
constexpr float kWinceTime = 0.2f;
constexpr float kWinceDrop = 7;
constexpr float kWinceTilt = 7;
constexpr float kWinceSplay = 25;  // legs and ears turn outwards
constexpr float kMouthDrop = 5;
const eng::Vec2 kMouthWinceScale{0.4f, -0.5f};  // small and upside down

// ---- the panel, in its frame picture's space ----
const eng::Vec2 kPanelJumperPos{229, 400};
constexpr float kPanelBob = 20;
constexpr float kPanelBobTime = 1;

eng::ActionPtr bobForever(float height, float time) {
    using namespace eng::act;
    return repeatForever(sequence(moveBy(time, {0, height}), moveBy(time, {0, -height})));
}

}  // namespace

eng::Scene* Skakalka_level::createScene() {
    return createLevelScene<Skakalka_level>();
}

void Skakalka_level::ReInitVars() {
    jumping = false;
    struck = false;
    missed = false;
    back_half = true;
    step = kFirstStep;
}

// ---- layout ----

void Skakalka_level::InitAll() {
    steps = kFirstSteps;
    playground = add(eng::Sprite::create("SkakalkaLevel/back1.png"));
    playground->setPosition(kPlaygroundPos);
    shadow = add(eng::Sprite::create("SkakalkaLevel/shadow1.png"));
    shadow->setPosition(kShadowPos);
    addCharacter();
    star = add(eng::Sprite::create("SkakalkaLevel/star1.png"));
    star->setPosition(kStarPos);
    star->setVisible(false);
    startIdleAnimations();
}

void Skakalka_level::addCharacter() {
    character = add(eng::Sprite::create());
    character->setPosition(kCharacterPos);
    eng::Sprite** slots[kParts] = {&back_rope, &leg_left, &leg_right, &ear_left,
                                   &ear_right, &body,     &front_rope};
    for (int k = 0; k < kParts; ++k) {
        const CharacterPart& spec = kCharacterParts[k];
        eng::Sprite* part = character->add(eng::Sprite::create(spec.picture));
        part->setAnchorPoint(spec.anchor);
        part->setPosition(spec.position);
        *slots[k] = part;
    }
    back_rope->setScale(kBackRopeRestScale.x, kBackRopeRestScale.y);
    back_rope->setRotationX(kBackRopeRestTurn);
    front_rope->setScale(kFrontRopeRestScale.x, kFrontRopeRestScale.y);
    front_rope->setVisible(false);
    addFace();
}

void Skakalka_level::addFace() {
    const eng::Size b = body->contentSize();
    const eng::Vec2 centre{b.width * 0.5f, b.height * 0.5f};
    eyes = body->add(eng::Sprite::create("SkakalkaLevel/glaza.png"));
    blink_short = body->add(eng::Sprite::create("SkakalkaLevel/glaza_zakr1.png"));
    blink_long = body->add(eng::Sprite::create("SkakalkaLevel/glaza_zakr.png"));
    for (eng::Sprite* e : {eyes, blink_short, blink_long}) e->setPosition(centre + kEyesOffset);
    blink_short->setVisible(false);
    blink_long->setVisible(false);

    arm_left = body->add(eng::Sprite::create("SkakalkaLevel/ruka1.png"));
    arm_left->setAnchorPoint(kArmLeftAnchor);
    arm_left->setPosition(centre + kArmLeftOffset);
    arm_left->setRotation(kBackHalf.armFrom);
    arm_right = body->add(eng::Sprite::create("SkakalkaLevel/ruka2.png"));
    arm_right->setAnchorPoint(kArmRightAnchor);
    arm_right->setPosition(centre + kArmRightOffset);
    arm_right->setRotation(-kBackHalf.armFrom);

    mouth = body->add(eng::Sprite::create("SkakalkaLevel/rot1.png"));
    mouth->setPosition(centre + kMouthOffset);
}

void Skakalka_level::startIdleAnimations() {
    using namespace eng::act;
    for (eng::Sprite* n : {body, back_rope, front_rope, ear_left, ear_right})
        n->runAction(bobForever(-kBob, kBobTime));
    // Two blinks out of step with each other, so the character blinks now once, now twice.
    blink_short->runAction(repeatForever(sequence(delay(kBlinkShortWait), toggleVisibility(),
                                                  delay(kBlinkTime), toggleVisibility(), delay(kBlinkTime))));
    blink_long->runAction(repeatForever(
        sequence(delay(kBlinkLongWait), toggleVisibility(), delay(kBlinkTime), toggleVisibility())));
}

// ---- the jump ----

void Skakalka_level::levelTouchBegan(const myTouchEvent&, const eng::Touch&) {
    if (!is_running || jumping || struck) return;
    jump();
}

void Skakalka_level::jump() {
    using namespace eng::act;
    jumping = true;
    PlaySound("jump", false);
    character->runAction(sequence(moveBy(kJumpHalfTime, {0, kJumpHeight}),
                                  moveBy(kJumpHalfTime, {0, -kJumpHeight}),
                                  callFunc([this] { jump_end(); })));
    kick();
}

void Skakalka_level::kick() {
    using namespace eng::act;
    const eng::Vec2 pose = kKicks[eng::rng().intIn(0, kKickCount - 1)];
    for (eng::Sprite* n : {leg_left, ear_right})
        n->runAction(sequence(rotateTo(kKickTime, pose.x), rotateTo(kKickTime, 0)));
    for (eng::Sprite* n : {leg_right, ear_left})
        n->runAction(sequence(rotateTo(kKickTime, pose.y), rotateTo(kKickTime, 0)));
}

void Skakalka_level::jump_end() {
    jumping = false;
}

std::vector<eng::Node*> Skakalka_level::figureNodes() const {
    std::vector<eng::Node*> nodes;
    character->walkSubtree([&](eng::Node* n) { nodes.push_back(n); });
    nodes.push_back(star);
    return nodes;
}

void Skakalka_level::pauseExtras() {
    for (eng::Node* n : figureNodes()) n->pause();
}

void Skakalka_level::resumeExtras() {
    for (eng::Node* n : figureNodes()) n->resume();
}

// ---- the rope ----

void Skakalka_level::onStartTimeLevel() {
    schedule(kTickTimer, kTick, [this](float dt) { shed1(dt); });
}

void Skakalka_level::shed1(float) {
    if (is_ending) return;  // the rope hangs where it was behind the panel
    if (back_half)
        swingBack();
    else
        swingFront();
}

void Skakalka_level::swingBack() {
    if (step <= kDangerBehind && !jumping && !struck) to_hit();
    if (step == kPointsStep) {
        if (!missed) {
            ochko(kPointPopup.x, kPointPopup.y, kTurnPoints);
            PlaySound("ding3", false);
        }
        missed = false;
    }
    if (step < steps) {
        step += 1;
        poseRope(true, static_cast<float>(step) / static_cast<float>(steps));
        return;
    }
    ropeToFront();
}

void Skakalka_level::swingFront() {
    if (step > steps - kDangerInFront && !jumping && !struck) to_hit();
    if (step < steps) {
        step += 1;
        poseRope(false, static_cast<float>(step) / static_cast<float>(steps));
        return;
    }
    ropeToBack();
}

void Skakalka_level::poseRope(bool back, float s) {
    const HalfTurn& half = back ? kBackHalf : kFrontHalf;
    eng::Sprite* rope = back ? back_rope : front_rope;
    const RopePose& a = half.from;
    const RopePose& d = half.change;
    const float arm = half.armFrom + half.armChange * s;
    arm_left->setRotation(arm);
    arm_right->setRotation(-arm);
    rope->setPosition(0, a.y + d.y * s);
    rope->setScale(a.scaleX + d.scaleX * s, a.scaleY + d.scaleY * s);
    rope->setRotationX(a.turn + d.turn * s);
}

void Skakalka_level::ropeToFront() {
    const RopePose& p = kFrontHalf.from;
    front_rope->setRotationX(p.turn);
    front_rope->setScale(p.scaleX, p.scaleY);
    front_rope->setPosition(0, p.y);
    front_rope->setVisible(true);
    back_rope->setVisible(false);
    step = 0;
    back_half = false;
}

// The rope has reached the feet: a whole turn is done and the next one is faster.
void Skakalka_level::ropeToBack() {
    step = 0;
    back_half = true;
    const RopePose& p = kBackHalf.from;
    back_rope->setRotationX(p.turn);
    back_rope->setScale(p.scaleX, p.scaleY);
    back_rope->setPosition(0, p.y);
    back_rope->setVisible(true);
    front_rope->setVisible(false);
    if (steps > kFastestSteps) steps = std::max(kFastestSteps, steps - kSpeedUp);
}

// ---- the strike ----

void Skakalka_level::to_hit() {
    PlaySound("hit3", false);
    struck = true;
    missed = true;
    flashStar();
    wince();
}

void Skakalka_level::flashStar() {
    using namespace eng::act;
    star->setScale(kStarStartScale);
    star->setVisible(true);
    star->setPosition(kStarPos);
    star->runAction(scaleTo(kStarTime, 1.0f));
    star->runAction(
        sequence(moveBy(kStarTime, kStarDrift), toggleVisibility(), callFunc([this] { hit_end(); })));
}

void Skakalka_level::wince() {
    using namespace eng::act;
    character->runAction(sequence(moveBy(kWinceTime, {0, -kWinceDrop}), moveBy(kWinceTime, {0, kWinceDrop})));
    character->runAction(sequence(rotateTo(kWinceTime, kWinceTilt), rotateTo(kWinceTime, 0)));
    for (eng::Sprite* n : {leg_left, ear_left})
        n->runAction(sequence(rotateTo(kWinceTime, -kWinceSplay), rotateTo(kWinceTime, 0)));
    for (eng::Sprite* n : {leg_right, ear_right})
        n->runAction(sequence(rotateTo(kWinceTime, kWinceSplay), rotateTo(kWinceTime, 0)));
    mouth->runAction(sequence(moveBy(0, {0, -kMouthDrop}), scaleTo(0, kMouthWinceScale.x, kMouthWinceScale.y),
                              delay(kStarTime), moveBy(0, {0, kMouthDrop}), scaleTo(0, 1.0f)));
}

void Skakalka_level::hit_end() {
    struck = false;
}

// ---- end ----

void Skakalka_level::lev_success() {
    if (is_finished) return;
    createPanel();
    addBobbingJumper();
    finishPanel();
}

void Skakalka_level::addBobbingJumper() {
    eng::Sprite* jumper = panel->frame_pic->add(eng::Sprite::create("SkakalkaLevel/all_wins1.png"));
    jumper->setPosition(kPanelJumperPos);
    jumper->runAction(bobForever(kPanelBob, kPanelBobTime));
}
