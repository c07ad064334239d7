/*
 * Runs a level where a touch-steered saucer lifts sheep in its beam for points while rams charge
 * at it, until the third hit sends it away. InitAll builds the nodes and leaves four repeating
 * timers: the 1/48 s tick moves and collides everything, two slower ones pick a sheep or a ram to
 * set off, and one flips the pictures. They work through shared fields: the pickers set the
 * walking and charging flags the tick acts on, and beam_busy tells the flipping timer to show the
 * beam. is_ending stops steering and catching; is_finished stops the tick.
 */
#include "levels/AlienAttack.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

#include "app/overlap.h"
#include "app/sound.h"
#include "engine/actions.h"
#include "engine/particle_system.h"
#include "engine/random.h"
#include "frame/Levele_class.h"

namespace {

using eng::Vec2;

const char* const kBackground = "AlienLevel/back1.png";
const char* const kSheepPictures[3] = {"AlienLevel/ovca1.png", "AlienLevel/ovca2.png",
                                       "AlienLevel/ovca3.png"};
const char* const kRamPictures[3] = {"AlienLevel/baran1.png", "AlienLevel/baran2.png",
                                     "AlienLevel/baran3.png"};
const char* const kSaucer = "AlienLevel/tarelka.png";
const char* const kDamagedSaucer = "AlienLevel/tarelka2.png";
const char* const kRedLight = "AlienLevel/tarelka_red.png";
const char* const kBeamA = "AlienLevel/ray1.png";
const char* const kBeamB = "AlienLevel/ray2.png";
const char* const kSmokeParticle = "AlienLevel/particle_point.png";
const char* const kNet = "AlienLevel/setka.png";

constexpr float kTick = 1.0f / 48;  // the main tick; every speed below is per tick
constexpr Vec2 kSaucerStart{640, 568};
constexpr Vec2 kTargetBeforeLayout{0, 200};

// Steering.
constexpr float kMinSaucerX = 250;  // beyond these the meadow scrolls instead of the saucer moving
// The start x of 640 lies 39 steps of 10 from either limit, so x lands exactly on 250 and 1030 and
// never passes them.
constexpr float kMaxSaucerX = 1030;
constexpr float kMinSaucerY = 290;
// Neither dead zone is narrower than the step on its axis, so a step cannot carry the saucer past
// its target and make it jitter. From 12 units away a step of 10 leaves 2, and the saucer rests
// there.
constexpr float kDeadZoneX = 11;
constexpr float kDeadZoneY = 7;
constexpr float kStepX = 10;
constexpr float kStepY = 7;
constexpr float kMaxTilt = 20;
constexpr float kTiltStep = 2;
constexpr float kBeamTopBelowSaucer = 50;

// Hover wobble.
constexpr float kHoverStep = 0.05f;
// About one full turn in radians. At 0.05 a tick the phase wraps on the 126th tick, so one hover
// loop takes some 2.6 seconds.
constexpr float kHoverWrap = 6.28f;
constexpr float kHoverX = 10;
constexpr float kHoverY = 5;

// The meadow: three copies of each layer, one tile (1280) apart; a copy that leaves one side
// jumps two tiles to the other.
struct TiledLayerSpec {
    const char* picture;
    float y;  // < 0: half the picture's own height, so its bottom edge is the screen's bottom
    float scrollStep;
};
constexpr TiledLayerSpec kTiledLayers[AlienAttack::kTiledLayerCount] = {
    {"AlienLevel/gory.png", 320, 2},
    {"AlienLevel/ground.png", 150, 5},
    {"AlienLevel/earth.png", -1, 10},
};
constexpr float kTileX[AlienAttack::kTileCopies] = {-640, 640, 1920};
constexpr float kAnimalScrollStep = 10;
constexpr float kScrollWrapRight = 1920;
constexpr float kScrollWrapLeft = -640;
constexpr float kScrollJump = 2560;

// Sheep.
constexpr float kSheepLine = 133;
constexpr int kSpawnMinX = -1280;
constexpr int kSpawnMaxX = 2560;
constexpr int kGoldenChance = 5;  // a draw in [0, 100] of at most this makes a golden sheep
constexpr eng::Color3B kGolden = eng::Color3B::yellow();
constexpr int kStandingTag = 1;
constexpr float kLiftStep = 4;
constexpr float kLiftDriftFactor = 0.5f;
constexpr float kMaxLiftDrift = 5;
constexpr float kLiftTurn = 0.2f;
constexpr uint8_t kLiftedOpacity = 178;
constexpr float kFallStep = 5;
constexpr float kWalkArrive = 3;
constexpr float kMinWalkStep = 0.5f;
constexpr float kMaxWalkStep = 3;
constexpr int kWalkTargetMin = -1270;
constexpr int kWalkTargetMax = 2550;
constexpr int kGoldenPoints = 10;
constexpr int kPopupSpread = 100;
constexpr float kPopupAboveSaucer = 10;

// Rams.
constexpr float kRamLine = 173;
// Rising 7 a tick from 173, a ram is first above this height after 22 ticks, at 327.
constexpr float kRamLeapTop = 323;  // a leap ends above this
constexpr float kRamLeapRange = 160;
constexpr float kRamLeapStep = 7;
constexpr float kRamArrive = 10;
constexpr int kRamMinStep = 3;
constexpr int kRamMaxStep = 5;
constexpr float kRamFallStep = 10;
constexpr int kHitsToEnd = 3;

// Spin after a hit.
constexpr float kSpinStep = 30;
constexpr float kSpinEnd = 350;
constexpr double kShakeHeight = 30;
constexpr double kShakeRate = 0.018;  // radians of shake per degree of spin

// Saucer parts, relative to its container.
constexpr Vec2 kBeamPos{0, -kBeamTopBelowSaucer};
constexpr uint8_t kBeamOpacity = 102;
constexpr Vec2 kCatchBoxPos{0, 15};
constexpr float kCatchBoxScaleY = 0.5f;
constexpr Vec2 kLightPoints[3] = {{-10, -18}, {2, -18}, {14, -16}};
constexpr Vec2 kSmokePoints[3] = {{-90, -5}, {0, -20}, {90, -5}};  // left, middle, right: one per hit

// The departure after the third hit: the saucer wobbles in place, draws a small square and flies
// off the top; 8.6 s in all, then the panel.
struct DepartureStep {
    enum Kind { RotateTo, ScaleTo, MoveBy, MoveTo } kind;
    float seconds;
    Vec2 value;  // angle or scale in x
};
// The four MoveBy steps add up to zero, so the square closes where it began, wherever the third
// hit caught the saucer. The last step is absolute and leads to the same exit point from anywhere.
constexpr DepartureStep kDeparture[] = {
    {DepartureStep::RotateTo, 0.2f, {0, 0}}, {DepartureStep::ScaleTo, 0.8f, {1.3f, 0}},
    {DepartureStep::ScaleTo, 0.8f, {1, 0}},  {DepartureStep::ScaleTo, 0.8f, {1.3f, 0}},
    {DepartureStep::ScaleTo, 0.8f, {1, 0}},  {DepartureStep::MoveBy, 0.8f, {50, 0}},
    {DepartureStep::MoveBy, 0.8f, {0, 50}},  {DepartureStep::MoveBy, 0.8f, {-50, 0}},
    {DepartureStep::MoveBy, 0.8f, {0, -50}}, {DepartureStep::MoveTo, 2.0f, {640, 918}},
};
// The last tint is white, which gives the background its own colours back.
constexpr eng::Color3B kAlarmTints[] = {{255, 0, 0}, {0, 0, 0}, {255, 0, 0}, {255, 255, 255}};
constexpr float kAlarmTintSeconds = 1;

// The picture on the panel: the damaged saucer towing a net of the caught sheep.
constexpr Vec2 kNetPos{260, 370};
constexpr Vec2 kTowingSaucerPos{170, 430};
constexpr float kTowingSaucerRotation = -25;
constexpr float kTowingSaucerScale = 0.7f;
constexpr int kMaxSheepInNet = 40;
constexpr float kNetCentreX = 20;
constexpr int kNetRadius = 55;
constexpr float kFullTurn = 6.28f;

// MoveTo leaves the switch and is handled by the final return, so every path returns an action. A
// new kind without its own case would also be treated as MoveTo.
eng::ActionPtr departureAction(const DepartureStep& s) {
    switch (s.kind) {
        case DepartureStep::RotateTo:
            return eng::act::rotateTo(s.seconds, s.value.x);
        case DepartureStep::ScaleTo:
            return eng::act::scaleTo(s.seconds, s.value.x);
        case DepartureStep::MoveBy:
            return eng::act::moveBy(s.seconds, s.value);
        case DepartureStep::MoveTo:
            break;
    }
    return eng::act::moveTo(s.seconds, s.value);
}

// Up and down by `height` in `seconds` each way, and a rock by `angle` in `rockSeconds` each way.
void bobForever(eng::Node* n, float seconds, float height, float rockSeconds, float angle) {
    // Each pair of moves or turns cancels out, so the node does not drift however long it repeats.
    // Move and rock are separate actions with their own periods and run side by side.
    n->runAction(eng::act::repeatForever(
        eng::act::sequence(eng::act::moveBy(seconds, {0, height}), eng::act::moveBy(seconds, {0, -height}))));
    n->runAction(eng::act::repeatForever(
        eng::act::sequence(eng::act::rotateBy(rockSeconds, angle), eng::act::rotateBy(rockSeconds, -angle))));
}

// Walking frames: the standing and the step picture take turns.
void swapFrames(eng::Node* first, eng::Node* second) {
    // If both pictures are hidden, as after grazing or a leap, the first one appears and the
    // second stays hidden. A walk can therefore start from any pose without a blank frame.
    const bool firstWasVisible = first->isVisible();
    first->setVisible(!firstWasVisible);
    second->setVisible(firstWasVisible);
}

eng::Sprite* addPicture(eng::Node* parent, const char* path, Vec2 pos, bool visible) {
    eng::Sprite* s = eng::Sprite::create(path);
    s->setPosition(pos);
    s->setVisible(visible);
    parent->addChild(s);
    return s;
}

}  // namespace

eng::Scene* AlienAttack::createScene() {
    return createLevelScene<AlienAttack>();
}

// Sets plain fields only and touches no node, so it can run before InitAll has created any.
void AlienAttack::ReInitVars() {
    target = kTargetBeforeLayout;
    saucer_point = kSaucerStart;
    hover_phase = 0;
    beam_busy = false;
    beam_sound_playing = false;
    beam_sound = 0;
    light_index = 0;
    spinning = false;
    hits = 0;
    end_sound = 0;
    std::fill(std::begin(sheep_walking), std::end(sheep_walking), false);
    std::fill(std::begin(ram_charging), std::end(ram_charging), false);
}

// ---- layout ----

void AlienAttack::InitAll() {
    addScenery();
    addSheep();
    addRams();
    addSaucer();
    // This equals the starting saucer_point, so both dead-zone tests fail and the saucer hovers in
    // place until the first touch.
    target = kSaucerStart;
    // The timers come last because their callbacks use the sheep, rams and saucer without checking
    // the pointers.
    scheduleTimers();
}

void AlienAttack::addScenery() {
    background = addPicture(this, kBackground, {640, 384}, true);
    for (int layer = 0; layer < kTiledLayerCount; ++layer) {
        for (int copy = 0; copy < kTileCopies; ++copy) {
            eng::Sprite* tile = eng::Sprite::create(kTiledLayers[layer].picture);
            const float y =
                kTiledLayers[layer].y < 0 ? tile->contentSize().height / 2 : kTiledLayers[layer].y;
            tile->setPosition(kTileX[copy], y);
            addChild(tile);
            tiles[layer][copy] = tile;
        }
    }
}

void AlienAttack::addSheep() {
    for (int i = 0; i < kSheepCount; ++i) {
        eng::Sprite* c = eng::Sprite::create();
        c->setPosition(static_cast<float>(eng::rng().intIn(kSpawnMinX, kSpawnMaxX)), kSheepLine);
        sheep_walking[i] = false;
        for (int p = 0; p < 3; ++p) sheep_pics[i][p] = addPicture(c, kSheepPictures[p], {0, 0}, p == 0);
        sheep_pics[i][0]->setTag(kStandingTag);
        // The values 0 to 5 are 6 of 101 possible draws, so about 6% of the sheep are golden. All
        // three pictures are tinted because they take turns being shown.
        if (eng::rng().intIn(0, 100) <= kGoldenChance)
            for (eng::Sprite* pic : sheep_pics[i]) pic->setColor(kGolden);
        c->setScale(0.8f + 0.2f * eng::rng().real01());
        // Mirrored sheep face the other way at full width, not at their drawn size.
        if (eng::rng().intIn(0, 1) == 1) c->setScaleX(-1);
        addChild(c);
        sheep[i] = c;
    }
}

void AlienAttack::addRams() {
    for (int j = 0; j < kRamCount; ++j) {
        eng::Sprite* c = eng::Sprite::create();
        c->setPosition(static_cast<float>(eng::rng().intIn(kSpawnMinX, kSpawnMaxX)), kRamLine);
        c->setScale(1);
        for (int p = 0; p < 3; ++p) ram_pics[j][p] = addPicture(c, kRamPictures[p], {0, 0}, p == 0);
        ram_charging[j] = false;
        addChild(c);
        rams[j] = c;
    }
}

void AlienAttack::addSaucer() {
    saucer = eng::Sprite::create();
    saucer->setPosition(kSaucerStart);
    // The beam hangs down from just under the saucer, faint enough to show the sheep inside it.
    auto addBeam = [this](const char* path) {
        eng::Sprite* beam = addPicture(saucer, path, kBeamPos, false);
        beam->setAnchorPoint({0.5f, 1});
        beam->setOpacity(kBeamOpacity);
        return beam;
    };
    beam_a = addBeam(kBeamA);
    beam_b = addBeam(kBeamB);
    // Measured before fitBeamToGround ever scales the beam. This is the full length that later
    // scales are worked out from, so it must not be zero or be taken again from a scaled beam.
    beam_height = beam_a->boundingBox().size.height;
    // Stays hidden for the whole level. It only serves as the shape that sheep and rams are tested
    // against.
    catch_box = addPicture(saucer, kSaucer, kCatchBoxPos, false);
    catch_box->setScaleY(kCatchBoxScaleY);
    saucer_pic = addPicture(saucer, kSaucer, {0, 0}, true);
    damaged_pic = addPicture(saucer, kDamagedSaucer, {0, 0}, false);
    red_light = addPicture(saucer, kRedLight, kLightPoints[0], true);
    for (int k = 0; k < 3; ++k) {
        smoke[k] = makeSmoke();
        smoke[k]->setPosition(kSmokePoints[k]);
        smoke[k]->setVisible(false);
        saucer->addChild(smoke[k]);
    }
    addChild(saucer);
}

eng::ParticleSystem* AlienAttack::makeSmoke() {
    eng::ParticleSystem* p = eng::ParticleSystem::create(200);
    // Matches the emission: 700 particles a second living about one second keep some 700 alive at
    // once. A lower total would thin the smoke out.
    p->setTotalParticles(700);
    p->setTexture(kSmokeParticle);
    p->setBlendFunc(eng::BlendFunc::alphaPremultiplied());
    p->setDuration(eng::ParticleSystem::kDurationInfinity);
    p->setEmissionRate(700);
    p->setGravity({0, -20});
    p->setSpeed(100);
    p->setSpeedVar(20);
    p->setRadialAccel(0);
    p->setRadialAccelVar(0);
    p->setTangentialAccel(0);
    p->setTangentialAccelVar(0);
    p->setAngle(90);
    p->setAngleVar(5);
    p->setLife(1.0f);
    p->setLifeVar(0.2f);
    p->setStartSize(8);
    p->setStartSizeVar(0);
    p->setEndSize(30);
    p->setEndSizeVar(0);
    p->setStartColor({0, 0, 0, 1});
    p->setStartColorVar({0, 0, 0, 0});
    p->setEndColor({1, 1, 1, 0});
    p->setEndColorVar({0, 0, 0, 0});
    p->setStartSpin(0);
    p->setStartSpinVar(0);
    p->setEndSpin(0);
    p->setEndSpinVar(0);
    p->setPosVar({0, 0});
    return p;
}

// The names are the keys for unscheduling. The spin timer, spec5, is not started here: ramHit
// starts it and it removes itself.
void AlienAttack::scheduleTimers() {
    schedule("spec1", kTick, [this](float dt) { spec1_onTimePassed(dt); });
    schedule("spec2", 1.0f, [this](float dt) { spec2_onTimePassed(dt); });
    schedule("spec3", 4.0f, [this](float dt) { spec3_onTimePassed(dt); });
    schedule("spec4", 0.1f, [this](float dt) { spec4_onTimePassed(dt); });
}

// ---- steering by touch ----

Vec2 AlienAttack::wholeUnits(const eng::Touch& t) {
    return {std::trunc(t.location.x), std::trunc(t.location.y)};
}

void AlienAttack::levelTouchBegan(const myTouchEvent&, const eng::Touch& t) {
    if (!is_ending) target = wholeUnits(t);
}

void AlienAttack::levelTouchMoved(const myTouchEvent&, const eng::Touch& t) {
    if (!is_ending) target = wholeUnits(t);
}

// Lifting the finger leaves a target inside the saucer's own band, so any scrolling stops.
void AlienAttack::levelTouchEnded(const myTouchEvent&, const eng::Touch& t) {
    if (is_ending) return;
    target = wholeUnits(t);
    // Targets are whole numbers after wholeUnits, so "at most 249" means the same as "below 250".
    // A finger lifted at x = 100 leaves the target at 250, where the saucer stops without
    // scrolling on.
    if (target.x <= kMinSaucerX - 1) target.x = kMinSaucerX;
    if (target.x >= kMaxSaucerX + 1) target.x = kMaxSaucerX;
}

// ---- main tick ----

void AlienAttack::spec1_onTimePassed(float) {
    if (is_finished) return;
    if (!is_ending) steerSaucer();
    const bool lifted = moveSheep();
    moveRams();
    // moveRams can start the departure within this very tick, so the flag is tested again. Without
    // this, a sheep lifted in the same tick would set beam_busy after startDeparture cleared it,
    // and no later tick would clear it again.
    if (is_ending) return;  // the departure actions move the saucer now
    beam_busy = lifted;
    hover();
}

// Moves saucer_point, the resting position without the wobble; hover then places the node around
// it. At a side limit x stays put and the world scrolls the other way, for as long as the target
// lies outside the dead zone.
void AlienAttack::steerSaucer() {
    float& x = saucer_point.x;
    float& y = saucer_point.y;
    const float rot = saucer->rotation();
    if (target.x < x - kDeadZoneX) {
        if (x > kMinSaucerX)
            x -= kStepX;
        else
            scrollWorld(+1);
        // The limit is tested before the step, so the tilt can end slightly beyond 20: after
        // levelling out to 2.5, steps of 2 lead to 18.5 and then 20.5. During a spin the angle
        // belongs to spec5 alone.
        if (rot > -kMaxTilt && !spinning) saucer->setRotation(rot - kTiltStep);
    } else if (target.x > x + kDeadZoneX) {
        if (x < kMaxSaucerX)
            x += kStepX;
        else
            scrollWorld(-1);
        if (rot < kMaxTilt && !spinning) saucer->setRotation(rot + kTiltStep);
    } else if (rot != 0 && !spinning) {
        // Halving levels the saucer out quickly: 20, 10, 5, 2.5. It has to wait for the end of a
        // spin, because adding 30 and halving in turn would settle near 30 and never reach the 350
        // that ends the spin.
        saucer->setRotation(rot / 2);
    }
    if (y < target.y - kDeadZoneY)
        y += kStepY;
    else if (y > target.y + kDeadZoneY)
        y -= kStepY;
    // Steps of 7 down from 568 reach 295 and then 288, which is raised to 290 here. This floor
    // also keeps the beam length positive: even 5 lower in the wobble, 285 - 50 - 133 leaves 102.
    if (y < kMinSaucerY) y = kMinSaucerY;
    fitBeamToGround();
}

// The beam is drawn down to the sheep's standing line at most; how far it lifts is set by its
// unscaled picture, since the overlap tests ignore scale.
void AlienAttack::fitBeamToGround() {
    // The saucer node still has the position hover gave it on the previous tick, so the beam
    // length follows the wobble as well.
    const float d = saucer->y() - kBeamTopBelowSaucer - kSheepLine;
    const float length = std::min(d, beam_height);
    beam_a->setScaleY(length / beam_height);
    beam_b->setScaleY(length / beam_height);
}

// direction +1 scrolls the world to the right (the saucer flies left), -1 to the left.
void AlienAttack::scrollWorld(float direction) {
    // Wrapping is tested only on the side the node is moving towards. A tile at 1920 scrolled
    // right by 10 reaches 1930 and jumps to -630, exactly two tiles back, so the pattern does not
    // shift. Animals move at the step of the nearest layer and so keep their place on the grass.
    // Walk and charge targets are screen positions and are not scrolled.
    auto scroll = [direction](eng::Node* n, float step) {
        float x = n->x() + direction * step;
        if (direction > 0 && x > kScrollWrapRight) x -= kScrollJump;
        if (direction < 0 && x < kScrollWrapLeft) x += kScrollJump;
        n->setPositionX(x);
    };
    for (int layer = 0; layer < kTiledLayerCount; ++layer)
        for (eng::Sprite* tile : tiles[layer]) scroll(tile, kTiledLayers[layer].scrollStep);
    for (eng::Sprite* c : sheep) scroll(c, kAnimalScrollStep);
    for (eng::Sprite* c : rams) scroll(c, kAnimalScrollStep);
}

void AlienAttack::hover() {
    hover_phase += kHoverStep;
    if (hover_phase > kHoverWrap) hover_phase = 0;
    // The offset is added to saucer_point and never stored in it, so the wobble cannot build up
    // into drift or disturb the steering.
    saucer->setPosition(saucer_point.x + kHoverX * std::sin(hover_phase),
                        saucer_point.y + kHoverY * std::cos(hover_phase));
}

// ---- sheep ----

bool AlienAttack::moveSheep() {
    // Each sheep takes the first case that fits: caught, lifted, falling, or on the ground.
    // Catching is tested before lifting because a sheep at the saucer may still touch the beam.
    // Once is_ending is set the first two cases are off, so sheep in the air drop. The result
    // becomes beam_busy and is true only if some sheep was lifted in this tick.
    bool lifted = false;
    for (int i = 0; i < kSheepCount; ++i) {
        eng::Sprite* c = sheep[i];
        eng::Sprite* standing = sheep_pics[i][0];
        if (!is_ending && collidesWith(standing, c, catch_box, saucer)) {
            catchSheep(i);
        } else if (!is_ending && collidesWith(standing, c, beam_a, saucer)) {
            liftSheep(i);
            lifted = true;
        } else if (c->y() > kSheepLine) {
            c->setRotation(0);
            c->setPositionY(c->y() - kFallStep);
            standing->setOpacity(255);
        } else {
            // Falling by 5 can overshoot the line: from 137 a sheep drops to 132 and is put back
            // on 133 in the next tick.
            if (c->y() < kSheepLine) c->setPositionY(kSheepLine);
            if (sheep_walking[i]) walkSheep(i);
        }
    }
    return lifted;
}

// A caught sheep is not removed but sent back to the grass beyond one of the screen edges. The
// number of sheep stays the same and the pointers in the arrays stay valid.
void AlienAttack::catchSheep(int i) {
    eng::Sprite* c = sheep[i];
    const int w = static_cast<int>(c->boundingBox().size.width);
    const bool right = eng::rng().intIn(0, 1) == 1;
    const int x = right ? eng::rng().intIn(1280, 2560 - w) : eng::rng().intIn(-1280, -w);
    c->setPosition(static_cast<float>(x), kSheepLine);
    c->setRotation(0);
    // A sheep back on the grass looks like every other one, not half lifted.
    sheep_pics[i][0]->setOpacity(255);
    // The tint doubles as the golden flag. It is set once in addSheep and survives being caught,
    // so the same sheep is worth 10 points each time. Recolouring the standing picture elsewhere
    // would break this test.
    const bool golden = c->childByTag(kStandingTag)->color() == kGolden;
    const float popupX = saucer->x() + static_cast<float>(eng::rng().intIn(-kPopupSpread, kPopupSpread));
    ochko(popupX, saucer->y() + kPopupAboveSaucer, golden ? kGoldenPoints : 1);
}

void AlienAttack::liftSheep(int i) {
    eng::Sprite* c = sheep[i];
    // The sheep drifts towards the middle of the beam by half its distance, at most 5 a tick: 100
    // units away it moves 5, 8 units away it moves 4, so it does not swing past the centre.
    const float dx = std::clamp((saucer->x() - c->x()) * kLiftDriftFactor, -kMaxLiftDrift, kMaxLiftDrift);
    c->setPosition(c->x() + dx, c->y() + kLiftStep);
    sheep_pics[i][0]->setOpacity(kLiftedOpacity);
    c->setRotation(c->rotation() - kLiftTurn);
    // A dropped sheep does not resume its walk; it grazes until spec2 picks it again.
    sheep_walking[i] = false;
}

void AlienAttack::walkSheep(int i) {
    eng::Sprite* c = sheep[i];
    const float to = sheep_walk_target[i];
    // The longest step equals the arrival distance of 3, so a sheep cannot step over its target.
    // Within that distance it is set exactly on it and stops. The pictures face left, hence the
    // scale of -1 when walking right.
    const float r = eng::rng().realIn(kMinWalkStep, kMaxWalkStep);
    if (to < c->x() - kWalkArrive) {
        c->setScaleX(1);
        c->setPositionX(c->x() - r);
    } else if (to > c->x() + kWalkArrive) {
        c->setScaleX(-1);
        c->setPositionX(c->x() + r);
    } else {
        c->setPositionX(to);
        sheep_walking[i] = false;
    }
}

// ---- rams ----

void AlienAttack::moveRams() {
    for (int j = 0; j < kRamCount; ++j) {
        eng::Sprite* r = rams[j];
        // After the third hit a charging ram passes through the departing saucer.
        if (ram_charging[j] && !is_ending && collidesWith(ram_pics[j][0], r, catch_box, saucer)) {
            ramHit();
            ram_charging[j] = false;
        } else if (ram_charging[j]) {
            moveChargingRam(j);
        } else if (r->y() > kRamLine) {
            // With a scale of 1 the ram faces left and with -1 right, so subtracting 10 times the
            // scale carries it on forwards while it drops.
            r->setPosition(r->x() - kRamFallStep * r->scaleX(), r->y() - kRamFallStep);
        } else {
            // The exact value matters: spec3 compares the height with kRamLine for equality and
            // would pass over a ram resting anywhere else.
            r->setPositionY(kRamLine);
        }
    }
}

// The ram runs 3 to 5 units a tick and starts to rise within 160 of its target. Within 10 it stops
// moving sideways, which is more than one step and so prevents turning back and forth, and only
// rises. Passing the top ends the charge, and moveRams lets it fall from the next tick on.
void AlienAttack::moveChargingRam(int j) {
    eng::Sprite* r = rams[j];
    if (r->y() > kRamLeapTop) {
        ram_charging[j] = false;
        return;
    }
    const float to = ram_charge_target[j];
    if (std::fabs(to - r->x()) < kRamLeapRange) r->setPositionY(r->y() + kRamLeapStep);
    const float n = static_cast<float>(eng::rng().intIn(kRamMinStep, kRamMaxStep));
    if (to < r->x() - kRamArrive) {
        r->setScaleX(1);
        r->setPositionX(r->x() - n);
    } else if (to > r->x() + kRamArrive) {
        r->setScaleX(-1);
        r->setPositionX(r->x() + n);
    }
}

void AlienAttack::ramHit() {
    if (hits >= kHitsToEnd) return;  // the saucer is already leaving
    // A hit during a spin still counts and adds smoke, but does not start a second timer or repeat
    // the sound.
    if (!spinning) {
        spinning = true;
        PlaySound("hit1", false);
        schedule("spec5", kTick, [this](float dt) { spec5_onTimePassed(dt); });
    }
    // The old count is the index of the smoke trail, so the return above also keeps it within 0 to
    // 2. The first hit only adds smoke; the second also switches to the damaged picture.
    const int k = hits;
    if (k >= 1) {
        saucer_pic->setVisible(false);
        damaged_pic->setVisible(true);
    }
    smoke[k]->setVisible(true);
    hits = k + 1;
    if (hits == kHitsToEnd) startDeparture();
}

void AlienAttack::spec5_onTimePassed(float) {
    const float rot = saucer->rotation();
    // From an upright saucer, 12 ticks of 30 degrees reach 360 and the next tick ends the spin,
    // about a quarter of a second in all. Meanwhile the whole level shakes: roughly 30 up at 90
    // degrees and 30 down at 270. The resets below remove what is left of the angle and the shift.
    if (rot < kSpinEnd) {
        saucer->setRotation(rot + kSpinStep);
        setPositionY(static_cast<float>(kShakeHeight * std::sin(saucer->rotation() * kShakeRate)));
        return;
    }
    unschedule("spec5");
    saucer->setRotation(0);
    setPositionY(0);
    spinning = false;
}

// ---- the end ----

void AlienAttack::startDeparture() {
    // Set first, since it hands the saucer over from the tick to the actions started below;
    // steering or hovering would overwrite their positions.
    is_ending = true;
    beam_busy = false;
    std::vector<eng::ActionPtr> tints;
    for (const eng::Color3B& c : kAlarmTints)
        tints.push_back(eng::act::tintTo(kAlarmTintSeconds, c.r, c.g, c.b));
    background->runAction(eng::act::sequence(std::move(tints)));
    pauseMUS();
    end_sound = PlaySound("ufo-floating", true);
    std::vector<eng::ActionPtr> steps;
    for (const DepartureStep& s : kDeparture) steps.push_back(departureAction(s));
    // The panel is the last step of the sequence, so changing a time in kDeparture moves it along
    // without a separate timer.
    steps.push_back(eng::act::callFunc([this] { lev_success(); }));
    saucer->runAction(eng::act::sequence(std::move(steps)));
}

void AlienAttack::lev_success() {
    if (is_finished) return;
    StopSound(end_sound);
    // The panel has to exist before buildCatchPicture, which hangs its sprites on the panel's
    // frame_pic.
    createPanel();
    finishPanel();
    for (eng::ParticleSystem* s : smoke) s->setVisible(false);
    buildCatchPicture();
}

void AlienAttack::buildCatchPicture() {
    eng::Sprite* board = panel->frame_pic;
    end_picture_holder = eng::Sprite::create();
    end_picture_holder->setPosition(kNetPos);
    end_picture_holder->setAnchorPoint({0, 0.5f});
    board->addChild(end_picture_holder);

    eng::Sprite* towing = eng::Sprite::create(kDamagedSaucer);
    towing->setRotation(kTowingSaucerRotation);
    towing->setScale(kTowingSaucerScale);
    towing->setPosition(kTowingSaucerPos);
    board->addChild(towing);

    // Taken from the score, not from a count of catches: a score of 12 shows 12 sheep, and 60
    // shows 40.
    const int n = std::min(score, kMaxSheepInNet);
    for (int i = 0; i < n; ++i) {
        // A random angle and radius scatter the sheep in a disc of 55 around x = 20. As the radius
        // is drawn evenly, they crowd towards the middle.
        const float a = kFullTurn * eng::rng().real01();
        const float r = static_cast<float>(eng::rng().intIn(0, kNetRadius));
        eng::Sprite* s = addPicture(end_picture_holder, kSheepPictures[0],
                                    {kNetCentreX + r * std::sin(a), r * std::cos(a)}, true);
        s->setRotation(static_cast<float>(eng::rng().intIn(0, 360)));
    }
    addPicture(end_picture_holder, kNet, {0, 0}, true);

    bobForever(towing, 1, 30, 1.3f, 10);
    bobForever(end_picture_holder, 1, 30, 2, -10);
}

// ---- timers that pick and flip ----

void AlienAttack::spec2_onTimePassed(float) {
    if (is_ending) return;
    const int i = eng::rng().intIn(0, kSheepCount - 1);
    // A sheep already walking just gets a new target. One picked in the beam loses the flag at the
    // next lift, and one picked while falling sets off after landing.
    sheep_walking[i] = true;
    const int w = static_cast<int>(sheep[0]->boundingBox().size.width);
    sheep_walk_target[i] = static_cast<float>(eng::rng().intIn(w + kWalkTargetMin, kWalkTargetMax - w));
}

void AlienAttack::spec3_onTimePassed(float) {
    if (is_ending) return;
    const int j = eng::rng().intIn(0, kRamCount - 1);
    // Only one ram is drawn every 4 seconds. If it is already charging or still in the air, no
    // other is tried and the turn passes.
    if (ram_charging[j] || rams[j]->y() != kRamLine) return;
    ram_charging[j] = true;
    // The aim is fixed at the start of the charge and does not follow the saucer, so the player
    // can steer away from it.
    ram_charge_target[j] = saucer_point.x;
}

void AlienAttack::spec4_onTimePassed(float) {
    light_index = (light_index + 1) % 3;
    red_light->setPosition(kLightPoints[light_index]);
    // The light above keeps running behind the panel, while the animals and the beam hold their
    // last picture.
    if (is_finished) return;
    for (int i = 0; i < kSheepCount; ++i) flipSheep(i);
    for (int j = 0; j < kRamCount; ++j) flipRam(j);
    flipBeam();
}

// A walking sheep steps; a grazing one keeps its head down and lifts it about once in seven flips.
void AlienAttack::flipSheep(int i) {
    eng::Sprite* standing = sheep_pics[i][0];
    eng::Sprite* step = sheep_pics[i][1];
    eng::Sprite* grazing = sheep_pics[i][2];
    if (sheep_walking[i]) {
        swapFrames(standing, step);
        if (grazing->isVisible()) grazing->setVisible(false);
        return;
    }
    // An upright head goes down on the next flip, so a look around lasts a tenth of a second. A
    // sheep that stopped in mid-step has this picture hidden and takes the other branch; the step
    // picture is then hidden below, leaving one picture visible.
    if (standing->isVisible()) {
        standing->setVisible(false);
        grazing->setVisible(true);
    } else {
        const bool lookUp = eng::rng().intIn(0, 6) == 0;
        standing->setVisible(lookUp);
        grazing->setVisible(!lookUp);
    }
    if (step->isVisible()) step->setVisible(false);
}

void AlienAttack::flipRam(int j) {
    eng::Sprite* const* p = ram_pics[j];
    // Height is tested before the charging flag, so a ram shows the leap picture both while rising
    // and while falling after the charge.
    if (rams[j]->y() > kRamLine) {
        p[0]->setVisible(false);
        p[1]->setVisible(false);
        p[2]->setVisible(true);
    } else if (ram_charging[j]) {
        swapFrames(p[0], p[1]);
        p[2]->setVisible(false);
    } else {
        p[0]->setVisible(true);
        p[1]->setVisible(false);
        p[2]->setVisible(false);
    }
}

void AlienAttack::flipBeam() {
    if (!beam_busy) {
        beam_a->setVisible(false);
        beam_b->setVisible(false);
        beam_sound_playing = false;
        // Runs on every flip without a lifted sheep, also with the initial 0 or the number of a
        // sound stopped earlier.
        StopSound(beam_sound);
        return;
    }
    // Both beams are hidden when lifting begins, so the first flip shows beam_a and later ones
    // alternate. The flag below starts the sound once per stretch of lifting instead of ten times
    // a second.
    const bool showA = !beam_a->isVisible();
    beam_a->setVisible(showA);
    beam_b->setVisible(!showA);
    if (!beam_sound_playing) {
        beam_sound = PlaySound("ufoup", true);
        beam_sound_playing = true;
    }
}
