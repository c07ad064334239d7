#include "menus/RestScene.h"

#include "app/globals.h"
#include "app/level_registry.h"
#include "app/play_budget.h"
#include "app/sound.h"
#include "engine/actions.h"
#include "engine/director.h"
#include "engine/input.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "menus/menu_nodes.h"
#include "menus/parent_gate.h"

using menus::addSprite;
using menus::inside;

namespace {

// ---- layout (design units) ----
constexpr eng::Vec2 kMoonPos{230, 600};
constexpr eng::Vec2 kCatPos{640, 230};
constexpr eng::Vec2 kGrownUpButtonPos{1210, 62};  // out of the way, in the corner

// Stars and how they twinkle: each fades down and up again over its own period (seconds), so
// they never pulse together.
struct Star {
    eng::Vec2 pos;
    float scale;
    float period;
};
const Star kStars[] = {
    {{480, 690}, 1.0f, 3.1f},  {{620, 610}, 0.6f, 2.3f},  {{760, 700}, 0.8f, 3.7f}, {{900, 560}, 0.5f, 2.9f},
    {{960, 690}, 1.0f, 4.1f},  {{420, 540}, 0.5f, 3.3f},  {{80, 700}, 0.7f, 2.7f},  {{110, 460}, 0.5f, 3.9f},
    {{1150, 520}, 0.8f, 3.5f}, {{1040, 420}, 0.5f, 2.5f}, {{330, 430}, 0.6f, 4.3f}, {{700, 480}, 0.7f, 3.0f},
    {{1230, 380}, 0.5f, 3.6f}, {{560, 420}, 0.4f, 2.8f},
};
constexpr uint8_t kStarDimmest = 150;

// The cat breathes in and out once every four seconds: a slow swell of its height.
constexpr float kBreathSeconds = 2;
constexpr float kBreathSwell = 1.035f;

constexpr float kTickSeconds = 1.0f / 24;  // the hold-to-quit steps like the main menu's
constexpr float kPressedScale = 0.7f;
constexpr const char* kLullaby = "Lullaby";
constexpr const char* kMenuMusic = "MysticalJourney";

eng::ActionPtr twinkle(float period) {
    namespace act = eng::act;
    return act::repeatForever(act::sequence(act::easeSineInOut(act::fadeTo(period / 2, kStarDimmest)),
                                            act::easeSineInOut(act::fadeTo(period / 2, 255))));
}

eng::ActionPtr breathe() {
    namespace act = eng::act;
    return act::repeatForever(act::sequence(act::easeSineInOut(act::scaleTo(kBreathSeconds, 1, kBreathSwell)),
                                            act::easeSineInOut(act::scaleTo(kBreathSeconds, 1, 1))));
}

}  // namespace

eng::Scene* RestScene::createScene() {
    eng::Scene* scene = eng::Scene::create();
    scene->addChild(create());
    return scene;
}

RestScene* RestScene::create() {
    RestScene* layer = new RestScene();
    layer->init();
    return layer;
}

void RestScene::init() {
    addNightSky();
    addSleepingCat();
    grown_up_but = addSprite(this, "Rest/grown_up_but.png", kGrownUpButtonPos);
    close_.addTo(this, [this] { askAGrownUpToQuit(); });
    addListeners();
    schedule("tick", kTickSeconds, [this](float) { close_.tick(); });
}

void RestScene::addNightSky() {
    addSprite(this, "Rest/night.png", {640, 384});
    addSprite(this, "Rest/moon.png", kMoonPos);
    for (const Star& s : kStars) {
        eng::Sprite* star = addSprite(this, "Rest/star.png", s.pos);
        star->setScale(s.scale);
        star->runAction(twinkle(s.period));
    }
}

void RestScene::addSleepingCat() {
    eng::Sprite* cat = addSprite(this, "Rest/cat_asleep.png", kCatPos);
    cat->setAnchorPoint({0.5f, 0});  // it breathes upwards from the ground it lies on
    cat->setPosition(kCatPos.x, kCatPos.y - cat->contentSize().height / 2);
    cat->runAction(breathe());
}

void RestScene::addListeners() {
    eng::TouchListener touch;
    touch.swallow = true;
    touch.onBegan = [this](const eng::Touch& t) { return onTouchBegan(t); };
    touch.onMoved = [](const eng::Touch&) {};
    touch.onEnded = [this](const eng::Touch& t) { onTouchEnded(t); };
    touch.onCancelled = [this](const eng::Touch& t) { onTouchEnded(t); };
    addTouchListener(std::move(touch));

    eng::KeyListener keys;
    keys.onPressed = [this](eng::Key k) {
        if (k == eng::Key::Back) onBackKey(true);
    };
    keys.onReleased = [this](eng::Key k) {
        if (k == eng::Key::Back) onBackKey(false);
    };
    addKeyListener(std::move(keys));

    addCustomListener(kResumeEvent, [] { resumeMusicIfOn(); });
}

void RestScene::onEnter() {
    changeMusic(kLullaby);
    eng::Layer::onEnter();
}

// Every touch is taken, so nothing underneath hears it; only the two buttons answer.
bool RestScene::onTouchBegan(const eng::Touch& t) {
    if (inside(close_.button(), t.location)) {
        close_.startHold(true);
    } else if (inside(grown_up_but, t.location)) {
        grown_up_pressed = true;
        grown_up_but->setScale(kPressedScale);
    }
    return true;
}

void RestScene::onTouchEnded(const eng::Touch& t) {
    const bool ask = grown_up_pressed && inside(grown_up_but, t.location);
    grown_up_pressed = false;
    grown_up_but->setScale(1);
    close_.cancel();
    if (ask) askAGrownUp();
}

void RestScene::onBackKey(bool down) {
    if (!down) {
        close_.cancel();
    } else if (gate_) {
        gate_->close();  // the back key closes the gate and starts no hold
    } else {
        close_.startHold(false);
    }
}

void RestScene::askAGrownUp() {
    gate_ = ParentGate::open(
        this, GatePurpose::MorePlayTime,
        [this] {
            playBudget().grantExtraTime();
            wakeUp();
        },
        [this] { gate_ = nullptr; });
}

// Under the child lock the held close button asks the grown-up before quitting, as on the menu.
void RestScene::askAGrownUpToQuit() {
    gate_ = HoldToQuit::askBeforeQuitting(this, [this] { gate_ = nullptr; });
}

// Back to where the child was: the level list under this scene, or a new main menu when the day
// started here.
void RestScene::wakeUp() {
    eng::Director& d = eng::director();
    if (d.sceneStack().size() > 1) {
        changeMusic(kMenuMusic);
        d.popScene();
    } else {
        d.replaceScene(createFirstScene());
    }
}
