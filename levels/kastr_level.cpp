#include "levels/kastr_level.h"

#include <cmath>

#include "app/sound.h"
#include "engine/actions.h"
#include "engine/random.h"
#include "frame/Levele_class.h"

bool kastr_level::sound_toggle = false;

namespace {

constexpr float kTick = 1.0f / 48;
const char* const kTickTimer = "shed1";

// ---- layout ----
const eng::Vec2 kKitchenPos{640, 384};
const eng::Vec2 kPotPos{640, 284};  // both saucepan pictures; the vegetables go in between
const eng::Vec2 kBoardPos{440, 100};
const char* const kVegetablePictures[] = {"KastrLevel/luk1.png", "KastrLevel/kap1.png", "KastrLevel/pom1.png",
                                          "KastrLevel/kart1.png"};
constexpr int kVegetablePictureCount = sizeof kVegetablePictures / sizeof kVegetablePictures[0];

// ---- bubbles ----
constexpr int kBubbleCount = 100;
const char* const kBubbleTexture = "KastrLevel/particle_bubble.png";
constexpr float kBubbleRate = 45;  // per second
constexpr float kBubbleAngle = 90;
constexpr float kBubbleStartSize = 25;
constexpr float kBubbleEndSize = 10;
const eng::Color4F kBubbleStartColor{0, 1, 0, 1};  // green, turning red as they rise
const eng::Color4F kBubbleEndColor{1, 0, 0, 1};
constexpr float kBubbleSpeed = 130;
constexpr float kBubbleSpeedVar = 10;
constexpr float kBubbleLife = 0.7f;
const eng::Vec2 kBubblePos{640, 350};
const eng::Vec2 kBubblePosVar{100, 10};

// ---- throwing ----
constexpr int kFirstThrowTicks = 20;
constexpr int kFirstInterval = 70;
constexpr int kShortestInterval = 10;
constexpr int kIntervalShrink = 2;
constexpr float kTimeStepGrowth = 0.003f;  // per throw
constexpr float kSpinGrowth = 1;           // degrees per tick, per throw
constexpr float kStartSpin = 2;
constexpr float kStartTimeStep = 0.2f;
const eng::Vec2 kLeftStart{-150, 100};
const eng::Vec2 kRightStart{1430, 100};
// b and a are half of a draw from these ranges.
constexpr float kThrowBMin = 20, kThrowBMax = 40;
constexpr float kThrowAMin = 140, kThrowAMax = 160;
constexpr float kGravity = 9.8f;
constexpr float kFellOffBelow = -200;

// ---- the board's bounce window, relative to the board ----
constexpr float kBounceAbove = 30;  // a vegetable between these heights above the board's y ...
constexpr float kBounceBelow = 95;
constexpr float kBounceLeftInset = 27;  // ... and between these insets of its edges bounces
constexpr float kBounceRightInset = 50;

// ---- into the saucepan ----
constexpr float kBounceHeight = 400;
constexpr float kBounceSlowdown = 0.25f;  // a bounce runs at this share of the time step
constexpr float kSoupHalfWidth = 100;
const eng::Vec2 kPointPopup{690, 300};

// ---- the panel, in its frame picture's space ----
const eng::Vec2 kPanelPotPos{230, 370};
const eng::Vec2 kPanelCabbagePos{230, 360};
constexpr float kPanelScale = 0.4f;
constexpr float kCabbageHop = 80;
constexpr float kCabbageHopTime = 1;
constexpr float kCabbageTurnTime = 0.5f;
constexpr float kPotBob = 20;
constexpr float kPotBobTime = 0.25f;
constexpr float kPotRock = 10;
constexpr float kPotRockTime = 0.5f;

}  // namespace

eng::Scene* kastr_level::createScene() {
    return createLevelScene<kastr_level>();
}

// The sound toggle is left alone: it outlives the level.
void kastr_level::ReInitVars() {
    board_held = false;
    throw_countdown = kFirstThrowTicks;
    throw_interval = kFirstInterval;
    spin_step = kStartSpin;
    time_step = kStartTimeStep;
    for (Flight& f : flights) f = Flight{};
}

// ---- layout ----

void kastr_level::InitAll() {
    kitchen = add(eng::Sprite::create("KastrLevel/back1.png"));
    kitchen->setPosition(kKitchenPos);
    pot_back = add(eng::Sprite::create("KastrLevel/kastr.png"));
    pot_back->setPosition(kPotPos);
    addVegetables();
    pot_front = add(eng::Sprite::create("KastrLevel/kastr2.png"));
    pot_front->setPosition(kPotPos);
    addBubbles();
    board = add(eng::Sprite::create("KastrLevel/plita.png"));
    board->setPosition(kBoardPos);
    soup_sound = PlaySound("sup", true);
}

void kastr_level::addVegetables() {
    for (int k = 0; k < kVegetables; ++k) {
        vegetables[k] = add(eng::Sprite::create(kVegetablePictures[k % kVegetablePictureCount]));
        vegetables[k]->setVisible(false);
        vegetables[k]->setTag(kIdle);
    }
}

void kastr_level::addBubbles() {
    bubbles = add(eng::ParticleSystem::create(kBubbleCount));
    bubbles->setTexture(kBubbleTexture);
    bubbles->setDuration(eng::ParticleSystem::kDurationInfinity);
    bubbles->setEmissionRate(kBubbleRate);
    bubbles->setAngle(kBubbleAngle);
    bubbles->setStartSize(kBubbleStartSize);
    bubbles->setEndSize(kBubbleEndSize);
    bubbles->setStartColor(kBubbleStartColor);
    bubbles->setEndColor(kBubbleEndColor);
    bubbles->setSpeed(kBubbleSpeed);
    bubbles->setSpeedVar(kBubbleSpeedVar);
    bubbles->setLife(kBubbleLife);
    bubbles->setPosition(kBubblePos);
    bubbles->setPosVar(kBubblePosVar);
}

// ---- the board ----

// Every touch decides afresh whether it holds the board, so a hold left over from a touch that
// ended on the pause menu cannot drag the board from wherever the next touch lands.
void kastr_level::levelTouchBegan(const myTouchEvent& ev, const eng::Touch&) {
    board_held = !is_ending && board->boundingBox().containsPoint({ev.x, ev.y});
}

// Only x follows the finger; nothing keeps the board on the screen.
void kastr_level::levelTouchMoved(const myTouchEvent& ev, const eng::Touch&) {
    if (board_held) board->setPositionX(ev.x);
}

void kastr_level::levelTouchEnded(const myTouchEvent&, const eng::Touch&) {
    board_held = false;
    startClockOnFirstTap();
}

// ---- throwing ----

bool kastr_level::anyNotThrown() const {
    for (const eng::Sprite* veg : vegetables)
        if (veg->tag() != kThrown) return true;
    return false;
}

void kastr_level::polet() {
    // A throw comes at most every ten ticks and a flight lasts a few dozen, so far fewer than a
    // hundred are ever in the air; the check only keeps the draw below from spinning if that changed.
    if (!anyNotThrown()) return;
    int i = eng::rng().intIn(0, kVegetables - 1);
    while (vegetables[i]->tag() == kThrown) i = eng::rng().intIn(0, kVegetables - 1);
    eng::Sprite* veg = vegetables[i];
    Flight& f = flights[i];
    veg->setPosition(kLeftStart);
    f.d = 1;
    if (eng::rng().intIn(0, 1) == 0) {
        veg->setPosition(kRightStart);
        f.d = -1;
    }
    veg->setVisible(true);
    veg->setTag(kThrown);
    f.x0 = veg->x();
    f.y0 = veg->y();
    f.b = 0.5f * eng::rng().realIn(kThrowBMin, kThrowBMax);
    f.a = 0.5f * eng::rng().realIn(kThrowAMin, kThrowAMax);
    f.t = 0;
    // The height of the arc sets its speed; b only tilts it.
    f.v = std::sqrt(f.a * f.a + f.a * f.a);
    f.angle = std::atan(f.a / f.b);
}

// ---- the tick ----

void kastr_level::onStartTimeLevel() {
    schedule(kTickTimer, kTick, [this](float dt) { shed1(dt); });
}

void kastr_level::shed1(float) {
    if (is_ending) return;  // the vegetables hang where they are behind the panel
    countDownToThrow();
    for (int i = 0; i < kVegetables; ++i) {
        if (vegetables[i]->tag() == kThrown)
            flyThrown(i);
        else if (vegetables[i]->tag() == kBouncing)
            flyBouncing(i);
    }
}

// Countdowns run 20, 70, 68, ..., 12, 10, 10, ...; each throw is a little faster and spins more.
void kastr_level::countDownToThrow() {
    throw_countdown -= 1;
    if (throw_countdown != 0) return;
    polet();
    throw_countdown = throw_interval;
    if (throw_interval > kShortestInterval) throw_interval -= kIntervalShrink;
    time_step += kTimeStepGrowth;
    spin_step += kSpinGrowth;
}

void kastr_level::flyThrown(int i) {
    eng::Sprite* veg = vegetables[i];
    Flight& f = flights[i];
    f.t += time_step;
    veg->setPosition(f.x0 + f.t * f.v * std::cos(f.angle) * f.d,
                     f.y0 + f.v * f.t * std::sin(f.angle) - 0.5f * kGravity * f.t * f.t);
    if (onBounceWindow(veg)) bounceOffBoard(i);
    veg->setRotation(veg->rotation() + spin_step);
    if (veg->y() < kFellOffBelow) {
        veg->setTag(kIdle);
        veg->setVisible(false);
    }
}

bool kastr_level::onBounceWindow(const eng::Sprite* veg) const {
    const eng::Rect box = board->boundingBox();
    return veg->y() < board->y() + kBounceBelow && veg->y() > board->y() + kBounceAbove &&
           veg->x() > box.minX() + kBounceLeftInset && veg->x() < box.maxX() - kBounceRightInset;
}

void kastr_level::bounceOffBoard(int i) {
    PlaySound("jump", false);
    vegetables[i]->setTag(kBouncing);
    Flight& f = flights[i];
    f.t = 0;
    f.x0 = vegetables[i]->x();
    f.y0 = vegetables[i]->y();
}

// Half a turn of t carries the vegetable up and over to come down at the saucepan's middle.
void kastr_level::flyBouncing(int i) {
    eng::Sprite* veg = vegetables[i];
    Flight& f = flights[i];
    f.t += kBounceSlowdown * time_step;
    const float h = (kPotPos.x - f.x0) / 2;
    veg->setPosition(f.x0 + h - h * std::cos(f.t), f.y0 + kBounceHeight * std::sin(f.t));
    veg->setRotation(veg->rotation() + spin_step);
    if (inSoup(veg)) landInSoup(i);
}

bool kastr_level::inSoup(const eng::Sprite* veg) const {
    return veg->y() < pot_back->y() && veg->x() > pot_back->x() - kSoupHalfWidth &&
           veg->x() < pot_back->x() + kSoupHalfWidth;
}

void kastr_level::landInSoup(int i) {
    vegetables[i]->setTag(kIdle);
    vegetables[i]->setVisible(false);
    PlaySound(sound_toggle ? "bulk1" : "bulk2", false);
    sound_toggle = !sound_toggle;
    ochko(kPointPopup.x, kPointPopup.y, 1);
}

// ---- end ----

void kastr_level::lev_success() {
    if (is_finished) return;
    createPanel();
    addHoppingCabbage();
    finishPanel();
}

void kastr_level::addHoppingCabbage() {
    using namespace eng::act;
    eng::Sprite* frame = panel->frame_pic;
    eng::Sprite* potBack = frame->add(eng::Sprite::create("KastrLevel/kastr.png"));
    potBack->setPosition(kPanelPotPos);
    eng::Sprite* cabbage = frame->add(eng::Sprite::create("KastrLevel/kap1.png"));
    cabbage->setPosition(kPanelCabbagePos);
    eng::Sprite* potFront = frame->add(eng::Sprite::create("KastrLevel/kastr2.png"));
    potFront->setPosition(kPanelPotPos);
    for (eng::Sprite* pic : {potBack, cabbage, potFront}) pic->setScale(kPanelScale);

    cabbage->runAction(
        repeatForever(sequence(moveBy(kCabbageHopTime, {0, kCabbageHop}), rotateBy(kCabbageTurnTime, 360),
                               moveBy(kCabbageHopTime, {0, -kCabbageHop}))));
    for (eng::Sprite* pot : {potBack, potFront}) {
        pot->runAction(
            repeatForever(sequence(moveBy(kPotBobTime, {0, kPotBob}), moveBy(kPotBobTime, {0, -kPotBob}))));
        pot->runAction(
            repeatForever(sequence(rotateTo(kPotRockTime, kPotRock), rotateTo(kPotRockTime, -kPotRock))));
    }
}
