#include "frame/LevelLayer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "app/globals.h"
#include "app/sound.h"
#include "engine/actions.h"
#include "engine/physics.h"
#include "frame/Levele_class.h"
#include "frame/Menu1.h"
#include "frame/hint_layer.h"

namespace {

const char* const kFont = "fonts/bambina.ttf";
constexpr float kDesignHeight = 768;
constexpr int kMaxScore = 9999;
constexpr float kPopupFullScale = 1.3f;
constexpr int kPanelZ = 1000;
constexpr int kCounterBumpTag = 0x6b756d70;  // the score bump on the counter and its icon
const eng::Vec2 kPauseButtonPos{1225, 712};
const eng::Vec2 kClockPos{640, 384};
constexpr float kClockRadius = 80;
constexpr float kHandStep = 0.5f;         // degrees per clock step: 720 steps make a full turn
constexpr double kDegToRad = 3.14 / 180;  // the painted sector follows this rounded factor
const char* const kClockTimer = "StrelkaShed";

std::string formatInt(const char* fmt, int v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, fmt, v);
    return buf;
}

eng::Color4B opaque(eng::Color3B c) {
    return {c.r, c.g, c.b, 255};
}

}  // namespace

LevelLayer::LevelLayer(int levelIndex) : levelIndex_(levelIndex) {}

eng::Scene* LevelLayer::buildScene(LevelLayer* layer) {
    const LevelInfo& row = layer->info();
    const bool hasPhysics = row.physicsResumeSpeed != 0;
    eng::Scene* scene = hasPhysics ? eng::Scene::createWithPhysics() : eng::Scene::create();
    if (eng::PhysicsWorld* world = scene->physicsWorld()) {
        world->setSpeed(row.physicsResumeSpeed);
        layer->world_ = world;
    }
    layer->initFrame();
    scene->addChild(layer);
    HintLayer::addTo(scene, levelHint(layer->levelIndex()), layer, layer);
    return scene;
}

// The order matters: the level resets its state before it builds its objects, and the score icon
// is placed from the counter's bounds, so the counter must exist first. Both add_chasy and
// show_chasy depend on the row's clock mode, so clock stays null when the mode is None.
void LevelLayer::initFrame() {
    score = 0;
    is_ending = false;
    is_finished = false;
    ReInitVars();
    InitAll();
    addCounter();
    addScoreIcon();
    addPauseButton();
    if (info().clock != ClockMode::None) add_chasy();
    addPauseMenu();
    addListeners();
}

void LevelLayer::addCounter() {
    score_label = eng::Label::createWithTTF(info().counterText, kFont, info().counterSize);
    score_label->setTextColor(opaque(eng::Color3B::red()));
    const float h = score_label->contentSize().height;
    // A counter 60 high gets y = 768 - 30 - 10 = 728. This place is kept as the rest pose that
    // each bump starts from.
    score_label->setPosition(info().counterX, kDesignHeight - h / 2 - 10);
    counterRest_ = score_label->position();
    addChild(score_label);
}

void LevelLayer::addScoreIcon() {
    if (!info().hasIcon) return;
    score_icon = eng::Sprite::create(all_lev_score_spr[levelIndex_]);
    const float left = score_label->boundingBox().minX();
    const float w = score_icon->contentSize().width;
    // The icon's centre goes half its width left of the counter's left edge, then the row's offset
    // is added. With the edge at 1000, a width of 80 and an offset of -5, x is 1000 - 40 - 5 =
    // 955.
    score_icon->setPosition(left - w / 2 + info().iconOffset.x, score_label->y() + info().iconOffset.y);
    addChild(score_icon);
}

void LevelLayer::addPauseButton() {
    pause_but = eng::Sprite::create("pause_but.png");
    pause_but->setPosition(kPauseButtonPos);
    addChild(pause_but, info().pauseButtonZ);
}

void LevelLayer::addPauseMenu() {
    menu = Menu1::create();
    menu->setVisible(false);
    addChild(menu, info().menuZ);
}

void LevelLayer::addListeners() {
    eng::TouchListener touch;
    touch.swallow = true;
    touch.onBegan = [this](const eng::Touch& t) { return onTouchBegan(t); };
    touch.onMoved = [this](const eng::Touch& t) { onTouchMoved(t); };
    touch.onEnded = [this](const eng::Touch& t) { onTouchEnded(t); };
    touch.onCancelled = [this](const eng::Touch& t) { onTouchCancelled(t); };
    addTouchListener(std::move(touch));

    eng::KeyListener keys;
    keys.onReleased = [this](eng::Key k) { onKeyReleased(k); };
    addKeyListener(std::move(keys));

    addCustomListener(kPauseEvent, [this] { my_pause(); });
    addCustomListener(kResumeEvent, [this] { my_resume(); });
}

// The base class enters first, then loops held from before are dropped so that a later resume does
// not bring them back into this game. Only rows with ClockMode::AtEntry pop the clock up here; for
// other clock modes show_chasy has to be called elsewhere.
void LevelLayer::onEnter() {
    eng::Layer::onEnter();
    ForgetHeldLoops();
    changeMusic(info().music);
    if (info().clock == ClockMode::AtEntry) show_chasy();
    onSceneEntered();
}

void LevelLayer::onExit() {
    ForgetHeldLoops();
    eng::Layer::onExit();
}

// ---- score popup ----

void LevelLayer::ochko(float x, float y, int n) {
    const PopupStyle& style = info().popup;
    if (style.soundFirst) PlaySound(style.soundFirst, false);

    eng::Label* popup = eng::Label::createWithTTF(formatInt("+%d", n), kFont, 56);
    popup->setTextColor(opaque(n < 2 ? style.colorOne : style.colorMany));
    const float rise = n > 1 ? style.riseMany : style.riseOne;
    // Points won near the top edge (fruit high in a tree) start lower, so that the popup's whole
    // rise, at its full size, stays on the screen.
    const float highestStart = kDesignHeight - rise - popup->contentSize().height * kPopupFullScale / 2;
    y = std::min(y, highestStart);
    popup->setPosition(x, y);
    popup->setScale(0.2f);
    addChild(popup);
    popup->runAction(eng::act::scaleTo(0.45f, kPopupFullScale));
    popup->runAction(eng::act::sequence(eng::act::moveTo(0.5f, {x, y + rise}), eng::act::removeSelf()));

    score = std::min(score + n, kMaxScore);
    score_label->setString(formatInt("%04d", score));
    bumpCounter();
    if (style.soundLast) PlaySound(style.soundLast, false);
}

// Points in quick succession restart the bump from the rest pose rather than stacking bumps, which
// would push the counter down into the play area and swell the icon.
void LevelLayer::bumpCounter() {
    // Stopping an action halfway leaves the label displaced, so the position is restored before
    // the new relative moves start. The two moves cancel out, -20 then +20, and end at the rest
    // pose again.
    score_label->stopActionByTag(kCounterBumpTag);
    score_label->setPosition(counterRest_);
    eng::Action* dip = score_label->runAction(
        eng::act::sequence(eng::act::moveBy(0.2f, {0, -20}), eng::act::moveBy(0.2f, {0, 20})));
    dip->setTag(kCounterBumpTag);
    if (!score_icon) return;
    score_icon->stopActionByTag(kCounterBumpTag);
    score_icon->setScale(1);
    eng::Action* swell =
        score_icon->runAction(eng::act::sequence(eng::act::scaleTo(0.2f, 2), eng::act::scaleTo(0.2f, 1)));
    swell->setTag(kCounterBumpTag);
}

// ---- clock ----

void LevelLayer::add_chasy() {
    clock = eng::Sprite::create("MainMenu/chasy.png");
    clock->setPosition(kClockPos);
    clock->setScale(0);
    // The hand and the painted lines are children of the clock, so their coordinates are measured
    // in the face's unscaled size and they follow its scaling and moves. The draw node is added
    // before the hand so that the hand stays on top of the painted sector.
    const eng::Size face = clock->contentSize();
    clock_hand = eng::Sprite::create("MainMenu/strelka.png");
    clock_hand->setPosition(face.width / 2, face.height / 2);
    clock_hand->setAnchorPoint({0.5f, 0.1f});
    clock_draw = eng::DrawNode::create(2);
    clock->addChild(clock_draw);
    clock->addChild(clock_hand);
    addChild(clock);
}

// The face takes 0.3 + 0.1 s to pop up, and the hand makes one turn in the same 0.4 s. Starting at
// -360 brings it to rest at 0, the angle from which StrelkaShed begins counting.
void LevelLayer::show_chasy() {
    clock->runAction(eng::act::sequence(eng::act::scaleTo(0.3f, 1.6f), eng::act::scaleTo(0.1f, 1),
                                        eng::act::callFunc([this] { show_chasy2(); })));
    clock_hand->setRotation(-360);
    clock_hand->runAction(eng::act::rotateBy(0.4f, 360));
}

void LevelLayer::show_chasy2() {
    clock_shown = true;
}

void LevelLayer::hide_chasy() {
    // Cleared at once because is_running stays false until the move ends; a second tap within that
    // half second would otherwise start another move and another timer.
    clock_shown = false;
    const eng::Size face = clock->contentSize();
    // The centre of the clock at its final scale of 0.6, with a margin of 10 to the left and top
    // edges. A face of 200 x 200 ends at x = 60 + 10 = 70 and y = 768 - 60 - 10 = 698.
    const eng::Vec2 corner{face.width * 0.5f * 0.6f + 10, kDesignHeight - face.height * 0.5f * 0.6f - 10};
    clock->runAction(eng::act::scaleTo(0.5f, 0.6f));
    clock->runAction(eng::act::sequence(eng::act::moveTo(0.5f, corner),
                                        eng::act::callFunc([this] { start_time_level(); })));
}

void LevelLayer::startClockOnFirstTap() {
    if (!is_running && clock_shown) hide_chasy();
}

void LevelLayer::start_time_level() {
    is_running = true;
    schedule(kClockTimer, info().clockInterval, [this](float dt) { StrelkaShed(dt); });
    onStartTimeLevel();
}

// Each tick paints one radius at the current angle, then advances the hand. Angles 0 to 359.5 give
// 720 lines, and the tick after that finds 360 and ends the game. With an interval of 0.1 s, the
// end comes on tick 721, about 72 s after the start.
void LevelLayer::StrelkaShed(float) {
    const float r = clock_hand->rotation();
    if (r < 360) {
        const eng::Size face = clock->contentSize();
        const eng::Vec2 c{face.width / 2, face.height / 2};
        const double a = r * kDegToRad;
        // Sine goes to x and cosine to y because the hand's angle is measured clockwise from
        // straight up: 0 points to the top, 90 to the right.
        const eng::Vec2 tip{static_cast<float>(c.x + kClockRadius * std::sin(a)),
                            static_cast<float>(c.y + kClockRadius * std::cos(a))};
        clock_draw->drawLine(c, tip, {1, 0, 0, 1});
        clock_hand->setRotation(r + kHandStep);
        onClockStep();
        return;
    }
    // The timer stops first so that no further tick can end the game twice. is_ending is set
    // before lev_success, so an override that delays its panel already has pausing blocked.
    unschedule(kClockTimer);
    onClockEnd();
    is_ending = true;
    lev_success();
}

// ---- pause and resume ----

bool LevelLayer::menuVisible() const {
    return menu && menu->isVisible();
}

void LevelLayer::setWorldSpeed(float s) {
    if (world_) world_->setSpeed(s);
}

void LevelLayer::pauseLayerAndExtras() {
    pause();  // this layer's timers and actions; its listeners keep working for the menu
    pauseExtras();
    if (info().physicsResumeSpeed != 0) setWorldSpeed(0);
}

// This also undoes a background pause, since the player leaves that one through the same menu. The
// world gets the row's speed back, not a fixed 1.
void LevelLayer::resumeLayerAndExtras() {
    ResumeHeldLoops();
    resume();
    resumeExtras();
    if (info().physicsResumeSpeed != 0) setWorldSpeed(info().physicsResumeSpeed);
}

void LevelLayer::my_ps() {
    pauseLayerAndExtras();
    menu->show_menu();
}

// The back key bypasses the menu's own buttons, so hiding the menu and restarting the music are
// done here. On the continue button the menu does both itself, and the layer only calls
// resumeLayerAndExtras.
void LevelLayer::my_res() {
    menu->setVisible(false);
    resumeLayerAndExtras();
    resumeMusicIfOn();
}

// Going to the background pauses exactly as the pause button does: whatever flies, chews or
// falls behind the menu waits for continue, so nothing scores or sounds while the menu is up.
void LevelLayer::my_pause() {
    if (playIsOver()) return;
    my_ps();
}

void LevelLayer::my_resume() {
    // A game in play stays behind its menu, silent, until the player continues. One that is over
    // plays on: its own loops, and the music unless the game itself had paused it.
    if (!playIsOver()) return;
    ResumeMusicAfterBackground();
    ResumeHeldLoops();
}

void LevelLayer::onKeyReleased(eng::Key k) {
    if (k != eng::Key::Back && k != eng::Key::Menu) return;
    if (playIsOver()) return;
    if (menuVisible())
        my_res();
    else
        my_ps();
}

// ---- touch routing ----

myTouchEvent LevelLayer::makeEvent(uint32_t phase, const eng::Touch& t) const {
    return myTouchEvent{phase, t.location.x, t.location.y};
}

// is_finished is tested before is_ending because after a clock game both are true, and the reverse
// order would keep touches from the panel. Every branch returns true, which claims the touch so
// that its end is delivered here too.
bool LevelLayer::onTouchBegan(const eng::Touch& t) {
    const myTouchEvent ev = makeEvent(kTouchBegan, t);
    if (is_finished) {
        if (panel) panel->check_dalee_but(ev, t);
        return true;
    }
    if (is_ending) return true;
    if (menuVisible()) {
        menu->check_buts(ev, t);
        return true;
    }
    if (pause_but->boundingBox().containsPoint(t.location)) {
        my_ps();
        return true;
    }
    levelTouchBegan(ev, t);
    return true;
}

void LevelLayer::onTouchMoved(const eng::Touch& t) {
    // A drag on the menu or the panel must not steer the game behind it.
    if (is_finished || menuVisible()) return;
    levelTouchMoved(makeEvent(kTouchMoved, t), t);
}

void LevelLayer::onTouchEnded(const eng::Touch& t) {
    const myTouchEvent ev = makeEvent(kTouchEnded, t);
    if (is_finished) {
        // The panel may have asked for a scene switch; nothing of this layer is touched after it.
        if (panel) panel->check_dalee_but(ev, t);
        return;
    }
    if (menuVisible()) {
        // The press that opened the menu through the pause button also ends here. Its end goes to
        // the menu, not to the level, and gives no continue unless a press on that button came
        // before it.
        if (menu->check_buts(ev, t) == Menu1::kContinue) resumeLayerAndExtras();
        return;
    }
    levelTouchEnded(ev, t);
}

// ---- end of the game ----

void LevelLayer::lev_success() {
    if (is_finished) return;  // one panel per game, whatever calls this twice
    showPanel();
}

void LevelLayer::showPanel() {
    createPanel();
    finishPanel();
}

void LevelLayer::createPanel() {
    panel = Levele_class::create();
    addChild(panel, kPanelZ);
    panel->add_pic(info().endPicture);
}

void LevelLayer::finishPanel() {
    const int best = bestScore(levelIndex_);
    if (best < score) storeBestScore(levelIndex_, score);
    panel->ramka_success(score, best);
    is_finished = true;
}
