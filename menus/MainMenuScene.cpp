/*
 * Builds the menu's nodes once and then drives them from three sides: actions play the drop-in and
 * the cat's run, the shed1 tick turns and bobs whatever loops, and listeners handle touches and
 * the back key. Touching a button only notes it in `pressed` and dims or shrinks it; its action
 * waits until the finger lifts over the same button. The web buttons go through a gate for
 * grown-ups, and gate_ is shared with the back key and the hint so that both know when a question
 * is up.
 */
#include "menus/MainMenuScene.h"

#include <cmath>

#include "app/globals.h"
#include "app/level_hints.h"
#include "app/sound.h"
#include "engine/actions.h"
#include "engine/assets.h"
#include "engine/director.h"
#include "engine/particle_system.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "frame/hint_layer.h"
#include "menus/SelectLevelScene.h"
#include "menus/menu_decor.h"
#include "menus/menu_nodes.h"
#include "menus/parent_gate.h"
#include "menus/url_opener.h"

using menus::addSprite;
using menus::inside;

namespace {

// Codes kept in `pressed` between touch began and touch ended.
constexpr int kNone = -1;
// The touch handlers only compare these values, so they must differ from each other and from
// kNone; nothing depends on their order.
constexpr int kPlay = 1;
constexpr int kMusic = 2;
constexpr int kSound = 3;
constexpr int kStorePage = 4;
constexpr int kPrivacy = 123;

constexpr float kTickSeconds = 1.0f / 24;
constexpr float kCalmDownSeconds = 2;
constexpr float kDropInSeconds = 0.2f;
constexpr float kPressedScale = 0.7f;
constexpr uint8_t kPlayPressedOpacity = 150;

// Units per tick, top band slowest and bottom band fastest, so the clouds drift with depth.
const MenuSky::BandSteps kSkySteps = {4, 9, 12, 17};

// Radians per tick. At wag speed 1 an angle passes 6.28 on its 126th step (126 x 0.05 = 6.3), so a
// cycle takes 126 / 24 = 5.25 s; at speed 4 it takes 32 steps, about 1.3 s.
constexpr double kPhaseStep = 0.05;
constexpr double kPhaseWrap = 6.28;
constexpr int kPurrWagSpeed = 4;
constexpr int kPurrsBeforeMeow = 3;

constexpr eng::Vec2 kMusicRest{60, 706};
constexpr eng::Vec2 kSoundRest{173, 706};
constexpr eng::Vec2 kMusicAbove{60, 856};
constexpr eng::Vec2 kSoundAbove{173, 856};
constexpr eng::Vec2 kCloseAbove{1220, 856};
constexpr eng::Vec2 kMoreRest{111, 62};
constexpr eng::Vec2 kPrivRest{640, 54};
constexpr eng::Vec2 kPlayPos{900, 404};

// A placeholder: the project's home page until a real address exists.
constexpr const char* kHomePageUrl = "https://tinymeadow.example/";
constexpr const char* kPrivacyPage = "privacy.html";

// One tick of a looping angle, added in double precision and kept as a float.
float advancePhase(float phase, double step) {
    const double next = static_cast<double>(phase) + step;
    // The overshoot is dropped, not carried over. It is less than one step, and the sine and
    // cosine near a full turn are almost those at 0, so the restart hardly shows.
    return next > kPhaseWrap ? 0.0f : static_cast<float>(next);
}

void openPrivacyPage() {
    const std::string path = eng::assets().resolve(kPrivacyPage);  // warns when missing
    // An empty path means the page was not found; the button then opens nothing.
    if (!path.empty()) openUrl(fileUrl(path));
}

}  // namespace

eng::Scene* MainMenuScene::createScene() {
    eng::Scene* scene = eng::Scene::create();
    // The two menus come back after every game: their pictures stay loaded.
    scene->setKeepsPictures(true);
    MainMenuScene* layer = create();
    scene->addChild(layer);
    HintLayer::addTo(scene, mainMenuHint(), layer, nullptr, [layer] { return layer->gateOpen(); });
    return scene;
}

MainMenuScene* MainMenuScene::create() {
    MainMenuScene* layer = new MainMenuScene();
    layer->init();
    return layer;
}

// Children added later are drawn over earlier ones, so the order of these calls is the layering.
// shed1 uses the nodes without null checks, so it is scheduled after all of them exist.
void MainMenuScene::init() {
    addBackgroundAndSky();
    addCat();
    addPlayButtonAndRays();
    addButtons();
    close_.addTo(this, [this] { askAGrownUpBeforeQuitting(); });
    addListeners();
    schedule("shed1", kTickSeconds, [this](float dt) { shed1(dt); });
}

void MainMenuScene::addBackgroundAndSky() {
    addSprite(this, "MainMenu/back1.png", {640, 384});
    sky_.addTo(this);
}

void MainMenuScene::addCat() {
    cat_group = eng::Sprite::create();
    // 474 is the top of the bob, cos(0) * 50 + 424, so the first tick moves the cat on without a
    // jump.
    cat_group->setPosition(400, 474);
    addChild(cat_group);
    cat_group->setScale(0);
    cat_group->setRotation(0);

    // A group of its own lets the tail and its star trail swing together about a point on the
    // cat's left side, on top of the cat's own tilt.
    tail_group = eng::Sprite::create();
    tail_group->setAnchorPoint({0.95f, 0.5f});
    tail_group->setPosition(-150, 0);
    cat_group->addChild(tail_group);
    tail_group->addChild(makeStarTrail());
    addSprite(tail_group, "MainMenu/hvost.png", {-155, 0});

    cat_pic = addSprite(cat_group, "MainMenu/kot.png", {0, 0});
    cat_pic2 = addSprite(cat_group, "MainMenu/kot2.png", {0, 0});
    cat_pic2->setVisible(false);
}

void MainMenuScene::addPlayButtonAndRays() {
    rays_b = makeRayWheel(kPlayPos, randomRayScales());
    addChild(rays_b);
    rays_a = makeRayWheel(kPlayPos, kFixedRayScales);
    addChild(rays_a);
    but_play = addSprite(this, "MainMenu/play_but.png", kPlayPos);
    but_play->setScale(0);
}

void MainMenuScene::addButtons() {
    but_more = addSprite(this, "MainMenu/more_games_but.png", {160, -88});
    but_priv = addSprite(this, "MainMenu/priv.png", {640, -88});
    // The on and off pictures of a switch share one spot and are moved and scaled as a pair, which
    // is why the touch handlers test only the on picture.
    music_on_pic = addSprite(this, "MainMenu/music_on.png", kMusicAbove);
    sound_on_pic = addSprite(this, "MainMenu/sound_on_but.png", kSoundAbove);
    music_off_pic = addSprite(this, "MainMenu/music_off.png", kMusicAbove);
    sound_off_pic = addSprite(this, "MainMenu/sound_off_but.png", kSoundAbove);
}

void MainMenuScene::addListeners() {
    eng::TouchListener touch;
    touch.swallow = true;
    touch.onBegan = [this](const eng::Touch& t) { return onTouchBegan(t); };
    touch.onMoved = [](const eng::Touch&) {};
    touch.onEnded = [this](const eng::Touch& t) { onTouchEnded(t); };
    // A cancelled touch must also clear `pressed`, restore the buttons and stop the hold, so it
    // takes the same path as a lifted finger.
    touch.onCancelled = [this](const eng::Touch& t) { onTouchEnded(t); };
    addTouchListener(std::move(touch));

    eng::KeyListener keys;
    keys.onPressed = [this](eng::Key k) {
        if (k != eng::Key::Back) return;
        if (gate_)
            gate_->close();  // the back key closes the gate and starts no hold
        else
            close_.startHold(false);  // under the child lock a key never quits: see HoldToQuit
    };
    keys.onReleased = [this](eng::Key k) {
        if (k == eng::Key::Back) close_.cancel();
    };
    addKeyListener(std::move(keys));

    addCustomListener(kResumeEvent, [this] { myresume(); });
}

void MainMenuScene::onEnter() {
    // The sound flags are globals that outlive this layer, so the pictures are matched to them at
    // each entry, before they slide in.
    check_crests();
    spec_eff();
    changeMusic("MysticalJourney");
    eng::Layer::onEnter();
}

void MainMenuScene::check_crests() {
    music_on_pic->setVisible(isMusicOn);
    music_off_pic->setVisible(!isMusicOn);
    sound_on_pic->setVisible(isSoundOn);
    sound_off_pic->setVisible(!isSoundOn);
}

void MainMenuScene::spec_eff() {
    // The starting scales and places are set again first; on a later entry the nodes would
    // otherwise already be at their targets and nothing would be seen to move.
    but_play->setScale(0);
    cat_group->setScale(0);
    music_on_pic->setPosition(kMusicAbove);
    music_off_pic->setPosition(kMusicAbove);
    sound_on_pic->setPosition(kSoundAbove);
    sound_off_pic->setPosition(kSoundAbove);
    close_.button()->setPosition(kCloseAbove);

    namespace act = eng::act;
    // The only place the aspect factors apply: the play button keeps its round shape on any screen.
    but_play->runAction(act::scaleTo(kDropInSeconds, gl_scX, gl_scY));
    music_on_pic->runAction(act::moveTo(kDropInSeconds, kMusicRest));
    music_off_pic->runAction(act::moveTo(kDropInSeconds, kMusicRest));
    sound_on_pic->runAction(act::moveTo(kDropInSeconds, kSoundRest));
    sound_off_pic->runAction(act::moveTo(kDropInSeconds, kSoundRest));
    close_.button()->runAction(act::moveTo(kDropInSeconds, HoldToQuit::kButtonRest));
    cat_group->runAction(act::scaleTo(kDropInSeconds, 0.7f));
    but_more->runAction(act::moveTo(kDropInSeconds, kMoreRest));
    but_priv->runAction(act::moveTo(kDropInSeconds, kPrivRest));
}

void MainMenuScene::shed1(float) {
    sky_.scroll(kSkySteps);
    phase1 = advancePhase(phase1, kPhaseStep);
    // The speed scales the step and not the angle, so a change of wag_speed alters the pace
    // without making the cat jump to another tilt.
    phase2 = advancePhase(phase2, wag_speed * kPhaseStep);
    moveCatAndWheels();
    close_.tick();
}

void MainMenuScene::moveCatAndWheels() {
    // Only the height is set here (374 to 474); x is left to the action in runAcrossTheScreen.
    cat_group->setPositionY(std::cos(phase1) * 50 + 424);
    cat_group->setRotation(std::sin(phase2) * 20);
    // The tail hangs in the cat's group, so the two angles add up: at the peak of the swing it is
    // turned 20 + 30 = 50 degrees on screen.
    tail_group->setRotation(std::sin(phase2) * 30);
    but_play->setRotation(std::sin(phase1) * -10);
    rays_a->setRotation(rays_a->rotation() + 1);
    rays_b->setRotation(rays_b->rotation() - 1);
}

// Runs once, two seconds after the last touch on the cat, and undoes what purr changed except
// purr_count.
void MainMenuScene::shed2(float) {
    cat_calm = true;
    wag_speed = 1;
    cat_pic->setVisible(true);
    cat_pic2->setVisible(false);
}

void MainMenuScene::myresume() {
    resumeMusicIfOn();
}

// The first match wins, so the order of the tests decides where areas overlap. The close button
// and the cat react at once and leave `pressed` alone; a touch that hits nothing returns false and
// is not claimed.
bool MainMenuScene::onTouchBegan(const eng::Touch& t) {
    const eng::Vec2 p = t.location;
    if (inside(but_play, p)) {
        pressed = kPlay;
        // Play is dimmed, not shrunk like the others: its scale holds the aspect factors from
        // spec_eff, and resetting it to 1 on release would lose them.
        but_play->setOpacity(kPlayPressedOpacity);
    } else if (inside(music_on_pic, p)) {
        pressed = kMusic;
        music_on_pic->setScale(kPressedScale);
        music_off_pic->setScale(kPressedScale);
    } else if (inside(sound_on_pic, p)) {
        pressed = kSound;
        sound_on_pic->setScale(kPressedScale);
        sound_off_pic->setScale(kPressedScale);
    } else if (inside(but_more, p)) {
        pressed = kStorePage;
        but_more->setScale(kPressedScale);
    } else if (inside(but_priv, p)) {
        pressed = kPrivacy;
        but_priv->setScale(kPressedScale);
    } else if (inside(close_.button(), p)) {
        close_.startHold(true);
    } else if (touchesCat(p)) {
        purr();
    } else {
        return false;
    }
    return true;
}

// While the cat is still growing in from scale 0 it has no area and cannot be touched (and its
// space has no inverse to convert into).
bool MainMenuScene::touchesCat(eng::Vec2 location) const {
    if (cat_group->scaleX() == 0 || cat_group->scaleY() == 0) return false;
    // The other buttons are children of the layer and take the touch as it is. The cat's picture
    // lies in a group that moves, tilts and scales, so the point is first converted into that
    // group's space.
    return inside(cat_pic, cat_group->convertToNodeSpace(location));
}

void MainMenuScene::purr() {
    cat_calm = !cat_calm;
    cat_pic->setVisible(cat_calm);
    cat_pic2->setVisible(!cat_calm);
    wag_speed = kPurrWagSpeed;
    PlaySound("catpurr", false);
    // The count is compared before it is raised: touches one to three see 0, 1 and 2, and the
    // fourth sees 3, meows and starts over. Pauses between touches do not reset it.
    if (purr_count++ == kPurrsBeforeMeow) {
        PlaySound("meow", false);
        runAcrossTheScreen();
        purr_count = 0;
    }
    // Calm again two seconds after the latest touch.
    unschedule("shed2");
    scheduleOnce("shed2", kCalmDownSeconds, [this](float dt) { shed2(dt); });
}

// Off to the right and back in from the left; shed1 keeps setting the height, so the cat goes
// on bobbing while it runs.
void MainMenuScene::runAcrossTheScreen() {
    namespace act = eng::act;
    // The middle move takes no time: it carries the cat from beyond the right edge to beyond the
    // left one unseen. The last returns it to x = 400, its resting place.
    cat_group->runAction(act::sequence(act::moveTo(1.3f, {1500, 400}), act::moveTo(0, {-400, 400}),
                                       act::moveTo(1, {400, 400})));
}

void MainMenuScene::onTouchEnded(const eng::Touch& t) {
    const eng::Vec2 p = t.location;
    // Both tests are needed: a finger that slides off its button, or lifts over a different one,
    // triggers nothing.
    if (inside(but_play, p) && pressed == kPlay) {
        PlaySound("ding", false);
        // The lines after this chain still use this layer's nodes, so the layer has to outlive
        // this call.
        eng::director().replaceScene(SelectLevelScene::createScene());
    } else if (inside(music_on_pic, p) && pressed == kMusic) {
        isMusicOn = !isMusicOn;
        MusicOnOff();
        check_crests();
    } else if (inside(sound_on_pic, p) && pressed == kSound) {
        isSoundOn = !isSoundOn;
        SoundOnOff();
        check_crests();
    } else if (inside(but_more, p) && pressed == kStorePage) {
        askAGrownUpFirst([] { openUrl(kHomePageUrl); });
    } else if (inside(but_priv, p) && pressed == kPrivacy) {
        askAGrownUpFirst(openPrivacyPage);
    }
    releaseButtons();
    close_.cancel();
}

void MainMenuScene::askAGrownUpFirst(std::function<void()> openPage) {
    // The last callback clears gate_ when the gate goes away; a stale pointer would keep gateOpen
    // true and send the next back key to a gate that is gone.
    gate_ =
        ParentGate::open(this, GatePurpose::OpenWebPage, std::move(openPage), [this] { gate_ = nullptr; });
}

// The hold is over either way: the bar goes, and only the right answer ends the run.
void MainMenuScene::askAGrownUpBeforeQuitting() {
    gate_ = HoldToQuit::askBeforeQuitting(this, [this] { gate_ = nullptr; });
}

// Restores every button without asking which was pressed, because the finger may have lifted
// anywhere.
void MainMenuScene::releaseButtons() {
    pressed = kNone;
    but_play->setOpacity(255);
    for (eng::Sprite* b :
         {music_on_pic, music_off_pic, sound_on_pic, sound_off_pic, but_more, but_priv, close_.button()})
        b->setScale(1);
}
