#include "levels/edyat_level.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/overlap.h"
#include "app/sound.h"
#include "engine/actions.h"
#include "engine/random.h"
#include "frame/Levele_class.h"

namespace {

using Level = edyat_level;

constexpr float kTick = 1.0f / 24;
const char* const kSwayTimer = "spec7";
const char* const kBeltTimer = "spec8";

// ---- layout ----
const eng::Vec2 kBackgroundPos{640, 384};
// Standing places 0, 1, 2; each animal draws one.
const eng::Vec2 kPlaces[Level::kAnimals] = {{640, 234}, {320, 234}, {960, 234}};
constexpr float kStartScale = 0.7f;

struct Part {
    const char* picture;  // null: no such part
    eng::Vec2 position;   // in the container's (or, for eyes, the head's) own space
    eng::Vec2 anchor;
};
struct AnimalSpec {
    Part swaying[2];  // tail, or the two ears
    Part body;
    Part head1;
    const char* head2;  // same place and anchor as head 1
    Part eyesOpen;
    const char* eyesShut;  // 3 lower than the open eyes
    const char* mealSound;
};
const char* const kShadow = "EdyatLevel/sobaka_ten.png";  // one shadow picture for all three
const eng::Vec2 kShadowPos{0, -10};
constexpr uint8_t kShadowOpacity = 178;
constexpr float kEyesShutDrop = 3;
const eng::Vec2 kCentre{0.5f, 0.5f};
const AnimalSpec kAnimalSpecs[Level::kAnimals] = {
    {{{"EdyatLevel/sobaka_hvost.png", {30, 50}, {0.333333f, 0.151163f}}, {}},
     {"EdyatLevel/sobaka_telo.png", {0, 0}, {0.5f, 0.117f}},
     {"EdyatLevel/sobaka_golova1.png", {0, 222}, {0.569106f, 0.402062f}},
     "EdyatLevel/sobaka_golova2.png",
     {"EdyatLevel/sobaka_glaza1.png", {137, 158}, kCentre},
     "EdyatLevel/sobaka_glaza2.png",
     "DogBark3"},
    {{{"EdyatLevel/kot_hvost.png", {0, 0}, {0.189655f, 0.117318f}}, {}},
     {"EdyatLevel/kot_telo.png", {0, 0}, {0.5f, 0.11f}},
     {"EdyatLevel/kot_golova1.png", {0, 202}, {0.564516f, 0.275f}},
     "EdyatLevel/kot_golova2.png",
     {"EdyatLevel/kot_glaza1.png", {124, 105}, kCentre},
     "EdyatLevel/kot_glaza2.png",
     "meow"},
    {{{"EdyatLevel/zayac_uho1.png", {0, 292}, {0.913386f, 0.18018f}},
      {"EdyatLevel/zayac_uho2.png", {70, 292}, {0.228814f, 0.104348f}}},
     {"EdyatLevel/zayac_telo.png", {0, 0}, {0.5f, 0.11f}},
     {"EdyatLevel/zayac_golova1.png", {30, 180}, {0.512195f, 0.248826f}},
     "EdyatLevel/zayac_golova2.png",
     {"EdyatLevel/zayac_glaza1.png", {107, 95}, kCentre},
     "EdyatLevel/zayac_glaza2.png",
     "zayac"},
};

// ---- food ----
// Kind k (drawn per piece) is eaten by animal k and carries its tag, k + 1.
const char* const kFoodPictures[Level::kAnimals] = {"EdyatLevel/kost.png", "EdyatLevel/riba.png",
                                                    "EdyatLevel/carrot.png"};
const eng::Vec2 kPark{1665, 70};  // off the right edge; x >= 1665 marks a parked piece
constexpr float kBeltY = 70;
constexpr int kStartingPieces = 6;  // on the belt from the start, 255 apart
constexpr float kFirstPieceX = 135;
constexpr float kPieceGap = 255;  // also what a new piece's wait in ticks is worked out from
constexpr float kBeltEntryX = 1410;

// ---- rules ----
constexpr int kStartBeltSpeed = 18;
constexpr int kStartSpawnCount = 14;
constexpr int kMealPoints = 15;
const eng::Vec2 kPopupOffset{40, 180};  // from the container, unscaled
constexpr float kToMouthTime = 1;
constexpr float kMouthDrop = 30;  // the piece goes this far below head 1's point, scaled
constexpr int kChews = 12;
constexpr float kChewStep = 0.1f;
constexpr float kGulpTime = 0.3f;
constexpr float kGulpScale = 1.2f;
constexpr float kGrowth = 0.05f;  // per meal, until the animal's top would reach the counter
constexpr float kCounterGap = 6;  // kept free between the animal's highest point and the counter
const eng::Vec2 kThrowTarget{-200, 1000};
constexpr float kThrowTime = 1;

// ---- blinking: each timer shuts one animal's eyes and a one-shot timer opens them ----
struct Blink {
    const char* shutTimer;
    const char* openTimer;
    float every;
    int animal;
    float shutFor;
    void (Level::*shut)(float);
    void (Level::*open)(float);
};
const Blink kBlinks[] = {
    {"spec1", "spec2", 2.0f, Level::kCat, 0.4f, &Level::spec1_onTimePassed, &Level::spec2_onTimePassed},
    {"spec3", "spec4", 1.8f, Level::kHare, 0.3f, &Level::spec3_onTimePassed, &Level::spec4_onTimePassed},
    // also the belt's speed-up
    {"spec5", "spec6", 2.5f, Level::kDog, 0.3f, &Level::spec5_onTimePassed, &Level::spec6_onTimePassed},
};
enum BlinkRow { kCatBlink, kHareBlink, kDogBlink };

// ---- sway: rotation = base + amplitude * sin (or cos) (frequency * phase), degrees ----
enum SwayPart { kSway0, kSway1, kHead };
struct Sway {
    int animal;
    SwayPart part;
    float base, amplitude, frequency;
    bool cosine;
};
const Sway kSways[] = {
    {Level::kDog, kSway0, 30, -15, 8, false}, {Level::kDog, kHead, 0, 10, 2, false},
    {Level::kCat, kHead, 3, 3, 1, false},     {Level::kCat, kSway0, -40, 70, 1, false},
    {Level::kHare, kHead, 0, 8, 1, false},    {Level::kHare, kSway0, 0, 40, 2, false},
    {Level::kHare, kSway1, 0, 30, 2, true},
};
constexpr float kSwayPeriod = 6.28f;
constexpr float kSwayStep = 0.025f;

// ---- the portrait on the level-complete panel, in the frame picture's space ----
constexpr float kPortraitScale = 0.4f;
const eng::Vec2 kPortraitPos[Level::kAnimals] = {{225, 310}, {295, 320}, {155, 320}};
const int kPortraitOrder[Level::kAnimals] = {Level::kCat, Level::kHare, Level::kDog};
constexpr float kCatPortraitTilt = 10;
const eng::Vec2 kHareHeadPos{30, 235};
constexpr float kHareHeadTilt = -10;
const eng::Vec2 kHareEarPos[2] = {{-40, 62}, {30, 62}};
const eng::Vec2 kHareEyesPos{4, -8};
const float kHareEarSwing[2] = {-20, 20};
constexpr float kNodDown = 0.3f, kNodUp = 0.15f, kNodDepth = 10;

eng::Sprite* addPart(eng::Node* parent, const Part& p) {
    eng::Sprite* s = parent->add(eng::Sprite::create(p.picture));
    s->setPosition(p.position);
    s->setAnchorPoint(p.anchor);
    return s;
}

int wholeUnits(float v) {
    return static_cast<int>(v);  // toward zero
}

}  // namespace

eng::Scene* edyat_level::createScene() {
    return createLevelScene<edyat_level>();
}

void edyat_level::ReInitVars() {
    drag_idx = -1;
    wobble = 0;
    belt_speed = kStartBeltSpeed;
    spawn_cnt = kStartSpawnCount;
    animal_scale = kStartScale;
}

// ---- layout ----

void edyat_level::InitAll() {
    for (int k = 0; k < kAnimals; ++k) {
        eat_idx[k] = -1;
        eat_busy[k] = 0;
    }
    drawPlaces();
    background = add(eng::Sprite::create("EdyatLevel/back1.png"));
    background->setPosition(kBackgroundPos);
    for (int k = 0; k < kAnimals; ++k) addAnimal(k);
    addFood();
    scheduleTimers();
}

void edyat_level::drawPlaces() {
    // The dog draws first; the others draw again until they get a place still free.
    for (int k = 0; k < kAnimals; ++k) {
        bool taken = true;
        while (taken) {
            slot_idx[k] = eng::rng().intIn(0, kAnimals - 1);
            taken = false;
            for (int j = 0; j < k; ++j) taken = taken || slot_idx[j] == slot_idx[k];
        }
    }
}

void edyat_level::addAnimal(int k) {
    const AnimalSpec& spec = kAnimalSpecs[k];
    AnimalNodes& a = animals[k];
    a.container = add(eng::Sprite::create());
    a.container->setTag(k + 1);
    a.container->setPosition(kPlaces[slot_idx[k]]);
    a.container->setScale(animal_scale);
    a.shadow = a.container->add(eng::Sprite::create(kShadow));
    a.shadow->setPosition(kShadowPos);
    a.shadow->setOpacity(kShadowOpacity);
    for (int s = 0; s < 2; ++s)
        if (spec.swaying[s].picture) a.swaying[s] = addPart(a.container, spec.swaying[s]);
    a.body = addPart(a.container, spec.body);
    addHead(k, 0);
    addHead(k, 1);
    a.head2->setVisible(false);
}

void edyat_level::addHead(int k, int which) {
    const AnimalSpec& spec = kAnimalSpecs[k];
    AnimalNodes& a = animals[k];
    Part head = spec.head1;
    if (which == 1) head.picture = spec.head2;
    eng::Sprite* h = addPart(a.container, head);
    (which == 0 ? a.head1 : a.head2) = h;
    a.eyes_open[which] = addPart(h, spec.eyesOpen);
    Part shut = spec.eyesOpen;
    shut.picture = spec.eyesShut;
    shut.position.y -= kEyesShutDrop;
    a.eyes_shut[which] = addPart(h, shut);
    a.eyes_shut[which]->setVisible(false);
}

void edyat_level::addFood() {
    for (int i = 0; i < kFood; ++i) {
        const int kind = eng::rng().intIn(0, kAnimals - 1);
        food[i] = add(eng::Sprite::create(kFoodPictures[kind]));
        food[i]->setTag(kind + 1);
        if (i < kStartingPieces)
            food[i]->setPosition(kFirstPieceX + kPieceGap * i, kBeltY);
        else
            park(i);
    }
}

void edyat_level::scheduleTimers() {
    for (const Blink& b : kBlinks)
        schedule(b.shutTimer, b.every, [this, &b](float dt) { (this->*b.shut)(dt); });
    schedule(kSwayTimer, kTick, [this](float dt) { spec7_onTimePassed(dt); });
}

void edyat_level::onStartTimeLevel() {
    schedule(kBeltTimer, kTick, [this](float dt) { spec8_onTimePassed(dt); });
}

// ---- food states ----

bool edyat_level::isParked(int i) const {
    return food[i]->x() >= kPark.x;
}

bool edyat_level::isBeingEaten(int i) const {
    for (int k = 0; k < kAnimals; ++k)
        if (eat_idx[k] == i) return true;
    return false;
}

// Parked and in no other state: a piece still counted as in a mouth is parked 0.6 s before its
// meal ends, and must not be put back on the belt meanwhile, where the belt would not move it.
bool edyat_level::isFree(int i) const {
    return isParked(i) && i != drag_idx && !isBeingEaten(i) && !food_thrown[i];
}

void edyat_level::park(int i) {
    food[i]->setPosition(kPark);
}

// ---- touches ----

bool edyat_level::kost_onAreaTouched(const myTouchEvent& ev, int i) const {
    return !isBeingEaten(i) && !food_thrown[i] && food[i]->boundingBox().containsPoint({ev.x, ev.y});
}

eng::Rect edyat_level::animalArea(int k) const {
    return MakeMyRect(animals[k].container, animals[k].head1, animals[k].body);
}

void edyat_level::levelTouchBegan(const myTouchEvent& ev, const eng::Touch&) {
    // A piece is picked where it lies; it moves only with the finger. Nothing else reacts to a
    // touch that begins.
    for (int i = 0; i < kFood; ++i) {
        if (kost_onAreaTouched(ev, i)) {
            drag_idx = i;
            drag_from = food[i]->position();
            return;
        }
    }
}

void edyat_level::levelTouchMoved(const myTouchEvent& ev, const eng::Touch&) {
    passTouchToAnimals(ev);
}

void edyat_level::levelTouchEnded(const myTouchEvent& ev, const eng::Touch&) {
    passTouchToAnimals(ev);
}

void edyat_level::passTouchToAnimals(const myTouchEvent& ev) {
    const eng::Vec2 p{ev.x, ev.y};
    if (animalArea(kDog).containsPoint(p) && sobaka_rect_onAreaTouched(ev)) return;
    if (animalArea(kCat).containsPoint(p) && kot_rect_onAreaTouched(ev)) return;
    if (animalArea(kHare).containsPoint(p) && zayac_rect_onAreaTouched(ev)) return;
    onSceneTouchEvent(ev);
}

bool edyat_level::animal_onAreaTouched(int k, const myTouchEvent& ev) {
    if (drag_idx == -1) return false;
    if (ev.phase == kTouchMoved) {
        if (eat_busy[k]) return false;
        placeDragged(ev);
        openMouth(k);
        return true;
    }
    if (ev.phase == kTouchEnded) {
        // A chewing animal's heads belong to its chewing; the drop leaves them as they are.
        if (!eat_busy[k]) shutMouth(k);
        jump_jivotnoe(k);
        return true;
    }
    return false;
}

void edyat_level::onSceneTouchEvent(const myTouchEvent& ev) {
    if (ev.phase == kTouchMoved) {
        if (drag_idx != -1) placeDragged(ev);
        for (int k = 0; k < kAnimals; ++k)
            if (!eat_busy[k]) shutMouth(k);
        return;
    }
    if (ev.phase != kTouchEnded) return;
    startClockOnFirstTap();
    if (drag_idx != -1) releaseDrag();
}

void edyat_level::releaseDrag() {
    park(drag_idx);
    drag_idx = -1;
}

void edyat_level::placeDragged(const myTouchEvent& ev) {
    food[drag_idx]->setPosition(wholeUnits(ev.x), wholeUnits(ev.y));
}

void edyat_level::openMouth(int k) {
    AnimalNodes& a = animals[k];
    if (!a.head1->isVisible()) return;
    a.head2->setVisible(true);
    a.head1->setVisible(false);
}

void edyat_level::shutMouth(int k) {
    AnimalNodes& a = animals[k];
    if (a.head1->isVisible()) return;
    a.head2->setVisible(false);
    a.head1->setVisible(true);
}

// ---- feeding ----

void edyat_level::jump_jivotnoe(int k) {
    AnimalNodes& a = animals[k];
    const int i = drag_idx;
    if (eat_busy[k] || food[i]->tag() != a.container->tag()) {
        drop_eda();
        return;
    }
    PlaySound("eda", false);
    eat_busy[k] = 1;
    eat_idx[k] = i;
    drag_idx = -1;
    ochko(a.container->x() + kPopupOffset.x, a.container->y() + kPopupOffset.y, kMealPoints);
    a.head1->setVisible(true);
    a.head2->setVisible(false);

    using namespace eng::act;
    const float s = a.container->scale();
    const eng::Vec2 mouth{a.container->x() + a.head1->x(),
                          a.container->y() + (a.head1->y() - kMouthDrop) * s};
    food[i]->runAction(spawn(scaleTo(kToMouthTime, 0), moveTo(kToMouthTime, mouth)));
    startChewing(k);
}

void edyat_level::startChewing(int k) {
    using namespace eng::act;
    AnimalNodes& a = animals[k];
    // The two heads flip opposite to each other: the mouth opens and shuts for 1.2 s.
    a.head1->runAction(sequence(repeat(sequence(toggleVisibility(), delay(kChewStep)), kChews),
                                delay(kChewStep), callFunc([this, k] { edyat1_callback(k); })));
    a.head2->runAction(repeat(sequence(toggleVisibility(), delay(kChewStep)), kChews));
}

void edyat_level::edyat1_callback(int k) {
    using namespace eng::act;
    AnimalNodes& a = animals[k];
    a.head2->setVisible(false);
    a.head1->setVisible(true);
    const int i = eat_idx[k];
    if (i >= 0) {
        park(i);
        food[i]->setScale(1);
    }
    a.head1->runAction(sequence(scaleTo(kGulpTime, kGulpScale), callFunc([this, k] { edyat2_callback(k); })));
}

void edyat_level::edyat2_callback(int k) {
    using namespace eng::act;
    AnimalNodes& a = animals[k];
    const float grown = std::min(a.container->scale() + kGrowth, largestScale(k));
    a.container->runAction(scaleTo(kGulpTime, std::max(grown, a.container->scale())));
    a.head1->runAction(sequence(scaleTo(kGulpTime, 1), callFunc([this, k] { edyat3_callback(k); })));
}

namespace {

// The highest a corner of `part` gets above the container's origin (container units) while the
// part turns anywhere between lo and hi degrees (clockwise) about its anchor, at the given scale.
float highestPoint(const eng::Sprite* part, float lo, float hi, float scale) {
    const eng::Size size = part->contentSize();
    const eng::Vec2 anchor = part->anchorPoint();
    const double kRad = M_PI / 180;
    float top = 0;
    for (float fx : {0.0f, 1.0f}) {
        for (float fy : {0.0f, 1.0f}) {
            const double cx = (fx - anchor.x) * size.width * scale,
                         cy = (fy - anchor.y) * size.height * scale;
            // y(t) = -cx sin t + cy cos t peaks at t = atan2(-cx, cy); otherwise at an end of the range.
            std::vector<double> turns{lo * kRad, hi * kRad};
            const double peak = std::atan2(-cx, cy);
            if (peak >= lo * kRad && peak <= hi * kRad) turns.push_back(peak);
            for (double t : turns)
                top = std::max(top, static_cast<float>(-cx * std::sin(t) + cy * std::cos(t)));
        }
    }
    return part->y() + top;
}

}  // namespace

// The scale at which animal k, swaying to its utmost and with its head swollen by the gulp,
// still stays below the counter: growth stops there.
float edyat_level::largestScale(int k) const {
    const AnimalNodes& a = animals[k];
    float reach = highestPoint(a.body, 0, 0, 1);
    for (const Sway& s : kSways) {
        if (s.animal != k) continue;
        const float lo = s.base - std::fabs(s.amplitude), hi = s.base + std::fabs(s.amplitude);
        const bool head = s.part == kHead;
        reach =
            std::max(reach, highestPoint(head ? a.head1 : a.swaying[s.part], lo, hi, head ? kGulpScale : 1));
    }
    const float room = score_label->boundingBox().minY() - kCounterGap - a.container->y();
    return room / reach;
}

void edyat_level::edyat3_callback(int k) {
    eat_idx[k] = -1;
    eat_busy[k] = 0;
    PlaySound(kAnimalSpecs[k].mealSound, false);
}

void edyat_level::drop_eda() {
    using namespace eng::act;
    // The index is taken before the drag ends: the landing parks this very piece.
    const int i = drag_idx;
    drag_idx = -1;
    if (i < 0) return;
    food_thrown[i] = true;
    food[i]->runAction(sequence(easeBackIn(moveTo(kThrowTime, kThrowTarget)),
                                callFunc([this, i] { drop_eda_callback(i); })));
}

void edyat_level::drop_eda_callback(int i) {
    park(i);
    food_thrown[i] = false;
}

// ---- the belt ----

void edyat_level::spec8_onTimePassed(float) {
    moveBelt();
    letFoodIn();
}

void edyat_level::moveBelt() {
    for (int i = 0; i < kFood; ++i) {
        if (i == drag_idx || isBeingEaten(i) || food_thrown[i]) continue;
        eng::Sprite* piece = food[i];
        if (piece->x() < kPark.x) piece->setPositionX(piece->x() - belt_speed);
        if (piece->x() < -piece->boundingBox().size.width) park(i);
    }
}

void edyat_level::letFoodIn() {
    const int before = spawn_cnt;
    spawn_cnt -= 1;
    if (before >= 2) return;
    spawn_cnt = static_cast<int>(kPieceGap) / belt_speed;
    add_kost();
}

void edyat_level::add_kost() {
    // Seven pieces fit on the belt, three in mouths, one in the hand and a few in the air: most of
    // the pool is always free. The check only keeps the draw below from spinning should that change.
    bool anyFree = false;
    for (int i = 0; i < kFood && !anyFree; ++i) anyFree = isFree(i);
    if (!anyFree) return;
    int i = eng::rng().intIn(0, kFood - 1);
    while (!isFree(i)) i = eng::rng().intIn(0, kFood - 1);
    food[i]->setPosition(kBeltEntryX, kBeltY);
}

// ---- blinking and sway ----

void edyat_level::shutEyes(int k, bool shut) {
    AnimalNodes& a = animals[k];
    for (int h = 0; h < 2; ++h) {
        a.eyes_open[h]->setVisible(!shut);
        a.eyes_shut[h]->setVisible(shut);
    }
}

void edyat_level::spec1_onTimePassed(float) {
    blink(kCatBlink);
}

void edyat_level::spec2_onTimePassed(float) {
    openEyesAgain(kCatBlink);
}

void edyat_level::spec3_onTimePassed(float) {
    blink(kHareBlink);
}

void edyat_level::spec4_onTimePassed(float) {
    openEyesAgain(kHareBlink);
}

void edyat_level::spec5_onTimePassed(float) {
    blink(kDogBlink);
    if (is_running) belt_speed += 1;
}

void edyat_level::spec6_onTimePassed(float) {
    openEyesAgain(kDogBlink);
}

void edyat_level::blink(int row) {
    const Blink& b = kBlinks[row];
    shutEyes(b.animal, true);
    schedule(b.openTimer, b.shutFor, [this, row](float dt) { (this->*kBlinks[row].open)(dt); });
}

void edyat_level::openEyesAgain(int row) {
    const Blink& b = kBlinks[row];
    shutEyes(b.animal, false);
    unschedule(b.openTimer);
}

void edyat_level::spec7_onTimePassed(float) {
    if (wobble >= kSwayPeriod) wobble = 0;
    wobble += kSwayStep;
    for (const Sway& s : kSways) {
        AnimalNodes& a = animals[s.animal];
        eng::Sprite* node = s.part == kHead ? a.head1 : a.swaying[s.part];
        const float x = s.frequency * wobble;
        node->setRotation(s.base + s.amplitude * (s.cosine ? std::cos(x) : std::sin(x)));
    }
}

// ---- pause ----

// The meals in progress (the piece on its way to the mouth, the chewing heads, the growth) and
// the pieces in the air wait behind the pause menu with the rest of the game.
void edyat_level::setMealsPaused(bool paused) {
    for (AnimalNodes& a : animals)
        for (eng::Sprite* n : {a.container, a.head1, a.head2}) paused ? n->pause() : n->resume();
    for (eng::Sprite* piece : food) paused ? piece->pause() : piece->resume();
}

void edyat_level::pauseExtras() {
    setMealsPaused(true);
    putDraggedBack();
}

void edyat_level::resumeExtras() {
    setMealsPaused(false);
}

// A pause that comes mid-drag (back key, background) takes the finger away from the piece: it
// goes back where it was picked, rather than hanging in mid-air after continue. The animal it
// hovered over shuts its mouth again.
void edyat_level::putDraggedBack() {
    if (drag_idx == -1) return;
    food[drag_idx]->setPosition(drag_from);
    drag_idx = -1;
    for (int k = 0; k < kAnimals; ++k)
        if (!eat_busy[k]) shutMouth(k);
}

// ---- end of the game ----

namespace {

eng::ActionPtr nodForever() {
    using namespace eng::act;
    return repeatForever(sequence(moveBy(kNodDown, {0, -kNodDepth}), moveBy(kNodUp, {0, kNodDepth})));
}

// Turns by deg on the way down and back on the way up, in step with the nod.
eng::ActionPtr tiltForever(float deg) {
    using namespace eng::act;
    return repeatForever(sequence(rotateBy(kNodDown, deg), rotateBy(kNodUp, -deg)));
}

// Tail, body and head with open eyes, placed as in the game.
void addNoddingDogOrCat(int k, eng::Sprite* group) {
    const AnimalSpec& spec = kAnimalSpecs[k];
    addPart(group, spec.swaying[0]);
    addPart(group, spec.body);
    eng::Sprite* head = addPart(group, spec.head1);
    addPart(head, spec.eyesOpen);
    head->runAction(nodForever());
    if (k != Level::kCat) return;
    head->setRotation(kCatPortraitTilt);
    head->runAction(tiltForever(-kCatPortraitTilt));
}

// The hare's ears sit on a head group of their own here, so that they nod and tilt with the head.
void addNoddingHare(eng::Sprite* group) {
    const AnimalSpec& spec = kAnimalSpecs[Level::kHare];
    addPart(group, spec.body);
    eng::Sprite* head = group->add(eng::Sprite::create());
    head->setPosition(kHareHeadPos);
    head->setAnchorPoint(spec.head1.anchor);
    head->setRotation(kHareHeadTilt);
    for (int e = 0; e < 2; ++e) {
        Part ear = spec.swaying[e];
        ear.position = kHareEarPos[e];
        addPart(head, ear)->runAction(tiltForever(kHareEarSwing[e]));
    }
    addPart(head, {spec.head1.picture, {0, 0}, kCentre});
    addPart(head, {spec.eyesOpen.picture, kHareEyesPos, kCentre});
    head->runAction(nodForever());
    head->runAction(tiltForever(-kHareHeadTilt));
}

}  // namespace

void edyat_level::lev_success() {
    if (is_finished) return;
    createPanel();
    addPortraitToPanel();
    finishPanel();
}

void edyat_level::addPortraitToPanel() {
    eng::Sprite* frame = panel->frame_pic;
    for (int k : kPortraitOrder) {
        eng::Sprite* group = frame->add(eng::Sprite::create());
        group->setPosition(kPortraitPos[k]);
        group->setScale(kPortraitScale);
        if (k == kHare)
            addNoddingHare(group);
        else
            addNoddingDogOrCat(k, group);
    }
}
