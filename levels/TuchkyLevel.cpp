#include "levels/TuchkyLevel.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "app/sound.h"
#include "engine/actions.h"
#include "engine/audio.h"
#include "engine/random.h"
#include "frame/Levele_class.h"
#include "frame/stopwatch_ending.h"

namespace {

const char* const kSecondsTimer = "timer";
const char* const kDriftTimer = "spec1";
const char* const kGrowTimer = "spec2";
const char* const kCountTimer = "timer_on_win";
constexpr float kSecondsInterval = 1;
constexpr float kDriftInterval = 1.0f / 48;
constexpr float kGrowInterval = 1.0f / 24;
constexpr float kCountInterval = 1.0f / 48;
constexpr float kDesignWidth = 1280;

// ---- layout ----
const eng::Vec2 kBackgroundPos{640, 384};

// Cloud n: where it starts, its picture, its drift per 1/48 s tick (it wraps at the edge it
// drifts out of) and the life of its drops, which decides how far down its rain reaches.
struct CloudSpec {
    const char* picture;
    eng::Vec2 start;
    float drift;
    float rainLife;
};
const CloudSpec kCloudSpecs[TuchkyLevel::kClouds] = {
    {"TuchkyLevel/tuchka1.png", {440, 544}, 5.5f, 2.0f},
    {"TuchkyLevel/tuchka2.png", {940, 674}, -4.0f, 2.3f},
};

// The water inside a cloud: a blue copy of the cloud shown only outside a stencil that covers the
// whole cloud at rest. A rain lifts the stencil by half the cloud and lowers it again, so the blue
// lower half drains away from the top while it rains.
const eng::Vec2 kWaterStencilFrom{-160, -115};
const eng::Vec2 kWaterStencilTo{160, 115};
const eng::Vec2 kWaterRaised{0, 115};
const eng::Vec2 kWaterAtRest{0, 0};
const eng::Color3B kWaterColour{44, 213, 255};

// The drops: straight down from a strip 260 units wide under the cloud's middle.
struct RainSpec {
    int budget;
    const char* texture;
    float rate;  // per second
    float angle, angleVar;
    float speed, speedVar;
    float lifeVar;
    float startSize, endSize;
    eng::Color4F startColour, endColour;
    eng::Vec2 posVar;
};
const RainSpec kRain{1000,         "TuchkyLevel/kaplya.png", 400,     270, 0, 280, 40, 0.2f, 30, 20,
                     {1, 1, 1, 1}, {1, 1, 1, 0.1f},          {130, 0}};

// Trees stand 64 units apart and grass blades 5, all on the line y = 100 that the foreground
// hides; a plant's anchor is a fixed distance above its foot (trees) or below its top (grass), so
// a grown plant rises the same height whatever its picture's size.
struct PlantKind {
    int first, count;  // indices in plants[]
    const char* pictures[2];
    float spacing;
    int jitter;  // units either way
    float anchorUnits;
    bool anchorFromTop;
    bool tiltBySkew;  // trees lean by a skew, grass by a rotation
    int tiltRange;    // degrees either way
    float limitLo, limitHi;
};
const PlantKind kPlantKinds[] = {
    {0,
     TuchkyLevel::kTrees,
     {"TuchkyLevel/der1.png", "TuchkyLevel/der2.png"},
     64,
     10,
     10,
     false,
     true,
     5,
     0.4f,
     0.8f},
    {TuchkyLevel::kTrees,
     TuchkyLevel::kGrass,
     {"TuchkyLevel/trava1.png", "TuchkyLevel/trava2.png"},
     5,
     2,
     100,
     true,
     false,
     10,
     0.7f,
     1.0f},
};
constexpr float kPlantY = 100;
const eng::Vec2 kForegroundAnchor{0, 0};

// The gauge: the filling shows below a stencil that rises from 0 to its full height as the meadow
// grows.
const eng::Vec2 kGaugePos{106, 670};
const eng::Vec2 kGaugeStencilFrom{-88, -96};
const eng::Vec2 kGaugeStencilTo{88, 96};
constexpr float kGaugeFullRise = 194;

// ---- rules ----
constexpr float kRainTime = 2;
constexpr float kGrowStep = 0.01f;     // per growth tick under the rain
constexpr float kShrinkStep = 0.001f;  // per growth tick, everywhere
constexpr float kGrowSlack = 0.05f;    // a plant takes water while shown below its limit plus this
constexpr float kWinShare = 0.98f;

// ---- the win: the time moves to the middle and is counted into points ----
constexpr float kWinGrowTime = 1;  // the plants grow to their limits

// The meadow sways while the points are counted.
struct Sway {
    float time, skew;
};
constexpr Sway kTreeSway{1, 8};
constexpr Sway kGrassSway{1.1f, -20};

// ---- the panel, in its frame picture's space ----
const eng::Vec2 kPanelCloudAt{159, 460};
constexpr float kPanelCloudScale = 0.3f;
constexpr float kPanelRainLife = 1.5f;
const eng::Vec2 kPanelCloudTravel{140, 0};
constexpr float kPanelCloudMove = 2, kPanelCloudRest = 1;
const eng::Vec2 kPanelTreeAt{299, 320};
const eng::Vec2 kPanelTreeAnchor{0.5f, 0};
constexpr float kPanelTreeSmall = 0.13f, kPanelTreeGrown = 0.29f;
constexpr float kPanelTreeWait = 1.5f, kPanelTreeGrow = 1.5f, kPanelTreeShrink = 3;

eng::ParticleSystem* makeRain(float life) {
    eng::ParticleSystem* p = eng::ParticleSystem::create(kRain.budget);
    p->setTexture(kRain.texture);
    p->setBlendFunc(eng::BlendFunc::alphaPremultiplied());
    p->setDuration(eng::ParticleSystem::kDurationInfinity);
    p->setEmissionRate(kRain.rate);
    p->setAngle(kRain.angle);
    p->setAngleVar(kRain.angleVar);
    p->setSpeed(kRain.speed);
    p->setSpeedVar(kRain.speedVar);
    p->setGravity({0, 0});
    p->setRadialAccel(0);
    p->setRadialAccelVar(0);
    p->setTangentialAccel(0);
    p->setTangentialAccelVar(0);
    p->setLife(life);
    p->setLifeVar(kRain.lifeVar);
    p->setStartSize(kRain.startSize);
    p->setEndSize(kRain.endSize);
    p->setEndSizeVar(0);
    p->setStartColor(kRain.startColour);
    p->setEndColor(kRain.endColour);
    p->setStartSpin(0);
    p->setStartSpinVar(0);
    p->setEndSpin(0);
    p->setEndSpinVar(0);
    p->setPosVar(kRain.posVar);
    return p;
}

eng::ActionPtr swayForever(Sway s) {
    using namespace eng::act;
    return repeatForever(sequence(skewTo(s.time, s.skew, 0), skewTo(s.time, -s.skew, 0)));
}

}  // namespace

eng::Scene* TuchkyLevel::createScene() {
    return createLevelScene<TuchkyLevel>();
}

// ---- geometry ----

float TuchkyLevel::cloudWidth(int n) const {
    return cloud_pics[n]->contentSize().width;
}

eng::Rect TuchkyLevel::cloudRect(int n) const {
    const eng::Sprite* c = clouds[n];
    const eng::Sprite* pic = cloud_pics[n];
    const eng::Size box = pic->boundingBox().size;
    const float w = box.width * c->scaleX(), h = box.height * c->scaleY();
    return {c->x() + pic->x() * c->scaleX() - w * pic->anchorPoint().x,
            c->y() + pic->y() * c->scaleY() - h * pic->anchorPoint().y, w, h};
}

// ---- set-up ----

void TuchkyLevel::ReInitVars() {
    elapsed = 0;
    rain_busy = false;
    timer_running = false;
    limit_total = 0;
    for (bool& r : cloud_rain) r = false;
    rain_sound_id = count_sound_id = 0;
    result_label = nullptr;
}

void TuchkyLevel::InitAll() {
    background = add(eng::Sprite::create("TuchkyLevel/back1.png"));
    background->setPosition(kBackgroundPos);
    for (int n = 0; n < kClouds; ++n) addCloud(n);
    addPlants();
    foreground = add(eng::Sprite::create("TuchkyLevel/back2.png"));
    foreground->setAnchorPoint(kForegroundAnchor);
    foreground->setPosition(0, 0);
    addGauge();
    schedule(kDriftTimer, kDriftInterval, [this](float dt) { spec1_onTimePassed(dt); });
    schedule(kGrowTimer, kGrowInterval, [this](float dt) { spec2_onTimePassed(dt); });
}

void TuchkyLevel::addCloud(int n) {
    const CloudSpec& spec = kCloudSpecs[n];
    clouds[n] = add(eng::Sprite::create());
    clouds[n]->setPosition(spec.start);

    // The emitter stays still and hidden between rains, so that a rain starts at the cloud instead
    // of showing drops it would have left along the cloud's way.
    rain[n] = clouds[n]->add(makeRain(spec.rainLife));
    rain[n]->setVisible(false);
    rain[n]->stopSystem();

    cloud_pics[n] = clouds[n]->add(eng::Sprite::create(spec.picture));

    water_stencil[n] = eng::DrawNode::create();
    water_stencil[n]->drawSolidRect(kWaterStencilFrom, kWaterStencilTo, {1, 1, 1, 1});
    water[n] = clouds[n]->add(eng::ClippingNode::create(water_stencil[n]));
    water[n]->setAnchorPoint({0.5f, 0.5f});
    water[n]->setInverted(true);
    water[n]->add(eng::Sprite::create(spec.picture));
    eng::Sprite* blue = water[n]->add(eng::Sprite::create(spec.picture));
    blue->setColor(kWaterColour);
}

void TuchkyLevel::addPlants() {
    for (const PlantKind& kind : kPlantKinds)
        for (int j = 0; j < kind.count; ++j) addPlant(kind.first + j, j);
}

// Draws, in this order: the picture, the place, the tilt and the size the plant may reach.
void TuchkyLevel::addPlant(int i, int j) {
    const PlantKind& kind = i < kTrees ? kPlantKinds[0] : kPlantKinds[1];
    eng::Sprite* p = add(eng::Sprite::create(kind.pictures[eng::rng().intIn(0, 1)]));
    p->setPosition(kind.spacing * j + eng::rng().intIn(-kind.jitter, kind.jitter), kPlantY);
    const float h = p->contentSize().height;
    const float fromFoot = kind.anchorFromTop ? 1 - kind.anchorUnits / h : kind.anchorUnits / h;
    p->setAnchorPoint({0.5f, fromFoot});
    const int tilt = eng::rng().intIn(-kind.tiltRange, kind.tiltRange);
    kind.tiltBySkew ? p->setSkewX(tilt) : p->setRotation(tilt);
    p->setScale(0);
    plants[i] = p;
    plant_grow[i] = 0;
    plant_limit[i] = eng::rng().realIn(kind.limitLo, kind.limitHi);
    limit_total += plant_limit[i];
}

void TuchkyLevel::addGauge() {
    gauge_stencil = eng::DrawNode::create();
    gauge_stencil->drawSolidRect(kGaugeStencilFrom, kGaugeStencilTo, {1, 1, 1, 1});
    gauge_stencil->setPosition(0, 0);
    gauge = add(eng::ClippingNode::create(gauge_stencil));
    gauge->setInverted(true);
    gauge->setPosition(kGaugePos);
    gauge->add(eng::Sprite::create("TuchkyLevel/scroll1.png"));
    gauge->add(eng::Sprite::create("TuchkyLevel/scroll1.png"));
    gauge_frame = add(eng::Sprite::create("TuchkyLevel/scroll2.png"));
    gauge_frame->setPosition(kGaugePos);
}

// ---- the seconds ----

void TuchkyLevel::onEnter() {
    start_timer();
    LevelLayer::onEnter();
}

void TuchkyLevel::start_timer() {
    timer_running = true;
    schedule(kSecondsTimer, kSecondsInterval, [this](float dt) { timer_onTimePassed(dt); });
}

void TuchkyLevel::timer_onTimePassed(float) {
    if (elapsed < kMaxSeconds) ++elapsed;
    showTime();
}

void TuchkyLevel::showTime() {
    score_label->setString(stopwatch::formatClock(elapsed));
}

// ---- taps on the clouds ----

// Both clouds are tried, so a tap where they overlap starts one rain and is refused by the other.
void TuchkyLevel::levelTouchBegan(const myTouchEvent& ev, const eng::Touch& t) {
    for (int n = 0; n < kClouds; ++n)
        if (cloudRect(n).containsPoint(t.location)) tucha_onAreaTouched(ev, n);
}

bool TuchkyLevel::tucha_onAreaTouched(const myTouchEvent& ev, int n) {
    if (is_ending) return true;
    if (ev.phase == kTouchBegan && !cloud_rain[n] && !rain_busy) {
        startRain(n);
        return true;
    }
    PlaySound("wrong", false);
    return false;
}

void TuchkyLevel::startRain(int n) {
    using namespace eng::act;
    cloud_rain[n] = true;
    rain_busy = true;
    rain_sound_id = PlaySound("rain_2", true);
    water_stencil[n]->stopAllActions();
    water_stencil[n]->setPosition(kWaterRaised);
    water_stencil[n]->runAction(moveTo(kRainTime, kWaterAtRest));
    runAction(sequence(delay(kRainTime), callFunc([this, n] { tucha_end(n); })));
    rain[n]->resetSystem();
    rain[n]->setVisible(true);
}

void TuchkyLevel::tucha_end(int n) {
    StopSound(rain_sound_id);
    rain_sound_id = 0;
    rain_busy = false;
    rain[n]->setVisible(false);
    rain[n]->stopSystem();
    cloud_rain[n] = false;
}

// ---- the clouds drift ----

void TuchkyLevel::spec1_onTimePassed(float) {
    for (int n = 0; n < kClouds; ++n) {
        if (cloud_rain[n]) continue;  // a raining cloud stands still
        const float half = cloudWidth(n) / 2;
        const float drift = kCloudSpecs[n].drift;
        float x = clouds[n]->x() + drift;
        if (drift > 0 && x > kDesignWidth + half) x = -half;
        if (drift < 0 && x < -half) x = kDesignWidth + half;
        clouds[n]->setPositionX(x);
    }
}

// ---- growth, the gauge and the win ----

void TuchkyLevel::spec2_onTimePassed(float) {
    for (int n = 0; n < kClouds; ++n)
        if (cloud_rain[n]) waterPlantsUnder(n);
    const float grown = shrinkPlants();
    gauge_stencil->setPositionY(grown / limit_total * kGaugeFullRise);
    if (grown > kWinShare * limit_total) {
        is_ending = true;
        unschedule(kDriftTimer);
        unschedule(kGrowTimer);
        timer_on_win_0();
    }
}

// Growth keeps rising under the rain past a plant's limit (its size stops there), so a plant that
// had much rain stays at its limit for a while once the rain has moved on.
void TuchkyLevel::waterPlantsUnder(int n) {
    const float half = cloudWidth(n) / 2;
    const float left = clouds[n]->x() - half, right = clouds[n]->x() + half;
    for (int i = 0; i < kPlants; ++i) {
        const float x = plants[i]->x();
        if (x > left && x < right && plants[i]->scaleY() < plant_limit[i] + kGrowSlack)
            plant_grow[i] += kGrowStep;
    }
}

// Returns the meadow's growth after the shrink: each plant counts up to its limit, as far as it is
// shown grown. Growth beyond the limit only keeps a well-watered plant at its size for longer; it
// must not stand in for the plants that are still bare.
float TuchkyLevel::shrinkPlants() {
    float sum = 0;
    for (int i = 0; i < kPlants; ++i) {
        if (plant_grow[i] > kShrinkStep && !is_ending) plant_grow[i] -= kShrinkStep;
        if (plant_grow[i] <= plant_limit[i]) plants[i]->setScale(plant_grow[i]);
        sum += std::min(plant_grow[i], plant_limit[i]);
    }
    return sum;
}

// ---- the win and the points ----

void TuchkyLevel::timer_on_win_0() {
    using namespace eng::act;
    unschedule(kSecondsTimer);
    for (int i = 0; i < kPlants; ++i) plants[i]->runAction(scaleTo(kWinGrowTime, plant_limit[i]));
    runAction(sequence(delay(kWinGrowTime), callFunc([this] { timer_on_win(); })));
}

void TuchkyLevel::timer_on_win() {
    using namespace eng::act;
    for (int i = 0; i < kPlants; ++i) plants[i]->runAction(swayForever(i < kTrees ? kTreeSway : kGrassSway));
    for (eng::Sprite* c : clouds) c->runAction(swayForever(kTreeSway));
    result_label = stopwatch::showTimeForCounting(*this, [this] { timer_on_win_callb(); });
}

void TuchkyLevel::timer_on_win_callb() {
    count_sound_id = PlaySound("score_count", true);
    eng::audio().pauseBackgroundMusic();
    schedule(kCountTimer, kCountInterval, [this](float dt) { timer_on_win_onTimePassed(dt); });
}

void TuchkyLevel::timer_on_win_onTimePassed(float) {
    const bool hourFull = stopwatch::countStep(elapsed, score);
    showTime();
    showResult();
    if (!hourFull) return;
    StopSound(count_sound_id);
    count_sound_id = 0;
    unschedule(kCountTimer);
    stopwatch::panelAfterCount(*this);
}

void TuchkyLevel::showResult() {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d", score);
    result_label->setString(buf);
}

// ---- the panel ----

void TuchkyLevel::lev_success() {
    if (is_finished) return;
    createPanel();
    addRainingCloudToPanel();
    addGrowingTreeToPanel();
    finishPanel();
}

void TuchkyLevel::addRainingCloudToPanel() {
    using namespace eng::act;
    panel_cloud = panel->frame_pic->add(eng::Sprite::create());
    panel_cloud->setPosition(kPanelCloudAt);
    panel_cloud->setScale(kPanelCloudScale);
    panel_cloud->add(makeRain(kPanelRainLife));
    panel_cloud->add(eng::Sprite::create(kCloudSpecs[0].picture));
    panel_cloud->runAction(
        repeatForever(sequence(moveBy(kPanelCloudMove, kPanelCloudTravel), delay(kPanelCloudRest),
                               moveBy(kPanelCloudMove, -kPanelCloudTravel), delay(kPanelCloudRest))));
}

void TuchkyLevel::addGrowingTreeToPanel() {
    using namespace eng::act;
    panel_tree = panel->frame_pic->add(eng::Sprite::create(kPlantKinds[0].pictures[0]));
    panel_tree->setAnchorPoint(kPanelTreeAnchor);
    panel_tree->setPosition(kPanelTreeAt);
    panel_tree->setScale(kPanelTreeSmall);
    panel_tree->runAction(repeatForever(
        sequence(delay(kPanelTreeWait), scaleTo(kPanelTreeGrow, kPanelTreeGrown, kPanelTreeGrown),
                 scaleTo(kPanelTreeShrink, kPanelTreeSmall, kPanelTreeSmall))));
}

// ---- leaving ----

void TuchkyLevel::onExit() {
    stopLoopingSounds();
    LevelLayer::onExit();
}

// The pause menu's and the panel's ways out only pause the effects; a looping rain or count would
// otherwise be left behind, paused, by a level that is gone.
void TuchkyLevel::stopLoopingSounds() {
    StopSound(rain_sound_id);
    rain_sound_id = 0;
    StopSound(count_sound_id);
    count_sound_id = 0;
}
