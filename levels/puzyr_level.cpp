#include "levels/puzyr_level.h"

#include <utility>
#include <vector>

#include "app/sound.h"
#include "engine/actions.h"
#include "engine/random.h"
#include "frame/Levele_class.h"

int puzyr_level::speedup_tick = 30;

namespace {

constexpr float kTick = 1.0f / 48;
const char* const kTickTimer = "shed1";

// ---- layout ----
const eng::Vec2 kBackgroundPos{640, 384};
const eng::Vec2 kBasketPos{1156.6f, 10};
const eng::Vec2 kBasketAnchor{0.5f, 0};  // stands on its bottom edge
constexpr float kBasketScale = 0.7f;
constexpr float kCandyScale = 1.2f;

const char* const kCandyPictures[] = {"PuzyrLevel/candy1.png", "PuzyrLevel/candy2.png",
                                      "PuzyrLevel/candy3.png", "PuzyrLevel/candy4.png",
                                      "PuzyrLevel/candy5.png", "PuzyrLevel/candy6.png"};
constexpr int kCandyPictureCount = sizeof kCandyPictures / sizeof kCandyPictures[0];

// ---- flights (seconds, design units) ----
// Thrown in just beyond the left edge, landing below the bottom edge left of the middle.
constexpr float kThrowX = -50;
constexpr int kThrowYMin = 100, kThrowYSpread = 400;
constexpr float kThrowTime = 4, kThrowTimeSpread = 2;
constexpr int kThrowLandXMin = 200, kThrowLandXSpread = 200;
constexpr int kThrowHeightMin = 200, kThrowHeightSpread = 300;
constexpr float kLandY = -50;
// A hit candy flies on for 3-4 s, knocked 400-600 to the right or into the basket.
constexpr float kHitTime = 3, kHitTimeSpread = 1;
constexpr int kKnockXMin = 400, kKnockXSpread = 200;
constexpr int kHitHeightMin = 300, kHitHeightMax = 500;
constexpr float kInBasketY = 120;
// A candy spins 1400 degrees in the first half of every flight and 800 in the second.
constexpr float kSpinFirstHalf = 1400, kSpinSecondHalf = 800;

// ---- taps ----
constexpr float kCandyHalfHit = 50;   // a candy is hit within a 100 x 100 square about its centre
constexpr float kLeftHalfUpTo = 640;  // a candy at x <= this is knocked on, right of it scores
constexpr float kStarTime = 0.2f;
constexpr float kStarSpin = 360;

// ---- rules (ticks of 1/48 s) ----
constexpr int kFirstGap = 140;
constexpr int kFirstWait = 5;
constexpr int kSpeedUpEvery = 30;
constexpr int kShrinkWhileAtLeast = 41;
constexpr int kGapShrink = 4;       // 140, 136, ..., 44, 40
constexpr float kFreeBelowY = -45;  // a candy this low is out of sight
constexpr float kPopupAbove = 30;

// ---- basket squash: scale-to steps ----
struct ScaleStep {
    float time;
    float scale;
};
const ScaleStep kSquash[] = {{0.2f, 0.9f}, {0.1f, 0.6f}, {0.1f, 0.7f}};

// ---- the panel, in its frame picture's space ----
const eng::Vec2 kPanelBasketPos{230, 390};
const eng::Vec2 kPanelCandyStart{190, 360};
constexpr float kPanelScale = 0.4f;
constexpr int kPanelCandies = 3;
// The candies jump between two spots while the basket goes to meet each landing; one loop lasts
// 2.8 s and the candies follow each other 0.2 s apart.
const eng::Vec2 kPanelCatchRight{290, 350}, kPanelCatchLeft{170, 350};
const eng::Vec2 kPanelBasketRight{290, 390}, kPanelBasketLeft{170, 390};
constexpr float kPanelJumpTime = 1, kPanelJumpHeight = 140;
constexpr float kPanelCandyGap = 0.2f;
constexpr float kPanelCandyRest = 0.4f;
constexpr float kPanelBasketLead = 0.4f, kPanelBasketMove = 0.5f, kPanelBasketRest = 0.5f;

// Every flight: the arc and, alongside it, the spin, which may end with a call-back.
void fly(eng::Node* candy, float time, eng::Vec2 target, float height, eng::ActionPtr then = nullptr) {
    using namespace eng::act;
    candy->runAction(jumpTo(time, target, height, 1));
    std::vector<eng::ActionPtr> spin;
    spin.push_back(rotateBy(time / 2, kSpinFirstHalf));
    spin.push_back(rotateBy(time / 2, kSpinSecondHalf));
    if (then) spin.push_back(std::move(then));
    candy->runAction(sequence(std::move(spin)));
}

}  // namespace

eng::Scene* puzyr_level::createScene() {
    return createLevelScene<puzyr_level>();
}

void puzyr_level::ReInitVars() {
    spawn_gap = kFirstGap;
    spawn_wait = kFirstWait;
}

// ---- layout ----

void puzyr_level::InitAll() {
    background = add(eng::Sprite::create("PuzyrLevel/back1.png"));
    background->setPosition(kBackgroundPos);
    // Candies are drawn between the basket's back and front, so the ones landing sit inside it.
    addBasketPicture(basket_back, "PuzyrLevel/korz1.png");
    addCandies();
    addBasketPicture(basket_front, "PuzyrLevel/korz2.png");
    addStar();
}

void puzyr_level::addBasketPicture(eng::Sprite*& slot, const char* picture) {
    slot = add(eng::Sprite::create(picture));
    slot->setPosition(kBasketPos);
    slot->setAnchorPoint(kBasketAnchor);
    slot->setScale(kBasketScale);
}

void puzyr_level::addCandies() {
    for (eng::Sprite*& candy : candies) {
        candy = add(eng::Sprite::create());
        candy->add(eng::Sprite::create(kCandyPictures[eng::rng().intIn(0, kCandyPictureCount - 1)]));
        candy->setScale(kCandyScale);
        candy->setVisible(false);
        candy->setTag(kCandyFree);
    }
}

void puzyr_level::addStar() {
    star = add(eng::Sprite::create("PuzyrLevel/shelk.png"));
    star->setVisible(false);
}

// ---- taps ----

void puzyr_level::levelTouchBegan(const myTouchEvent& ev, const eng::Touch&) {
    const eng::Vec2 p{ev.x, ev.y};
    for (int i = 0; i < kCandies; ++i) {
        if (!candyHit(i, p)) continue;
        PlaySound("klok", false);
        flashStar(candies[i]->position());
        // The new flight replaces whatever the candy was doing, a flight to the basket included.
        candies[i]->stopAllActions();
        if (candies[i]->x() <= kLeftHalfUpTo) {
            knockOn(i);
            return;  // one candy a touch on the left; on the right every candy under the finger
        }
        sendToBasket(i);
    }
}

bool puzyr_level::candyHit(int i, eng::Vec2 p) const {
    const eng::Sprite* candy = candies[i];
    if (candy->tag() != kCandyFlying) return false;
    const eng::Rect square{candy->x() - kCandyHalfHit, candy->y() - kCandyHalfHit, 2 * kCandyHalfHit,
                           2 * kCandyHalfHit};
    return square.containsPoint(p);
}

void puzyr_level::flashStar(eng::Vec2 at) {
    using namespace eng::act;
    // A hit within the last flash's 0.2 s restarts it; hiding it explicitly (rather than toggling)
    // keeps two overlapping flashes from leaving the star on screen.
    star->stopAllActions();
    star->setPosition(at);
    star->setScale(0);
    star->setVisible(true);
    star->runAction(sequence(scaleTo(kStarTime, 1), hide()));
    star->runAction(rotateBy(kStarTime, kStarSpin));
}

void puzyr_level::knockOn(int i) {
    eng::Sprite* candy = candies[i];
    const float time = kHitTime + eng::rng().realIn(0, kHitTimeSpread);
    const float landX = candy->x() + kKnockXMin + eng::rng().intIn(0, kKnockXSpread);
    const int height = eng::rng().intIn(kHitHeightMin, kHitHeightMax);
    fly(candy, time, {landX, kLandY}, height);
}

void puzyr_level::sendToBasket(int i) {
    const float time = kHitTime + eng::rng().realIn(0, kHitTimeSpread);
    const int height = eng::rng().intIn(kHitHeightMin, kHitHeightMax);
    fly(candies[i], time, {basket_back->x(), kInBasketY}, height,
        eng::act::callFunc([this, i] { hop_korz(i); }));
}

void puzyr_level::hop_korz(int i) {
    eng::Sprite* candy = candies[i];
    PlaySound("oop1", false);
    candy->setVisible(false);
    candy->setTag(kCandyFree);
    ochko(candy->x(), candy->y() + kPopupAbove, 1);
    squashBasket();
}

void puzyr_level::squashBasket() {
    for (eng::Sprite* pic : {basket_back, basket_front}) {
        std::vector<eng::ActionPtr> steps;
        for (const ScaleStep& s : kSquash) steps.push_back(eng::act::scaleTo(s.time, s.scale));
        pic->runAction(eng::act::sequence(std::move(steps)));
    }
}

// ---- the tick ----

void puzyr_level::onStartTimeLevel() {
    schedule(kTickTimer, kTick, [this](float dt) { shed1(dt); });
}

void puzyr_level::shed1(float) {
    if (is_ending) return;
    speedUp();
    throwWhenDue();
    freeFallenCandies();
}

void puzyr_level::speedUp() {
    speedup_tick -= 1;
    if (speedup_tick > 0) return;
    if (spawn_gap >= kShrinkWhileAtLeast) spawn_gap -= kGapShrink;
    speedup_tick = kSpeedUpEvery;
}

void puzyr_level::throwWhenDue() {
    spawn_wait -= 1;
    if (spawn_wait > 0) return;
    polet();
    spawn_wait = spawn_gap;
}

void puzyr_level::polet() {
    // At most a dozen candies are ever in the air, so the draw below ends quickly; the check only
    // keeps it from spinning should that ever change.
    if (!anyCandyFree()) return;
    int i = eng::rng().intIn(0, kCandies - 1);
    while (candies[i]->tag() == kCandyFlying) i = eng::rng().intIn(0, kCandies - 1);
    eng::Sprite* candy = candies[i];
    candy->setPosition(kThrowX, kThrowYMin + eng::rng().intIn(0, kThrowYSpread));
    candy->setVisible(true);
    candy->setTag(kCandyFlying);
    const float time = kThrowTime + eng::rng().realIn(0, kThrowTimeSpread);
    const float landX = kThrowLandXMin + eng::rng().intIn(0, kThrowLandXSpread);
    const int height = kThrowHeightMin + eng::rng().intIn(0, kThrowHeightSpread);
    fly(candy, time, {landX, kLandY}, height);
}

bool puzyr_level::anyCandyFree() const {
    for (const eng::Sprite* candy : candies)
        if (candy->tag() != kCandyFlying) return true;
    return false;
}

void puzyr_level::freeFallenCandies() {
    for (int i = 0; i < kCandies; ++i)
        if (candies[i]->y() < kFreeBelowY) freeCandy(i);
}

void puzyr_level::freeCandy(int i) {
    eng::Sprite* candy = candies[i];
    candy->setTag(kCandyFree);
    candy->setVisible(false);
    // The last frames of its fall (or a flight it was given while out of sight) must not carry on:
    // a free candy neither moves a reused one about nor lands in the basket for a point.
    candy->stopAllActions();
}

// ---- pause ----

void puzyr_level::pauseExtras() {
    for (eng::Sprite* candy : candies) candy->pause();
}

void puzyr_level::resumeExtras() {
    for (eng::Sprite* candy : candies) candy->resume();
}

// ---- end ----

void puzyr_level::lev_success() {
    if (is_finished) return;
    // The candies stay where they are behind the panel, and none lands for a point any more.
    for (eng::Sprite* candy : candies) candy->stopAllActions();
    createPanel();
    addJugglingToPanel();
    finishPanel();
}

void puzyr_level::addJugglingToPanel() {
    using namespace eng::act;
    eng::Sprite* frame = panel->frame_pic;
    eng::Sprite* back = frame->add(eng::Sprite::create("PuzyrLevel/korz1.png"));
    eng::Sprite* juggled[kPanelCandies];
    for (int k = 0; k < kPanelCandies; ++k) {
        juggled[k] = frame->add(eng::Sprite::create(kCandyPictures[k]));
        juggled[k]->setPosition(kPanelCandyStart);
        juggled[k]->setScale(kPanelScale);
    }
    eng::Sprite* front = frame->add(eng::Sprite::create("PuzyrLevel/korz2.png"));
    for (eng::Sprite* pic : {back, front}) {
        pic->setPosition(kPanelBasketPos);
        pic->setScale(kPanelScale);
        pic->runAction(repeatForever(sequence(
            delay(kPanelBasketLead), moveTo(kPanelBasketMove, kPanelBasketRight), delay(kPanelBasketRest),
            delay(kPanelBasketLead), moveTo(kPanelBasketMove, kPanelBasketLeft), delay(kPanelBasketRest))));
    }
    for (int k = 0; k < kPanelCandies; ++k) {
        const float lead = kPanelCandyGap * k;
        juggled[k]->runAction(repeatForever(
            sequence(delay(lead), jumpTo(kPanelJumpTime, kPanelCatchRight, kPanelJumpHeight, 1),
                     delay(kPanelCandyRest), jumpTo(kPanelJumpTime, kPanelCatchLeft, kPanelJumpHeight, 1),
                     delay(kPanelCandyRest - lead))));
    }
}
