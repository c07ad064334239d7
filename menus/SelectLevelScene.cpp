#include "menus/SelectLevelScene.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "app/globals.h"
#include "app/level_hints.h"
#include "app/sound.h"
#include "engine/actions.h"
#include "engine/director.h"
#include "engine/label.h"
#include "engine/scene.h"
#include "engine/settings.h"
#include "engine/sprite.h"
#include "frame/hint_layer.h"
#include "menus/MainMenuScene.h"
#include "menus/level_strip.h"
#include "menus/menu_nodes.h"

using menus::addSprite;
using menus::inside;

namespace {

// Codes kept in `pressed` while a button is held.
constexpr int kNone = -1;
constexpr int kBack = 100;
constexpr int kLeftArrow = 101;
constexpr int kRightArrow = 102;

constexpr float kTickSeconds = 1.0f / 36;
constexpr float kSnapTickSeconds = 1.0f / 48;
constexpr uint8_t kPressedOpacity = 170;
constexpr float kArrowStep = 50;  // units per tick while an arrow is held

// The same speeds per second as the main menu's sky, at this scene's faster tick.
const MenuSky::BandSteps kSkySteps = {8.0 / 3.0, 6, 8, 34.0 / 3.0};

// A release that moved less than this is a tap; beyond the other limits a swipe moves one, two
// or three boxes.
constexpr int kTapLimit = 20;
constexpr int kSwipeOne = 80;
constexpr int kSwipeTwo = 500;
constexpr int kSwipeThree = 800;

// Box 0 can be pulled right past its place only so far; a pull beyond 800 shows it at 740.
constexpr float kPullLimit = 800;
constexpr float kPulledX = 740;

// Tap areas in whole design units: the centre box and the thirds either side of it.
constexpr int kTapBottom = 148, kTapTop = 620;
constexpr int kCentreLeft = 416, kCentreRight = 864;
constexpr int kLeftSideLeft = 1, kLeftSideRight = 414;
constexpr int kRightSideLeft = 866, kRightSideRight = 1279;

constexpr int kLastLevel = kLevelCount - 1;

constexpr const char* kScoreFont = "fonts/bambina.ttf";
constexpr float kScoreFontSize = 65;

bool between(int v, int lo, int hi) {
    return v >= lo && v <= hi;
}

}  // namespace

eng::Scene* SelectLevelScene::createScene(int centred) {
    eng::Scene* scene = eng::Scene::create();
    // The two menus come back after every game: their pictures stay loaded.
    scene->setKeepsPictures(true);
    SelectLevelScene* layer = create(centred);
    scene->addChild(layer);
    HintLayer::addTo(scene, levelListHint(), layer);
    return scene;
}

SelectLevelScene* SelectLevelScene::create(int centred) {
    SelectLevelScene* layer = new SelectLevelScene();
    layer->init();
    if (isValidLevel(centred)) {
        layer->sel = centred;
        layer->placeStrip(centringX(centred));
    }
    return layer;
}

void SelectLevelScene::init() {
    addSprite(this, "MainMenu/back1.png", {640, 384});
    sky_.addTo(this);
    addButtons();
    CreateMenuBoxes();
    addListeners();
    schedule("shed1", kTickSeconds, [this](float dt) { shed1(dt); });
}

void SelectLevelScene::addButtons() {
    but_back = addSprite(this, "MainMenu/back_but.png", {50, 718});
    but_back->setScale(0.8f);
    but_left = addSprite(this, "MainMenu/left_but.png", {90, 90});
    but_right = addSprite(this, "MainMenu/right_but.png", {1190, 90});
}

// Each box carries its best score at its bottom right, with the game's score icon just left of it.
void SelectLevelScene::CreateMenuBoxes() {
    for (int i = 0; i < kLevelCount; ++i) {
        eng::Sprite* box = addSprite(this, all_lev_w[i], {centringX(0) + kBoxSpacing * i, kStripY});
        eng::Label* label = eng::Label::createWithTTF("0000", kScoreFont, kScoreFontSize);
        label->setTextColor({255, 0, 0, 255});
        label->setPosition(box->boundingBox().size.width / 2 + 30, 80);
        box->addChild(label);
        eng::Sprite* icon = eng::Sprite::create(all_lev_score_spr[i]);
        icon->setPosition(label->boundingBox().minX() - icon->contentSize().width / 2, label->y() + 5);
        box->addChild(icon);
        boxes[i] = box;
        box_labels[i] = label;
    }
    set_scales();
}

void SelectLevelScene::addListeners() {
    eng::TouchListener touch;
    touch.swallow = true;
    touch.onBegan = [this](const eng::Touch& t) { return onTouchBegan(t); };
    touch.onMoved = [this](const eng::Touch& t) { onTouchMoved(t); };
    touch.onEnded = [this](const eng::Touch& t) { onTouchEnded(t); };
    touch.onCancelled = [this](const eng::Touch& t) { onTouchEnded(t); };
    addTouchListener(std::move(touch));

    // On release, so the new main menu does not see the rest of this key press.
    eng::KeyListener keys;
    keys.onPressed = [](eng::Key) {};
    keys.onReleased = [this](eng::Key k) {
        if (k == eng::Key::Back || k == eng::Key::Menu) ext_to_main_scene();
    };
    addKeyListener(std::move(keys));

    addCustomListener(kResumeEvent, [this] { myresume(); });
}

void SelectLevelScene::onEnter() {
    eng::Layer::onEnter();
    launching = false;
    set_vals();
}

void SelectLevelScene::set_vals() {
    for (int i = 0; i < kLevelCount; ++i) {
        char text[16];
        std::snprintf(text, sizeof text, "%04d", bestScore(i));
        box_labels[i]->setString(text);
    }
}

void SelectLevelScene::set_scales() {
    for (eng::Sprite* box : boxes) box->setScale(static_cast<float>(boxScale(box->x())));
}

void SelectLevelScene::placeStrip(float box0x) {
    for (int k = 0; k < kLevelCount; ++k) boxes[k]->setPositionX(box0x + kBoxSpacing * k);
    set_scales();
}

void SelectLevelScene::got_to_place() {
    snap_x = centringX(sel);
    startSnap();
}

void SelectLevelScene::snapTo(int newSel) {
    sel = newSel;
    got_to_place();
}

void SelectLevelScene::startSnap() {
    snapping = true;
    schedule("spec2_onTimePassed", kSnapTickSeconds, [this](float dt) { spec2_onTimePassed(dt); });
}

void SelectLevelScene::spec2_onTimePassed(float) {
    const int step = snapStep(snap_x, boxes[0]->x());
    if (snapIsOver(step)) {
        snapping = false;
        unschedule("spec2_onTimePassed");
        placeStrip(snap_x);
    } else {
        placeStrip(boxes[0]->x() + step);
    }
}

void SelectLevelScene::run_lev(int level) {
    level_picked_push(level);
}

void SelectLevelScene::ext_to_main_scene() {
    eng::director().replaceScene(MainMenuScene::createScene());
}

void SelectLevelScene::myresume() {
    resumeMusicIfOn();
}

void SelectLevelScene::shed1(float) {
    if (pressed == kRightArrow)
        placeStrip(std::max(boxes[0]->x() - kArrowStep, kLastBoxCentredX));
    else if (pressed == kLeftArrow)
        placeStrip(std::min(boxes[0]->x() + kArrowStep, centringX(0)));
    sky_.scroll(kSkySteps);
}

bool SelectLevelScene::onTouchBegan(const eng::Touch& t) {
    if (launching) return true;  // taken and ignored: no button, no drag, so no tap or swipe at its end
    const eng::Vec2 p = t.location;
    if (pressed == kNone && !snapping) {
        const std::pair<eng::Sprite*, int> buttons[] = {
            {but_back, kBack}, {but_left, kLeftArrow}, {but_right, kRightArrow}};
        for (auto [button, code] : buttons) {
            if (inside(button, p)) {
                pressed = code;
                arrow_from = boxes[0]->x();
                button->setOpacity(kPressedOpacity);
                return true;
            }
        }
    }
    myTouchEvent ev{kTouchBegan, p.x, p.y};
    onSceneTouchEvent(&ev);
    return true;
}

void SelectLevelScene::onTouchMoved(const eng::Touch& t) {
    myTouchEvent ev{kTouchMoved, t.location.x, t.location.y};
    onSceneTouchEvent(&ev);
}

void SelectLevelScene::onTouchEnded(const eng::Touch& t) {
    const eng::Vec2 p = t.location;
    if (inside(but_back, p) && pressed == kBack) {
        ext_to_main_scene();
    } else if (pressed == kLeftArrow || pressed == kRightArrow) {
        releaseArrow();
    } else {
        myTouchEvent ev{kTouchEnded, p.x, p.y};
        onSceneTouchEvent(&ev);
    }
    pressed = kNone;
    for (eng::Sprite* b : {but_back, but_left, but_right}) b->setOpacity(255);
    dragging = false;
}

// A hold scrolls the strip and snaps to the box it brought near the centre. A press too short to
// scroll a whole box (a quick click may not last one tick) steps one box the arrow's way instead,
// so that a tap on an arrow always moves the list.
void SelectLevelScene::releaseArrow() {
    if (std::fabs(boxes[0]->x() - arrow_from) < kBoxSpacing) {
        const int step = pressed == kRightArrow ? 1 : -1;
        sel = std::clamp(sel + step, 0, kLastLevel);
    } else {
        const int near = boxNearCentre(300);
        if (near >= 0) sel = near;
    }
    got_to_place();
}

void SelectLevelScene::onSceneTouchEvent(myTouchEvent* ev) {
    switch (ev->phase) {
        case kTouchBegan:
            if (!snapping) beginDrag(ev->x);
            break;
        case kTouchMoved:
            if (!snapping && dragging) followDrag(ev->x);
            break;
        case kTouchEnded:
            if (dragging) endDrag(ev->x, ev->y);
            break;
        default:
            break;
    }
}

void SelectLevelScene::beginDrag(float x) {
    dragging = true;
    drag_start = static_cast<float>(static_cast<int>(x));
    drag_x0 = boxes[0]->x();
}

void SelectLevelScene::followDrag(float x) {
    const int dx = static_cast<int>(x) - static_cast<int>(drag_start);
    const float pulled = drag_x0 + dx;
    placeStrip(pulled > kPullLimit ? kPulledX : pulled);
}

void SelectLevelScene::endDrag(float x, float y) {
    const int dx = static_cast<int>(x) - static_cast<int>(drag_start);
    if (std::abs(dx) < kTapLimit && tapBox(static_cast<int>(x), static_cast<int>(y))) return;
    if (!snapping) swipe(dx);
}

// A tap on the centre box plays it; a tap on either side brings the neighbour to the centre.
bool SelectLevelScene::tapBox(int ix, int iy) {
    if (!between(iy, kTapBottom, kTapTop)) return false;
    if (between(ix, kCentreLeft, kCentreRight)) {
        launchCentreBox();
        return true;
    }
    if (sel >= 1 && between(ix, kLeftSideLeft, kLeftSideRight) && !snapping) {
        snapTo(sel - 1);
        return true;
    }
    if (sel <= kLastLevel - 1 && between(ix, kRightSideLeft, kRightSideRight) && !snapping) {
        snapTo(sel + 1);
        return true;
    }
    return false;
}

void SelectLevelScene::swipe(int dx) {
    if (dx > kSwipeThree)
        snapTo(std::max(sel - 3, 0));
    else if (dx < -kSwipeThree)
        snapTo(std::min(sel + 3, kLastLevel));
    else if (dx < -kSwipeTwo)
        snapTo(std::min(sel + 2, kLastLevel));
    else if (dx > kSwipeTwo)
        snapTo(std::max(sel - 2, 0));
    else if (dx < -kSwipeOne && sel <= kLastLevel - 1)
        snapTo(sel + 1);
    else if (dx > kSwipeOne && sel >= 1)
        snapTo(sel - 1);
    else
        snapToCentredBox();
}

// A short drag settles on whichever box is in the middle third; with none there (the strip was
// pulled past its last box, or a box stands just outside the third) the box nearest the centre.
void SelectLevelScene::snapToCentredBox() {
    const int centred = boxInCentreThird();
    snapTo(centred >= 0 ? centred : boxNearestCentre());
}

// The squash plays first, then the game is pushed; until this scene is entered again every tap
// and swipe is ignored, so a second tap during the squash cannot push a second game.
void SelectLevelScene::launchCentreBox() {
    PlaySound("ding", false);
    launching = true;
    const int level = sel;
    namespace act = eng::act;
    boxes[sel]->runAction(act::sequence(act::scaleTo(0.1f, 1, 1.1f), act::scaleTo(0.1f, 1, 1),
                                        act::callFunc([this, level] { run_lev(level); })));
}

int SelectLevelScene::boxNearCentre(float halfWidth) const {
    for (int i = 0; i < kLevelCount; ++i)
        if (std::fabs(boxes[i]->x() - kStripCentreX) < halfWidth) return i;
    return -1;
}

int SelectLevelScene::boxNearestCentre() const {
    int nearest = 0;
    for (int i = 1; i < kLevelCount; ++i)
        if (std::fabs(boxes[i]->x() - kStripCentreX) < std::fabs(boxes[nearest]->x() - kStripCentreX))
            nearest = i;
    return nearest;
}

int SelectLevelScene::boxInCentreThird() const {
    for (int i = 0; i < kLevelCount; ++i)
        if (boxes[i]->x() >= 415 && boxes[i]->x() < 865) return i;
    return -1;
}
