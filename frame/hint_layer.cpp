#include "frame/hint_layer.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "app/hint_switch.h"
#include "frame/LevelLayer.h"
#include "frame/Menu1.h"

namespace {

// ---- pictures (the fingertip is the anchor, so the hand presses exactly on its target) ----
const char* const kHandPicture = "Hints/hand.png";
const char* const kHandDownPicture = "Hints/hand_down.png";
const eng::Vec2 kFingertip{0.3f, 0.96f};  // of the picture's box
const char* const kLayerName = "hint";

// ---- the loop, in seconds; slow enough for a small child to follow ----
constexpr float kGlide = 0.5f;         // from the rest place to the target
constexpr float kTapPress = 0.35f;     // finger down on a tap
constexpr float kHoldPress = 1.6f;     // finger down on a hold
constexpr float kDragPress = 0.3f;     // finger down before a drag slides
constexpr float kSlide = 1.3f;         // a drag's slide
constexpr float kLift = 0.45f;         // back towards the rest place
constexpr float kRest = 0.5f;          // out of the way before the next round
constexpr float kCueWait = 3;          // longest hover waiting for a cue before pressing anyway
const eng::Vec2 kRestOffset{70, -90};  // where the hand waits, below and right of the target
// A target this near the bottom edge is pointed at from above, the hand turned over, so that the
// hand stays on the screen.
constexpr float kLowTarget = 150;
constexpr float kTurnedOver = 180;

// ---- marks ----
constexpr float kRingFrom = 18, kRingTo = 58;  // radius of the press ring, growing
constexpr int kRingSegments = 28;
const eng::Color4F kRingGlow{1, 1, 1, 0.55f};         // shows on dark pictures
const eng::Color4F kRingLine{1, 0.72f, 0.15f, 0.9f};  // and this on light ones
const eng::Color4F kTrail{1, 1, 1, 0.4f};
constexpr float kTrailWidth = 16;
constexpr float kTwoPi = 6.2831853f;

float smooth(float u) {
    u = std::clamp(u, 0.0f, 1.0f);
    return u * u * (3 - 2 * u);
}

eng::Vec2 lerp(eng::Vec2 a, eng::Vec2 b, float u) {
    return {a.x + (b.x - a.x) * u, a.y + (b.y - a.y) * u};
}

eng::Sprite* handSprite(const char* picture, const char* name) {
    eng::Sprite* s = eng::Sprite::create(picture);
    s->setAnchorPoint(kFingertip);
    s->setName(name);
    s->setVisible(false);
    return s;
}

}  // namespace

HintLayer* HintLayer::addTo(eng::Scene* scene, const HintRow& row, const eng::Node* game,
                            const LevelLayer* level, CoveredFn covered) {
    if (!hintsEnabled()) return nullptr;
    HintLayer* hint = create(row, game, level, std::move(covered));
    scene->addChild(hint);
    return hint;
}

HintLayer* HintLayer::create(const HintRow& row, const eng::Node* game, const LevelLayer* level,
                             CoveredFn covered) {
    HintLayer* h = new HintLayer(row, game, level, std::move(covered));
    h->build();
    return h;
}

HintLayer::HintLayer(const HintRow& row, const eng::Node* game, const LevelLayer* level, CoveredFn covered)
    : row_(row),
      scene_{game, {}},
      level_(level),
      covered_(std::move(covered)),
      clockRow_(row),
      active_(&row) {}

void HintLayer::build() {
    setName(kLayerName);
    marks_ = add(eng::DrawNode::create(2));
    marks_->setName("marks");
    hand_ = add(handSprite(kHandPicture, "hand"));
    handDown_ = add(handSprite(kHandDownPicture, "hand_down"));
    skipFrameNodes();
    addTouchWatch();
    schedule("hint", 0, [this](float dt) { tick(dt); });
}

// The counter and its icon show the game's own picture (a worm's head) but are not the game.
void HintLayer::skipFrameNodes() {
    if (!level_) return;
    for (const eng::Node* n : {static_cast<const eng::Node*>(level_->score_label),
                               static_cast<const eng::Node*>(level_->score_icon),
                               static_cast<const eng::Node*>(level_->pause_but)})
        if (n) scene_.skip.push_back(n);
}

// Taken without swallowing: the game below still hears every phase exactly as before, and the
// hand hears the lift too.
void HintLayer::addTouchWatch() {
    eng::TouchListener watch;
    watch.swallow = false;
    watch.onBegan = [this](const eng::Touch&) {
        noticeTouch();
        return true;
    };
    watch.onEnded = [this](const eng::Touch&) { liftFinger(); };
    watch.onCancelled = [this](const eng::Touch&) { liftFinger(); };
    addTouchListener(std::move(watch));
}

void HintLayer::onEnter() {
    eng::Layer::onEnter();
    quiet_ = 0;
    touched_ = false;
    fingerDown_ = false;
    hide();
}

void HintLayer::noticeTouch() {
    fingerDown_ = true;
    sinceTouch_ = 0;
    if (shown_ || !touched_) quiet_ = 0;
    touched_ = true;
    hide();
}

void HintLayer::liftFinger() {
    fingerDown_ = false;
    sinceTouch_ = 0;
}

bool HintLayer::gameCovered() const {
    if (covered_ && covered_()) return true;
    if (!level_) return false;
    return level_->is_finished || level_->is_ending || level_->isPaused() ||
           (level_->menu && level_->menu->isVisible());
}

// Only the child's points count: those won with a finger down or soon after a touch (the row's
// window). A bumper, or a cat flying straight into a fish, scores on its own and taught nothing.
void HintLayer::countPoints() {
    if (!level_ || level_->score == lastScore_) return;
    lastScore_ = level_->score;
    if (!touched_ || (!fingerDown_ && sinceTouch_ > row_.pointWindow)) return;
    quiet_ = 0;
    if (++points_ >= kPointsToRetire) retired_ = true;
}

void HintLayer::tick(float dt) {
    if (gameCovered()) {
        hide();
        return;
    }
    sinceTouch_ += dt;
    cueClock_.observe(scene_, row_.cue, dt);
    countPoints();
    if (retired_) {
        hide();
        return;
    }
    if (!shown_) {
        quiet_ += dt;
        if (quiet_ < (touched_ ? kAgainDelay : kFirstDelay) || fingerDown_) return;
        show();
        if (!shown_) return;
    }
    animate(dt);
}

void HintLayer::hide() {
    shown_ = false;
    clearHand();
}

void HintLayer::clearHand() {
    pressing_ = false;
    hand_->setVisible(false);
    handDown_->setVisible(false);
    marks_->clear();
}

// While a clock waits for the first touch, any tap starts the game: the hand taps the clock.
void HintLayer::show() {
    active_ = &row_;
    if (level_ && level_->clock && level_->clock_shown && !level_->is_running) {
        clockRow_ = HintRow{row_.screen, HintGesture::Tap,
                            HintSpot{HintFind::Point, nullptr, nullptr, hintWorldCentre(*level_->clock)},
                            HintSpot{}, HintCue{}};
        active_ = &clockRow_;
    }
    restartLoop();
    shown_ = findTargets();
}

bool HintLayer::findTargets() {
    from_ = findHintSpot(scene_, active_->from, HintTarget{}, from_.node);
    if (!from_.found) return false;
    if (active_->gesture != HintGesture::Drag) return true;
    to_ = findHintSpot(scene_, active_->to, from_, to_.node);
    return to_.found;
}

void HintLayer::restartLoop() {
    t_ = 0;
    hover_ = 0;
    cueMet_ = !active_->cue.picture;
    from_ = to_ = HintTarget{};
}

float HintLayer::cycleLength() const {
    switch (active_->gesture) {
        case HintGesture::Tap:
            return kGlide + kTapPress + kLift + kRest;
        case HintGesture::Hold:
            return kGlide + kHoldPress + kLift + kRest;
        case HintGesture::Drag:
            return kGlide + kDragPress + kSlide + kLift + kRest;
    }
    return 1;
}

void HintLayer::animate(float dt) {
    if (t_ < kGlide || cueMet_) {
        t_ += dt;
    } else if (cueClock_.due(active_->cue) || hover_ >= kCueWait) {
        cueMet_ = true;
    } else {
        hover_ += dt;  // over the target, waiting for the moment to press
    }
    if (t_ >= cycleLength()) {
        restartLoop();
    }
    if (!findTargets()) {  // the target left the screen: wait, hidden, for the next one
        clearHand();
        restartLoop();
        return;
    }
    const float press = active_->gesture == HintGesture::Tap    ? kTapPress
                        : active_->gesture == HintGesture::Hold ? kHoldPress
                                                                : kDragPress + kSlide;
    const eng::Vec2 start = from_.at;
    const eng::Vec2 end = active_->gesture == HintGesture::Drag ? to_.at : from_.at;
    const bool fromAbove = std::min(start.y, end.y) < kLowTarget;
    const eng::Vec2 rest = fromAbove ? -kRestOffset : kRestOffset;
    hand_->setRotation(fromAbove ? kTurnedOver : 0);
    handDown_->setRotation(fromAbove ? kTurnedOver : 0);
    marks_->clear();
    if (t_ < kGlide) {
        pose(lerp(start + rest, start, smooth(t_ / kGlide)), false, 0);
    } else if (t_ < kGlide + press) {
        const float into = t_ - kGlide;
        eng::Vec2 at = start;
        if (active_->gesture == HintGesture::Drag && into > kDragPress) {
            at = lerp(start, end, smooth((into - kDragPress) / kSlide));
            drawTrail(start, at);
        }
        const float grow = active_->gesture == HintGesture::Hold ? std::fmod(into, 0.8f) / 0.8f
                                                                 : std::min(into / kTapPress, 1.0f);
        pose(at, true, grow);
    } else if (t_ < kGlide + press + kLift) {
        if (active_->gesture == HintGesture::Drag) drawTrail(start, end);
        pose(lerp(end, end + rest, smooth((t_ - kGlide - press) / kLift)), false, 0);
    } else {
        pose(end + rest, false, 0);
    }
}

void HintLayer::pose(eng::Vec2 at, bool pressed, float ring) {
    pressing_ = pressed;
    hand_->setPosition(at);
    handDown_->setPosition(at);
    hand_->setVisible(!pressed);
    handDown_->setVisible(pressed);
    if (pressed) drawRing(at, ring);
}

void HintLayer::drawRing(eng::Vec2 at, float grow) {
    const float r = kRingFrom + (kRingTo - kRingFrom) * grow;
    eng::Color4F glow = kRingGlow, line = kRingLine;
    glow.a *= 1 - 0.6f * grow;
    line.a *= 1 - 0.6f * grow;
    for (int i = 0; i < kRingSegments; ++i) {
        const float a0 = kTwoPi * i / kRingSegments, a1 = kTwoPi * (i + 1) / kRingSegments;
        const eng::Vec2 p0{at.x + r * std::cos(a0), at.y + r * std::sin(a0)};
        const eng::Vec2 p1{at.x + r * std::cos(a1), at.y + r * std::sin(a1)};
        marks_->drawSegment(p0, p1, 12, glow);
        marks_->drawSegment(p0, p1, 4, line);
    }
}

void HintLayer::drawTrail(eng::Vec2 from, eng::Vec2 to) {
    marks_->drawSegment(from, to, kTrailWidth, kTrail);
    drawRing(from, 0);
}
