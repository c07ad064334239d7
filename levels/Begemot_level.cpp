/*
 * Runs slingshot turns as a chain of states held in grabbed, flying and the scheduled timers. A
 * touch on the resting melon grabs it, moves stretch the rubber through draw_verevka, and lifting
 * the finger calls release and polet, which turn the stored strand ends into a speed and an angle.
 * Flight ticks then test kTargets: a burst parks the melon outside the play area, while the mouth
 * hands over to the gulp timer, which scores, parks it too and restarts the flight timer. Both
 * paths need that further flight tick, because it calls endTurn, which allows the next grab.
 */
#include "levels/Begemot_level.h"

#include <algorithm>
#include <cmath>

#include "app/overlap.h"
#include "app/sound.h"
#include "engine/actions.h"
#include "engine/random.h"
#include "frame/Levele_class.h"

namespace {

constexpr float kTick = 1.0f / 24;
constexpr float kBlinkInterval = 1.5f;
constexpr float kEyesShutFor = 0.2f;
const char* const kBlinkTimer = "spec1";
const char* const kEyesOpenTimer = "spec2";
const char* const kSwayTimer = "spec3";
const char* const kFlightTimer = "spec4";
const char* const kGulpTimer = "spec5";
const char* const kDriftTimer = "shed1";

constexpr float kScreenH = 768;
const eng::Vec2 kMelonRest{220, 250};
// The box the held melon follows the finger in.
constexpr float kPullMinX = 50, kPullMaxX = 250;
constexpr float kPullMinY = 50, kPullMaxY = 430;
const eng::Color4F kRubberColor{0, 0, 0, 1};

// ---- scenery: two 1280-wide tiles per layer, drifting at their own speed and wrapping by 2560 ----
struct SceneryLayer {
    const char* picture;
    float drift;     // units per tick, + right, - left, 0 still
    bool onTopEdge;  // hangs from the screen's top instead of standing on its bottom
};
constexpr SceneryLayer kScenery[Begemot_level::kSceneryLayers] = {
    {"BegemotLevel/back5.png", 2, false}, {"BegemotLevel/back4.png", -2, false},
    {"BegemotLevel/back3.png", 3, false}, {"BegemotLevel/back2.png", 0, false},
    {"BegemotLevel/back6.png", -2, true},
};
constexpr float kTileX[Begemot_level::kTiles] = {640, 1920};
constexpr float kWrapRight = 1920, kWrapLeft = -640, kWrapBy = 2560;

// ---- the hippo: body children in the body's own space ----
struct HeadPlacement {
    const char* picture;
    eng::Vec2 position;
    eng::Vec2 anchor;
    float eyeXAfterHalfWidth;  // eyes at (eye width / 2 + this, eyeY)
    float eyeY;
    float eyeRotation;
    bool visible;
};
constexpr int kClosedHead = 0, kOpenHead = 1;
const HeadPlacement kHeads[2] = {
    {"BegemotLevel/begemot_head1.png", {195, 360}, {0.83f, 0.5f}, 115, 123, 0, true},
    {"BegemotLevel/begemot_head2.png", {195, 340}, {0.8f, 0.3f}, 230, 160, 80, false},
};
const eng::Vec2 kArmPos{220, 280};
const eng::Vec2 kArmAnchor{0.5882353f, 0.9090909f};
constexpr float kArmRaised = -70;

// ---- flight ----
constexpr float kTimeStep = 0.5f;
constexpr double kGravity = 9.8;
// Both parking points below have x 1400, beyond kOffRight. Raising this limit past 1400 would
// leave a parked melon in flight and the turn would not end there.
constexpr float kOffRight = 1380, kOffTop = 1300, kOffLeft = -100, kOffBottom = -100;
const eng::Vec2 kBurstPark{1400, 400};  // off the play area: the next flight tick ends the turn
const eng::Vec2 kGulpPark{1400, 500};

// Where a burst melon comes to lie: a fixed coordinate, the melon's own, or the melon's own but
// no higher than a fixed one.
struct Coord {
    enum Kind { Fixed, Melon, MelonAtMost } kind;
    float value;
    // The melon argument is the melon's coordinate on the same axis. With MelonAtMost 350, a hit
    // at 365 gives 350 and a hit at 200 stays 200.
    float of(float melon) const {
        switch (kind) {
            case Melon:
                return melon;
            case MelonAtMost:
                return std::min(melon, value);
            default:
                return value;
        }
    }
};
// The table order settles hits on touching boxes. The hill top spans y 380 to 400 and the side 70
// to 380, so a melon touching both comes to lie on top. The mouth stands last, so a melon that
// also touches the belly or the head top bursts instead of scoring.
struct Target {
    eng::Rect box;  // left, bottom, width, height
    bool mouth;     // a gulp instead of a burst
    Coord x, y;
    // Doubles as a marker once it is on the burst picture: the sway timer compares it exactly with
    // kOnHeadRotation and kStuckRotation. A changed angle in the table needs the matching constant
    // changed too.
    float rotation;
};
// Tested in this order; the first overlap decides.
constexpr Target kTargets[] = {
    {{580, 380, 160, 20}, false, {Coord::Fixed, 650}, {Coord::Fixed, 440}, 0},          // hill top
    {{570, 70, 170, 310}, false, {Coord::Fixed, 530}, {Coord::MelonAtMost, 350}, -90},  // hill side
    {{0, 0, 1279, 70}, false, {Coord::Melon, 0}, {Coord::Melon, 0}, 0},                 // ground
    {{950, -140, 230, 410}, false, {Coord::Fixed, 920}, {Coord::Melon, 0}, -90},        // belly
    {{990, 480, 100, 50}, false, {Coord::Fixed, 970}, {Coord::Fixed, 440}, -5},         // head top
    {{950, 280, 150, 200}, true, {Coord::Fixed, 0}, {Coord::Fixed, 0}, 0},              // mouth
};
constexpr float kOnHeadRotation = -5;  // a burst melon lying on the head stops the sway
constexpr float kStuckRotation = -90;  // a burst melon stuck to a side slides down
constexpr float kSlideFloor = 125;

// ---- gulp ----
constexpr int kGulpTicks = 4;  // ticks 0-4 swallow, the next one scores
constexpr float kGulpShrink = 0.2f;

// ---- sway ----
constexpr float kSwayPeriod = 6.28f;
constexpr float kSwayStep = 0.1f;

// ---- the hippo on the level-complete panel, in the frame picture's space ----
const eng::Vec2 kBeg1Pos{210, 370};
const eng::Vec2 kBeg2Pos{310, 375};
const eng::Vec2 kBeg3Pos{250, 335};
const eng::Vec2 kBeg3Anchor{0.75f, 0.75f};

// Places a picture so that its top-left corner lies at (x, y).
void placeByCorner(eng::Node* n, float x, float y) {
    const eng::Size s = n->contentSize();
    n->setPosition(x + s.width / 2, y - s.height / 2);
}

}  // namespace

eng::Scene* Begemot_level::createScene() {
    return createLevelScene<Begemot_level>();
}

void Begemot_level::ReInitVars() {
    grabbed = false;
    flying = false;
    grab_point = {};
    launch_dx = launch_dy = 0;
    flight_t = 0;
    launch_speed = launch_angle = 0;
    launch_point = {};
    front_melon_end = front_sling_end = back_melon_end = back_sling_end = {};
    // The gulp divides by this value, so it must not start at 0.
    gulp_drop = 1;
    sway_phase = 0;
    swallow_ticks = 0;
}

// ---- layout ----

void Begemot_level::InitAll() {
    sky = add(eng::Sprite::create("BegemotLevel/back1.png"));
    sky->setPosition(640, 384);
    addScenery();
    addHippo();
    hill = add(eng::Sprite::create("BegemotLevel/gora.png"));
    placeByCorner(hill, 540, 418);
    addSlingshotAndMelon();
    draw_verevka(kMelonRest.x, kMelonRest.y);
    scheduleTimers();
}

void Begemot_level::addScenery() {
    for (int l = 0; l < kSceneryLayers; ++l) {
        for (int i = 0; i < kTiles; ++i) {
            eng::Sprite* tile = add(eng::Sprite::create(kScenery[l].picture));
            const float h = tile->contentSize().height;
            tile->setPosition(kTileX[i], kScenery[l].onTopEdge ? kScreenH - h / 2 : h / 2);
            tile->setBlendFunc(eng::BlendFunc::alphaPremultiplied());
            scenery[l][i] = tile;
        }
    }
}

void Begemot_level::addHippo() {
    body = add(eng::Sprite::create("BegemotLevel/begemot_telo.png"));
    placeByCorner(body, 900, 468);
    addHead(kClosedHead);
    addHead(kOpenHead);
    arm = body->add(eng::Sprite::create("BegemotLevel/begemot_ruka.png"));
    arm->setPosition(kArmPos);
    arm->setAnchorPoint(kArmAnchor);
}

// The eyes are children of the head, so they sway, show and hide with it. All three pairs share
// the x worked out from the first pair's width, which keeps a blink from shifting them sideways.
void Begemot_level::addHead(int which) {
    const HeadPlacement& place = kHeads[which];
    eng::Sprite* head = body->add(eng::Sprite::create(place.picture));
    head->setPosition(place.position);
    head->setAnchorPoint(place.anchor);
    head->setVisible(place.visible);
    (which == kClosedHead ? head_closed : head_open) = head;

    const char* const pictures[3] = {"BegemotLevel/glaza1.png", "BegemotLevel/glaza2.png",
                                     "BegemotLevel/glaza3.png"};
    eng::Sprite** slots[3] = {&eyes_open[which], &eyes_spare[which], &eyes_shut[which]};
    float eyeX = 0;
    for (int e = 0; e < 3; ++e) {
        eng::Sprite* eye = head->add(eng::Sprite::create(pictures[e]));
        if (e == 0) eyeX = eye->contentSize().width / 2 + place.eyeXAfterHalfWidth;
        eye->setPosition(eyeX, place.eyeY);
        eye->setRotation(place.eyeRotation);
        eye->setVisible(e == 0);
        *slots[e] = eye;
    }
}

void Begemot_level::addSlingshotAndMelon() {
    // The back strand goes in before the slingshot and the melon, the front strand after them, so
    // that the melon sits between the two.
    rubber_back = add(eng::DrawNode::create(2));
    slingshot = add(eng::Sprite::create("BegemotLevel/rogatka.png"));
    placeByCorner(slingshot, 170, 318);
    melon = add(eng::Sprite::create("BegemotLevel/arbuz.png"));
    melon->setPosition(kMelonRest);
    melon->setRotation(static_cast<float>(eng::rng().intIn(-20, 20)));
    burst = add(eng::Sprite::create("BegemotLevel/arbuz_breaked.png"));
    burst->setVisible(false);
    rubber_front = add(eng::DrawNode::create(2));
    pouch = add(eng::Sprite::create("BegemotLevel/rogatka_pr.png"));
    placeByCorner(pouch, 120, 218);
    slingshot_front = add(eng::Sprite::create("BegemotLevel/rogatka2.png"));
    placeByCorner(slingshot_front, 170, 318);
}

void Begemot_level::scheduleTimers() {
    schedule(kBlinkTimer, kBlinkInterval, [this](float dt) { spec1_onTimePassed(dt); });
    schedule(kDriftTimer, kTick, [this](float dt) { shed1(dt); });
    schedule(kSwayTimer, kTick, [this](float dt) { spec3_onTimePassed(dt); });
}

// ---- rubber ----

void Begemot_level::draw_verevka(float x, float y) {
    pouch->setPosition(x - 20, y - 20);
    const eng::Vec2 s = slingshot->position();
    front_melon_end = {x - 4, y - 44};
    front_sling_end = {s.x - 30, s.y + 40};
    back_melon_end = {x - 42, y - 10};
    back_sling_end = {s.x + 50, s.y + 120};
    rubber_front->clear();
    rubber_back->clear();
    rubber_front->drawLine(front_melon_end, front_sling_end, kRubberColor);
    rubber_back->drawLine(back_melon_end, back_sling_end, kRubberColor);
}

// ---- touches ----

void Begemot_level::levelTouchBegan(const myTouchEvent& ev, const eng::Touch& t) {
    // A grab is allowed before play starts, but not while a melon is in flight or being swallowed,
    // since flying stays true until endTurn.
    if (is_ending) return;
    if (!grabbed && !flying && melon->boundingBox().containsPoint(t.location)) {
        grabbed = true;
        grab_point = {std::trunc(ev.x), std::trunc(ev.y)};
    }
    onSceneTouchEvent(ev);
}

void Begemot_level::levelTouchMoved(const myTouchEvent& ev, const eng::Touch&) {
    onSceneTouchEvent(ev);
}

void Begemot_level::levelTouchEnded(const myTouchEvent& ev, const eng::Touch&) {
    onSceneTouchEvent(ev);
}

void Begemot_level::onSceneTouchEvent(const myTouchEvent& ev) {
    if (!is_running) {
        // Before play only the lifted touch matters: it sends the clock to its corner. A grab
        // made meanwhile stays in force.
        if (ev.phase == kTouchEnded) startClockOnFirstTap();
        return;
    }
    // After the release grabbed is still true, so it is the flying test that keeps a moving finger
    // from dragging the launched melon.
    if (is_ending || !grabbed || flying) return;
    if (ev.phase == kTouchMoved) {
        // A finger at (300.7, 20) holds the melon at (250, 50).
        const float x = std::clamp(std::trunc(ev.x), kPullMinX, kPullMaxX);
        const float y = std::clamp(std::trunc(ev.y), kPullMinY, kPullMaxY);
        melon->setPosition(x, y);
        draw_verevka(x, y);
    } else if (ev.phase == kTouchEnded) {
        release();
    }
}

void Begemot_level::release() {
    // Set before anything else moves: it stops the sway timer, which would otherwise overwrite the
    // raised arm on its next tick.
    flying = true;
    setMouthOpen(true);
    arm->setRotation(kArmRaised);
    polet();
}

void Begemot_level::setMouthOpen(bool open) {
    head_closed->setVisible(!open);
    head_open->setVisible(open);
}

// ---- launch and flight ----

void Begemot_level::polet() {
    PlaySound("catapult", false);
    // Hiding the old burst is not enough. The sway checks its rotation without looking at
    // visibility, so a leftover -5 would keep the hippo still after this turn as well.
    burst->setRotation(0);
    burst->setVisible(false);

    launch_point = melon->position();
    // The pull runs from the melon's end of the front strand to the slingshot's end, so pulling
    // left and down gives positive halves. With halves 60 and 80 the speed is about 113 and the
    // angle about 53 degrees; with a vertical half of 0 the speed is 0 and the melon just drops.
    launch_dx = (front_sling_end.x - front_melon_end.x) / 2;
    launch_dy = (front_sling_end.y - front_melon_end.y) / 2;
    flight_t = 0;

    // The speed takes twice the vertical half-pull: the horizontal half only sets the angle.
    launch_speed = std::sqrt(launch_dy * launch_dy + launch_dy * launch_dy);
    if (launch_dx == 0 && launch_dy == 0) {
        // No pull at all: 0/0 has no angle, and a NaN position would never leave the play area,
        // so the melon would hang in the air for the rest of the game. It drops like a weak pull.
        launch_angle = 0;
        launch_speed = 1;
    } else {
        // atan stays within -90 to 90 degrees, so the melon heads right or straight up or down. A
        // horizontal half of 0 gives an infinite quotient and a vertical shot.
        launch_angle = std::atan(launch_dy / launch_dx);
        // Two negative halves divide to a positive angle, the same as a proper shot up and to the
        // right. Speed 1 turns such a pull, above and right of the slingshot, into a drop.
        if (launch_dy < 0 && launch_dx < 0) launch_speed = 1;
    }

    // Must follow the reading of the strand ends above, because it overwrites them with those of
    // the resting rubber.
    draw_verevka(kMelonRest.x, kMelonRest.y);
    schedule(kFlightTimer, kTick, [this](float dt) { spec4_onTimePassed(dt); });
}

void Begemot_level::spec4_onTimePassed(float) {
    const eng::Vec2 p = melon->position();
    // Tested before moving, so a parked melon ends its turn here without touching a target. A shot
    // rising above 1300 ends its turn too, with no burst.
    if (p.x > kOffRight || p.y > kOffTop || p.x < kOffLeft || p.y < kOffBottom) {
        endTurn();
        return;
    }
    flight_t += kTimeStep;
    const float t = flight_t;
    // The position comes from the launch point and the total time, not from the last position. At
    // speed 113 and 53 degrees the first tick, t = 0.5, moves the melon about 34 right and 44 up,
    // the latter after a fall of 1.2.
    const float x = launch_point.x + launch_speed * t * std::cos(launch_angle);
    const double rise = launch_point.y + launch_speed * t * std::sin(launch_angle);
    melon->setPosition(x, static_cast<float>(rise - 0.5 * kGravity * t * t));

    for (const Target& target : kTargets) {
        if (!collidesWithRect(melon, target.box)) continue;
        if (target.mouth)
            startGulp();
        else
            burstAt({target.x.of(melon->x()), target.y.of(melon->y())}, target.rotation);
        return;
    }
}

void Begemot_level::endTurn() {
    unschedule(kFlightTimer);
    flying = false;
    grabbed = false;
    // Gives a value between 0.9 and 1.1, so successive melons sink at slightly different rates in
    // the gulp.
    gulp_drop = 0.9f + 0.2f * eng::rng().real01();
    melon->setPosition(kMelonRest);
    draw_verevka(kMelonRest.x, kMelonRest.y);
    setMouthOpen(false);
}

// Leaves the flight timer running on purpose: its next tick finds the melon at kBurstPark and
// calls endTurn. The burst picture stays in view until the next launch.
void Begemot_level::burstAt(eng::Vec2 p, float rotation) {
    burst->setPosition(p);
    burst->setRotation(rotation);
    burst->setVisible(true);
    melon->setPosition(kBurstPark);
    PlaySound("impactsplat05", false);
}

// ---- gulp ----

void Begemot_level::startGulp() {
    // The gulp moves the melon itself, and a flight tick would put it back on the parabola. As
    // flying stays true, the melon cannot be grabbed meanwhile.
    unschedule(kFlightTimer);
    swallow_ticks = 0;
    PlaySound("glup1", false);
    schedule(kGulpTimer, kTick, [this](float dt) { spec5_onTimePassed(dt); });
}

void Begemot_level::spec5_onTimePassed(float) {
    // The count goes from 0 to 4 while swallowing, so five ticks move the melon and the sixth
    // finishes.
    if (swallow_ticks > kGulpTicks) {
        finishGulp();
        return;
    }
    melon->setPosition(melon->position() + eng::Vec2{launch_dx / 3, launch_dy / 3});
    melon->setRotation(melon->rotation() + 3);
    // The farther right of the grab point, the faster the drop: at x 1000 with a grab at 220 and
    // gulp_drop 1 the melon sinks 39 units in this tick, on top of the step from the launch pull.
    melon->setPositionY(melon->y() + (melon->x() - grab_point.x) / (-20 * gulp_drop));
    if (melon->scale() > kGulpShrink) melon->setScale(melon->scale() - kGulpShrink);
    ++swallow_ticks;
}

void Begemot_level::finishGulp() {
    unschedule(kGulpTimer);
    // The flight timer returns only to notice the parked melon and run endTurn.
    schedule(kFlightTimer, kTick, [this](float dt) { spec4_onTimePassed(dt); });
    melon->setScale(1);
    melon->setPosition(kGulpPark);
    ochko(body->x() + static_cast<float>(eng::rng().intIn(-60, 60)), body->y() + 280, 1);
    ++swallow_ticks;
}

// ---- the hippo and the scenery ----

void Begemot_level::spec3_onTimePassed(float) {
    // Holds the pose during flight and for as long as a burst melon lies on the head, so that the
    // head does not turn beneath it.
    if (!flying && burst->rotation() != kOnHeadRotation) {
        // The phase restarts after 63 steps of 0.1, so one sway takes about 2.6 s. The arm swings
        // between 10 and 30 degrees and the head between -5 and 5.
        if (sway_phase >= kSwayPeriod) sway_phase = 0;
        sway_phase += kSwayStep;
        arm->setRotation(20 - 10 * std::sin(sway_phase));
        head_closed->setRotation(5 * std::sin(sway_phase));
    }
    // A melon stuck at y 350 slides for 225 ticks, a little over 9 s; one that stuck at 125 or
    // lower stays put.
    if (burst->isVisible() && burst->rotation() == kStuckRotation && burst->y() > kSlideFloor)
        burst->setPositionY(burst->y() - 1);
}

void Begemot_level::spec1_onTimePassed(float) {
    // Both heads blink, the hidden one too, so that a mouth opening or closing within the 0.2 s
    // shows eyes in the same state.
    for (int h = 0; h < 2; ++h) {
        eyes_open[h]->setVisible(false);
        eyes_shut[h]->setVisible(true);
    }
    schedule(kEyesOpenTimer, kEyesShutFor, [this](float dt) { spec2_onTimePassed(dt); });
}

void Begemot_level::spec2_onTimePassed(float) {
    for (int h = 0; h < 2; ++h) {
        eyes_open[h]->setVisible(true);
        eyes_shut[h]->setVisible(false);
    }
    unschedule(kEyesOpenTimer);
}

void Begemot_level::shed1(float) {
    for (int l = 0; l < kSceneryLayers; ++l) {
        const float drift = kScenery[l].drift;
        if (drift == 0) continue;
        for (eng::Sprite* tile : scenery[l]) {
            float x = tile->x() + drift;
            // Moving a tile by the width of both keeps the pair 1280 apart: at drift 2 a tile
            // reaching 1922 goes to -638 while the other stands at 642.
            if (drift > 0 && x > kWrapRight) x -= kWrapBy;
            if (drift < 0 && x < kWrapLeft) x += kWrapBy;
            tile->setPositionX(x);
        }
    }
}

// ---- end of the game ----

void Begemot_level::onClockEnd() {
    // The melon stops where it is. A gulp under way stops too: its point would come after the
    // panel has stored the score.
    unschedule(kFlightTimer);
    unschedule(kGulpTimer);
}

void Begemot_level::lev_success() {
    if (is_finished) return;
    // The panel has to exist first, since the hippo is hung on its frame picture.
    createPanel();
    addHippoToPanel();
    finishPanel();
}

void Begemot_level::addHippoToPanel() {
    using namespace eng::act;
    eng::Sprite* frame = panel->frame_pic;
    eng::Sprite* beg1 = frame->add(eng::Sprite::create("BegemotLevel/beg1.png"));
    beg1->setPosition(kBeg1Pos);
    eng::Sprite* beg2 = frame->add(eng::Sprite::create("BegemotLevel/beg2.png"));
    beg2->setPosition(kBeg2Pos);
    eng::Sprite* beg3 = frame->add(eng::Sprite::create("BegemotLevel/beg3.png"));
    beg3->setPosition(kBeg3Pos);
    beg3->setAnchorPoint(kBeg3Anchor);

    // Both loops last 5.4 s and begin their quick return after 3 s, so the two pictures stay in
    // step. The moves in each loop add up to zero; otherwise the pictures would creep away with
    // every round.
    beg3->runAction(repeatForever(
        sequence(rotateTo(1, 90), moveBy(2, {0, 10}), moveBy(0.2f, {0, -10}), rotateTo(0.2f, 0), delay(2))));
    beg2->runAction(
        repeatForever(sequence(moveBy(1, {0, 5}), moveBy(2, {0, 5}), moveBy(0.4f, {0, -10}), delay(2))));
}
