#include "levels/Flycat_level.h"

#include <algorithm>
#include <cmath>

#include "app/sound.h"
#include "engine/actions.h"
#include "engine/random.h"
#include "frame/Levele_class.h"

int Flycat_level::speedup_cnt = 0;

namespace {

constexpr float kTick = 1.0f / 48;
const char* const kTickTimer = "shed1";

// ---- layout ----
const eng::Vec2 kBackdropPos{640, 384};
constexpr float kCopyX[2] = {640, 1920};  // the two copies of a layer, side by side
const eng::Vec2 kCatPos{400, 474};
constexpr float kCatScale = 0.4f;
const eng::Vec2 kTailGroupPos{-150, 0};  // in the cat's own space
constexpr float kTailX = -255;           // in the tail group
constexpr float kCatPicX = -100;
const eng::Vec2 kSplashAnchor{0.5f, 0};  // stands on the water
constexpr float kSplashInitX = 200;
const eng::Vec2 kUpButPos{1200, 80};
const eng::Vec2 kDownButPos{80, 80};

// The scrolling layers: picture, starting y and how many times the level speed each scrolls
// leftwards per tick. Every layer may move 450 down and 1200 up from its start, so all of them
// reach their limits together.
struct ScrollLayer {
    const char* picture;
    float y;
    int factor;
    eng::Color3B colour;
    uint8_t opacity;
};
const ScrollLayer kLayerSpecs[Flycat_level::kLayers] = {
    {"MainMenu/nebo1.png", 424, 1, eng::Color3B::white(), 255},
    {"MainMenu/nebo3.png", 184, 2, eng::Color3B::white(), 255},
    {"MainMenu/nebo2.png", 254, 3, {200, 224, 255}, 255},
    {"FlycatLevel/nebo2.png", -124, 4, eng::Color3B::white(), 255},
    {"FlycatLevel/water1.png", -824, 5, eng::Color3B::white(), 255},
    {"FlycatLevel/water1.png", -824, 5, eng::Color3B::white(), 150},  // over the creatures and the cat
};
constexpr float kLayerBelowStart = 450;
constexpr float kLayerAboveStart = 1200;
constexpr float kWrapBelowX = -640;  // a copy this far left is wholly off screen...
constexpr float kWrapBy = 2560;      // ...and moves behind the other one

// ---- emitters ----
enum class Base { Plain, SmokePreset };
struct EmitterSpec {
    Base base;
    const char* texture;  // null: the engine's soft round dot
    float rate, angle, angleVar, speed, speedVar, life, lifeVar;
    float startSize, startSizeVar, endSize;
    eng::Color4F startColor, startColorVar, endColor;
    eng::Vec2 position, posVar;
    bool premultiplied;  // else the base's own blending
};
constexpr int kEmitterBudget = 500;
constexpr eng::Color4F kWhite{1, 1, 1, 1};
constexpr eng::Color4F kNoVar{0, 0, 0, 0};
// The star trail and the smoke hang in the tail group, the bubbles at the cat's point. The smoke's
// angle, life and size variances and its colours are the smoke preset's own.
enum EmitterIndex { kStarTrailSpec, kSmokeSpec, kBubblesSpec };
// clang-format off
const EmitterSpec kEmitterSpecs[] = {
// base              texture                             rate angle var speed var life  var start var end  colour start           var                      end           position   variance   premult
{Base::Plain,        "MainMenu/star2.png",               100, 180,  0,  400,  20, 1.5f, 0,  30,   0,  1,   {1, 0, 0, 1},          kNoVar,                  kWhite,       {-300, 0}, {0, 50},   true},
{Base::SmokePreset,  nullptr,                            100, 180,  5,  200,  20, 0.5f, 1,  30,   10, 70,  {0.8f, 0.8f, 0.8f, 1}, {0.02f, 0.02f, 0.02f, 0}, {0, 0, 0, 1}, {-380, 0}, {5, 5},    false},
{Base::Plain,        "FlycatLevel/particle_bubble.png",  10,  90,   15, 250,  20, 1.5f, 0,  25,   0,  45,  kWhite,                kNoVar,                  kWhite,       {0, 0},    {5, 0},    false},
};
// clang-format on

// ---- creatures ----
struct Range {
    float lo, hi;
};
// A picture on a creature that flashes (or blinks) now and then.
struct Decoration {
    const char* picture;
    eng::Vec2 position;
    eng::Vec2 anchor;
    Range wait;  // seconds between two flashes, drawn once per creature
};
const Decoration kEye{"FlycatLevel/fish_glaz.png", {40, 50}, {0.5f, 0.1f}, {1.5f, 2.2f}};
const Decoration kLightning{"FlycatLevel/tucha1.png", {100, 30}, {0.5f, 0.5f}, {1.0f, 2.4f}};
const Decoration kSpark{"FlycatLevel/ugr1.png", {100, 50}, {0.5f, 0.5f}, {0.2f, 0.6f}};

struct CreatureKind {
    const char* picture;
    const char* name;  // "tucha" marks danger; anything else is food
    bool eye;
    const Decoration* flash;  // lightning or spark, hidden between flashes
    Range darken;             // wait between two darkenings; {0, 0}: never darkens
};
constexpr Range kNever{0, 0};
const CreatureKind kCloud{"FlycatLevel/tucha.png", Flycat_level::kDanger, false, &kLightning, {1.5f, 2.2f}};
const CreatureKind kSkyFish{"FlycatLevel/fish_cl.png", " ", true, nullptr, kNever};
const CreatureKind kFish1{"FlycatLevel/fish1.png", "", true, nullptr, kNever};
const CreatureKind kFish2{"FlycatLevel/fish2.png", "", true, nullptr, kNever};
const CreatureKind kEel{"FlycatLevel/ugr.png", Flycat_level::kDanger, true, &kSpark, {1.2f, 2.2f}};
constexpr float kFlashTime = 0.1f;

// ---- rules ----
constexpr int kLaunchEvery = 15;  // ticks between two launches of a pool
constexpr float kLaunchX = 1330;
constexpr int kLaunchXSpread = 40;
constexpr float kParkedAtLeast = 1430;  // a launch only takes a creature waiting this far right
constexpr float kOutOfPlayX = 1380;     // creatures this far right neither swim nor meet the cat
constexpr float kGoneLeftOf = -200;
constexpr int kSkyAboveWater[2] = {200, 1400};
constexpr int kSeaBelowWater[2] = {100, 1100};
constexpr Range kLaunchScale{0.3f, 0.7f};
constexpr int kSwimFaster[2] = {2, 8};  // a creature's speed over the level speed
constexpr int kSpeedUpEvery = 300;      // running ticks

constexpr float kTurnPerTick = 3;  // degrees the cat tilts per steering tick
constexpr float kTailTurnPerTick = 2;
constexpr float kSinkOrRise = 5;  // times the sine of the tilt, units per tick
constexpr float kDegToRad = 3.14f / 180;
constexpr float kLevelOutBy = 2;  // degrees per tick back towards level flight
constexpr float kTailLevelOutBy = 1.5f;
constexpr float kMaxTilt = 50;
constexpr float kWorldShift = 10;  // units the world scrolls per steering tick
constexpr float kCatLowest = 100, kCatHighest = 650;

constexpr float kSurfaceAboveWaterY = 450;
constexpr float kSplashNear = 50;        // the cat splashes when it comes this close to the surface
const eng::Vec2 kSplashStart{500, -70};  // x, and y below the water top
constexpr float kSplashTime = 0.6f;
constexpr float kSplashScale = 0.2f;
constexpr float kSplashTilt = -10;
const eng::Vec2 kSplashDrift{-400, 0};
constexpr float kSplashTurn = -40;

constexpr float kCatchRadius = 40;
constexpr float kPullPerTick = 5;  // a swallowed creature is drawn into the cat
const eng::Vec2 kPopupOffset{30, 30};
constexpr float kSwallowTime = 0.3f;
constexpr float kSwallowScale = 0.1f;
constexpr float kShockShake = 5;  // degrees, four times 0.1 s

// ---- the panel, in its frame picture's space ----
const eng::Vec2 kPanelCatPos{229, 400};
constexpr float kPanelCatTilt = -45;
constexpr float kPanelTailX = -200;
constexpr float kPanelPause = 0.7f;  // between two shudders
constexpr float kPanelBob = 10;
const eng::Vec2 kCatEndPos{640, 384};
constexpr float kCatEndTime = 0.7f;

float drawIn(Range r) {
    return eng::rng().realIn(r.lo, r.hi);
}

float towardsZero(float v, float by) {
    if (std::fabs(v) < by) return 0;
    return v > 0 ? v - by : v + by;
}

// Closed test, as every overlap in the game: a circle just touching the rectangle counts.
bool circleTouchesRect(eng::Vec2 c, float radius, const eng::Rect& r) {
    const float nx = std::clamp(c.x, r.minX(), r.maxX());
    const float ny = std::clamp(c.y, r.minY(), r.maxY());
    const float dx = c.x - nx, dy = c.y - ny;
    return dx * dx + dy * dy <= radius * radius;
}

// The bounding box's corner with the picture's size at the creature's scale.
eng::Rect hitRect(const eng::Sprite* c) {
    const eng::Rect box = c->boundingBox();
    const eng::Size s = c->contentSize();
    return {box.minX(), box.minY(), s.width * c->scale(), s.height * c->scale()};
}

bool isParked(const eng::Sprite* c) {
    return c->x() >= kParkedAtLeast;
}

eng::ParticleSystem* makeEmitter(const EmitterSpec& e) {
    eng::ParticleSystem* p = e.base == Base::SmokePreset ? eng::ParticleSystem::createSmoke(kEmitterBudget)
                                                         : eng::ParticleSystem::create(kEmitterBudget);
    if (e.texture) p->setTexture(e.texture);
    p->setDuration(eng::ParticleSystem::kDurationInfinity);
    p->setEmissionRate(e.rate);
    p->setAngle(e.angle);
    p->setAngleVar(e.angleVar);
    p->setSpeed(e.speed);
    p->setSpeedVar(e.speedVar);
    p->setLife(e.life);
    p->setLifeVar(e.lifeVar);
    p->setStartSize(e.startSize);
    p->setStartSizeVar(e.startSizeVar);
    p->setEndSize(e.endSize);
    p->setEndSizeVar(0);
    p->setStartColor(e.startColor);
    p->setStartColorVar(e.startColorVar);
    p->setEndColor(e.endColor);
    p->setEndColorVar(kNoVar);
    p->setPosition(e.position);
    p->setPosVar(e.posVar);
    if (e.premultiplied) p->setBlendFunc(eng::BlendFunc::alphaPremultiplied());
    return p;
}

// A picture that shows for a moment after a random wait, over and over.
void addFlash(eng::Sprite* creature, const Decoration& d) {
    using namespace eng::act;
    eng::Sprite* pic = creature->add(eng::Sprite::create(d.picture));
    pic->setPosition(d.position);
    pic->setVisible(false);
    pic->runAction(repeatForever(
        sequence(delay(drawIn(d.wait)), toggleVisibility(), delay(kFlashTime), toggleVisibility())));
}

void addBlinkingEye(eng::Sprite* creature) {
    using namespace eng::act;
    eng::Sprite* eye = creature->add(eng::Sprite::create(kEye.picture));
    eye->setAnchorPoint(kEye.anchor);
    eye->setPosition(kEye.position);
    eye->runAction(repeatForever(
        sequence(delay(drawIn(kEye.wait)), scaleTo(kFlashTime, 1, 0), scaleTo(kFlashTime, 1, 1))));
}

void darkenNowAndThen(eng::Sprite* creature, Range wait) {
    using namespace eng::act;
    creature->runAction(repeatForever(
        sequence(delay(drawIn(wait)), tintTo(kFlashTime, 0, 0, 0), tintTo(kFlashTime, 255, 255, 255))));
}

eng::Sprite* makeCreature(const CreatureKind& kind) {
    eng::Sprite* c = eng::Sprite::create(kind.picture);
    c->setName(kind.name);
    c->setPosition(Flycat_level::kParkX, 0);
    c->setTag(0);
    if (kind.eye) addBlinkingEye(c);
    if (kind.flash) addFlash(c, *kind.flash);
    if (kind.darken.hi > 0) darkenNowAndThen(c, kind.darken);
    return c;
}

}  // namespace

eng::Scene* Flycat_level::createScene() {
    return createLevelScene<Flycat_level>();
}

void Flycat_level::ReInitVars() {
    speed = 4;
    dir = kNoSteer;
    splash_on = false;
    shock_on = false;
    sky_cnt = 0;
    sea_cnt = 0;
}

// ---- layout ----

void Flycat_level::InitAll() {
    backdrop = add(eng::Sprite::create("MainMenu/back1.png"));
    backdrop->setPosition(kBackdropPos);
    addLayers(kFarSky, kSeaUnder);
    splash = add(eng::Sprite::create("FlycatLevel/pluh.png"));
    splash->setAnchorPoint(kSplashAnchor);
    splash->setVisible(false);
    splash->setPosition(kSplashInitX, waterTop());
    addCat();
    addSkyCreatures();
    addSeaCreatures();
    addLayers(kSeaOver, kSeaOver);
    addButtons();
}

void Flycat_level::addLayers(int from, int to) {
    for (int i = from; i <= to; ++i) {
        const ScrollLayer& spec = kLayerSpecs[i];
        for (int k = 0; k < 2; ++k) {
            eng::Sprite* copy = add(eng::Sprite::create(spec.picture));
            copy->setPosition(kCopyX[k], spec.y);
            copy->setBlendFunc(eng::BlendFunc::alphaPremultiplied());
            copy->setColor(spec.colour);
            copy->setOpacity(spec.opacity);
            layers[i][k] = copy;
        }
    }
}

void Flycat_level::addCat() {
    cat = add(eng::Sprite::create());
    cat->setPosition(kCatPos);
    cat->setScale(kCatScale);
    tail = cat->add(eng::Sprite::create());
    tail->setPosition(kTailGroupPos);
    addEmitters();
    tail_pic = tail->add(eng::Sprite::create("MainMenu/hvost.png"));
    tail_pic->setPositionX(kTailX);
    cat_pic = cat->add(eng::Sprite::create("MainMenu/kot.png"));
    cat_pic->setPositionX(kCatPicX);
    cat_shocked = cat->add(eng::Sprite::create("FlycatLevel/kot3.png"));
    cat_shocked->setPositionX(kCatPicX);
    cat_shocked->setVisible(false);
    bubbles = cat->add(makeEmitter(kEmitterSpecs[kBubblesSpec]));
    bubbles->setVisible(false);
}

void Flycat_level::addEmitters() {
    star_trail = tail->add(makeEmitter(kEmitterSpecs[kStarTrailSpec]));
    smoke = tail->add(makeEmitter(kEmitterSpecs[kSmokeSpec]));
    smoke->setVisible(false);
}

void Flycat_level::addSkyCreatures() {
    for (eng::Sprite*& c : sky_obj) {
        const bool cloud = eng::rng().intIn(0, 2) == 0;
        c = add(makeCreature(cloud ? kCloud : kSkyFish));
    }
}

void Flycat_level::addSeaCreatures() {
    for (eng::Sprite*& c : sea_obj) {
        const CreatureKind* kind = eng::rng().intIn(0, 1) == 0 ? &kFish2 : &kFish1;
        if (eng::rng().intIn(0, 2) == 0) kind = &kEel;
        c = add(makeCreature(*kind));
    }
}

void Flycat_level::addButtons() {
    up_but = add(eng::Sprite::create("FlycatLevel/up_but.png"));
    up_but->setPosition(kUpButPos);
    down_but = add(eng::Sprite::create("FlycatLevel/down_but.png"));
    down_but->setPosition(kDownButPos);
}

float Flycat_level::waterTop() const {
    return layers[kSeaUnder][0]->boundingBox().maxY();
}

void Flycat_level::onSceneEntered() {
    schedule(kTickTimer, kTick, [this](float dt) { shed1(dt); });
}

// ---- steering ----

void Flycat_level::levelTouchBegan(const myTouchEvent& ev, const eng::Touch&) {
    if (!is_running || dir != kNoSteer) return;
    // The other half's button dims: while one half is held, the other does nothing.
    if (ev.x < 640) {
        dir = kDive;
        up_but->setOpacity(170);
    } else {
        dir = kClimb;
        down_but->setOpacity(170);
    }
}

void Flycat_level::levelTouchEnded(const myTouchEvent&, const eng::Touch&) {
    stopSteering();
    startClockOnFirstTap();
}

// A finger held when the game pauses (or ends) is lifted on the pause menu (or the panel), where
// this level never hears of it; steering stops there so that the cat does not go on diving or
// climbing by itself after "continue", and neither button stays dimmed.
void Flycat_level::stopSteering() {
    dir = kNoSteer;
    up_but->setOpacity(255);
    down_but->setOpacity(255);
}

// ---- the tick ----

void Flycat_level::shed1(float) {
    scrollLayers();
    if (!is_running || is_finished) return;
    launchCreatures();
    speedUp();
    swimCreatures();
    const float dy = steerCatAndWorld();
    moveCreatures(sky_obj, dy);
    moveCreatures(sea_obj, dy);
}

void Flycat_level::scrollLayers() {
    for (int i = 0; i < kLayers; ++i) {
        for (eng::Sprite* copy : layers[i]) {
            float x = copy->x() - static_cast<float>(kLayerSpecs[i].factor * speed);
            if (x < kWrapBelowX) x += kWrapBy;
            copy->setPositionX(x);
        }
    }
}

void Flycat_level::launchCreatures() {
    launch(sky_obj, sky_cnt, true);
    launch(sea_obj, sea_cnt, false);
}

void Flycat_level::launch(eng::Sprite* const pool[], int& counter, bool sky) {
    if (counter++ < kLaunchEvery - 1) return;
    counter = 0;
    // Fewer than twenty of a pool are ever out at once, so a parked one is always there; the check
    // only keeps the draw below from spinning should that ever change.
    if (std::none_of(pool, pool + kPool, isParked)) return;
    eng::Random& rng = eng::rng();
    int i = rng.intIn(0, kPool - 1);
    while (!isParked(pool[i])) i = rng.intIn(0, kPool - 1);
    eng::Sprite* c = pool[i];
    c->setTag(rng.intIn(speed + kSwimFaster[0], speed + kSwimFaster[1]));
    c->setPositionX(kLaunchX + static_cast<float>(rng.intIn(-kLaunchXSpread, kLaunchXSpread)));
    const float y = sky ? waterTop() + static_cast<float>(rng.intIn(kSkyAboveWater[0], kSkyAboveWater[1]))
                        : waterTop() - static_cast<float>(rng.intIn(kSeaBelowWater[0], kSeaBelowWater[1]));
    c->setPositionY(y);
    c->setScale(drawIn(kLaunchScale));
}

void Flycat_level::speedUp() {
    if (speedup_cnt++ < kSpeedUpEvery - 1) return;
    speed += 1;
    speedup_cnt = 0;
}

void Flycat_level::swimCreatures() {
    for (eng::Sprite* const* pool : {sky_obj, sea_obj}) {
        for (int i = 0; i < kPool; ++i) {
            eng::Sprite* c = pool[i];
            if (c->tag() != kSwallowed && c->x() < kOutOfPlayX) c->setPositionX(c->x() - c->tag());
        }
    }
}

float Flycat_level::steerCatAndWorld() {
    const float r = cat->rotation();
    const float t = tail->rotation();
    float catY = cat->y();
    float tilt = 0, tailTilt = 0, shift = 0;
    if (dir == kDive || dir == kClimb) {
        const float sign = dir == kDive ? 1.0f : -1.0f;
        tilt = r + sign * kTurnPerTick;
        catY += kSinkOrRise * std::sin(-tilt * kDegToRad);
        tailTilt = t + sign * kTailTurnPerTick;
        shift = sign * kWorldShift;  // diving scrolls the world up past the cat
    } else {
        tilt = towardsZero(r, kLevelOutBy);
        tailTilt = towardsZero(t, kTailLevelOutBy);
    }
    const float newWaterY = waterY() + shift;
    const float surface = newWaterY + kSurfaceAboveWaterY;
    if (std::fabs(catY - surface) < kSplashNear && !splash_on) splashAtSurface();
    const float appliedTilt = std::clamp(tilt, -kMaxTilt, kMaxTilt);
    bubbles->setVisible(catY < surface);
    // Against the cat's own turn, so that the bubbles rise straight up.
    bubbles->setRotation(-appliedTilt);

    bool worldStopped = false;
    for (int i = 0; i < kLayers; ++i) {
        const float start = kLayerSpecs[i].y;
        const float wanted = layers[i][0]->y() + shift;
        const float y = std::clamp(wanted, start - kLayerBelowStart, start + kLayerAboveStart);
        if (i == kSeaUnder) worldStopped = y != wanted;
        for (eng::Sprite* copy : layers[i]) copy->setPositionY(y);
    }

    splash->setPositionY(waterTop() + kSplashStart.y);
    tail->setRotation(std::clamp(tailTilt, -kMaxTilt, kMaxTilt));
    cat->setRotation(appliedTilt);
    cat->setPositionY(std::clamp(catY, kCatLowest, kCatHighest));
    return worldStopped ? 0 : shift;
}

// Plays on the way down and on the way up alike.
void Flycat_level::splashAtSurface() {
    using namespace eng::act;
    PlaySound("tonet1", false);
    splash_on = true;
    splash->setPosition(kSplashStart.x, waterTop() + kSplashStart.y);
    splash->setScale(kSplashScale);
    splash->setVisible(true);
    splash->setRotation(kSplashTilt);
    splash->runAction(
        sequence(scaleTo(kSplashTime, 1), toggleVisibility(), callFunc([this] { w_fl_end(); })));
    splash->runAction(moveBy(kSplashTime, kSplashDrift));
    splash->runAction(rotateBy(kSplashTime, kSplashTurn));
}

void Flycat_level::w_fl_end() {
    splash_on = false;
}

void Flycat_level::moveCreatures(eng::Sprite* const pool[], float dy) {
    const eng::Vec2 at = cat->position();
    for (int i = 0; i < kPool; ++i) {
        eng::Sprite* c = pool[i];
        if (c->x() < kGoneLeftOf) {
            c->setPositionX(kParkX);
            continue;
        }
        if (c->x() >= kOutOfPlayX) continue;
        const eng::Rect hit = hitRect(c);
        if (dy != 0) c->setPositionY(c->y() + dy);
        if (c->tag() == kSwallowed) {
            pullTowardsCat(c);
        } else if (circleTouchesRect(at, kCatchRadius, hit)) {
            if (c->name() != kDanger)
                swallow(c);
            else if (!shock_on)
                shock();  // the creature itself swims on
        }
    }
}

void Flycat_level::pullTowardsCat(eng::Sprite* c) {
    const eng::Vec2 at = cat->position();
    c->setPosition(c->x() + (c->x() > at.x ? -kPullPerTick : kPullPerTick),
                   c->y() + (c->y() > at.y ? -kPullPerTick : kPullPerTick));
}

void Flycat_level::shock() {
    using namespace eng::act;
    cat->runAction(sequence(rotateBy(0.1f, kShockShake), rotateBy(0.1f, -kShockShake),
                            rotateBy(0.1f, kShockShake), rotateBy(0.1f, -kShockShake)));
    shock_on = true;
    PlaySound("elektr", false);
    smoke->setVisible(true);
    cat_shocked->setVisible(true);
    // The shocked cat flashes on the plain one for 0.4 s.
    cat_shocked->runAction(sequence(delay(0.1f), toggleVisibility(), delay(0.1f), toggleVisibility(),
                                    delay(0.2f), toggleVisibility(), callFunc([this] { shock_end(); })));
}

void Flycat_level::shock_end() {
    shock_on = false;
    smoke->setVisible(false);
    cat_shocked->setVisible(false);
}

void Flycat_level::swallow(eng::Sprite* c) {
    using namespace eng::act;
    ochko(cat->x() + kPopupOffset.x, cat->y() + kPopupOffset.y, 1);
    PlaySound("glot", false);
    c->setTag(kSwallowed);
    c->runAction(sequence(scaleTo(kSwallowTime, kSwallowScale), moveTo(0, {kParkX, 0})));
}

// ---- end ----

void Flycat_level::lev_success() {
    if (is_finished) return;
    // A finger still held is lifted on the panel, where this level never hears of it.
    stopSteering();
    createPanel();
    addBobbingCatToPanel();
    finishPanel();
    cat->runAction(eng::act::moveTo(kCatEndTime, kCatEndPos));
}

// A small shocked cat that shudders now and then while it bobs on the panel.
void Flycat_level::addBobbingCatToPanel() {
    using namespace eng::act;
    eng::Sprite* figure = eng::Sprite::create();
    figure->setRotation(kPanelCatTilt);
    figure->setScale(kCatScale);
    eng::Sprite* figTail = figure->add(eng::Sprite::create("MainMenu/hvost.png"));
    figTail->setPositionX(kPanelTailX);
    figure->add(eng::Sprite::create("MainMenu/kot.png"));
    eng::Sprite* figShocked = figure->add(eng::Sprite::create("FlycatLevel/kot3.png"));
    figShocked->setVisible(false);

    figShocked->runAction(
        repeatForever(sequence(delay(kPanelPause), toggleVisibility(), delay(0.1f), toggleVisibility(),
                               delay(0.1f), toggleVisibility(), delay(0.1f), toggleVisibility())));
    figure->runAction(repeatForever(sequence(delay(kPanelPause), rotateTo(0.1f, -50), rotateTo(0.1f, -40),
                                             rotateTo(0.1f, kPanelCatTilt))));
    figTail->runAction(repeatForever(
        sequence(delay(kPanelPause), rotateTo(0.1f, 5), rotateTo(0.1f, -5), rotateTo(0.1f, 5))));

    panel->frame_pic->addChild(figure);
    figure->setPosition(kPanelCatPos);
    figure->runAction(repeatForever(sequence(moveBy(1, {0, kPanelBob}), moveBy(1, {0, -kPanelBob}))));
}
