/*
 * Runs the panel shown when a level ends, from its pop-up to the button that leaves it. Building
 * leaves the frame and buttons at scale 0; ramka_success stores both scores and grows the frame,
 * and the end of that growth starts the score, the banner and the buttons through one callback.
 * Timed actions carry the show from there, so delays set in different methods have to agree. With
 * the play budget spent, a timer leads to the resting scene instead of the buttons. Touches are
 * ignored until buts_active is set, and pressed carries the chosen button from the began touch to
 * the ended one.
 */
#include "frame/Levele_class.h"

#include <cstdio>

#include "app/globals.h"
#include "app/level_registry.h"
#include "app/play_budget.h"
#include "app/sound.h"
#include "engine/actions.h"
#include "engine/director.h"
#include "engine/particle_system.h"

namespace {

const char* const kFont = "fonts/bambina.ttf";
const char* const kStar = "MainMenu/star2.png";
constexpr float kDigitY = 332;
constexpr float kDigitsCentreX = 650;
// Equal to the 0.4 s shrink in dropDigitsIn, so a digit starts to fall just as the one before it
// lands; change both together.
constexpr float kDigitDropDelay = 0.4f;  // one digit lands every 0.4 s
const eng::Vec2 kBannerTrailStart{790, 909};
const eng::Vec2 kBannerStart{830, 914};
const eng::Vec2 kBannerEnd{790, 609};
// The last digit lands 1.6 s after the buttons would appear and a banner 2.5 s after: the rest
// comes once both have been seen.
constexpr float kRestAfterScoreSeconds = 4;

struct Button {
    eng::Sprite* Levele_class::*member;
    const char* picture;
    eng::Vec2 position;
};
// The order matters: check_dalee_but stores index + 1 in pressed and tests for 1, 2 and 3, so a
// moved row would run another button's move.
const Button kButtons[] = {
    {&Levele_class::but_next, "MainMenu/menu_dalee.png", {520, 224}},
    {&Levele_class::but_replay, "MainMenu/replay_but.png", {640, 224}},
    {&Levele_class::but_exit, "MainMenu/menu_exit_to_select.png", {760, 224}},
};

constexpr eng::Color4F kWhite{1, 1, 1, 1};

// The settings both emitters share: stars thrown all round, falling slowly, for about a second.
void setStarDefaults(eng::ParticleSystem* p) {
    // Position, start colour, sizes and speed are not set here, so each caller has to set them
    // itself.
    p->setTexture(kStar);
    // Lives run from 0.8 to 1.2 s, so 200 stars a second keep at most about 240 alive, within the
    // 300 and 700 the two emitters allow.
    p->setEmissionRate(200);
    p->setAngle(0);
    p->setAngleVar(360);
    p->setBlendFunc(eng::BlendFunc::alphaPremultiplied());
    p->setDuration(eng::ParticleSystem::kDurationInfinity);
    p->setEndColor(kWhite);
    p->setStartSizeVar(0);
    p->setEndSizeVar(0);
    p->setGravity({0, -20});
    p->setSpeedVar(20);
    p->setRadialAccel(0);
    p->setRadialAccelVar(0);
    p->setTangentialAccel(0);
    p->setTangentialAccelVar(0);
    p->setLife(1.0f);
    p->setLifeVar(0.2f);
    p->setStartSpin(0);
    p->setEndSpin(0);
}

}  // namespace

Levele_class* Levele_class::create() {
    Levele_class* panel = new Levele_class();
    panel->ramka_init();
    return panel;
}

void Levele_class::ramka_init() {
    pressed = -1;
    frame_pic = eng::Sprite::create("MainMenu/winmenu.png");
    frame_pic->setPosition(640, 384);
    // Stays at 0 until ramka_success grows the frame; pictures hung on it by add_pic are scaled
    // with it.
    frame_pic->setScale(0);
    for (const Button& b : kButtons) {
        eng::Sprite* s = eng::Sprite::create(b.picture);
        s->setPosition(b.position);
        s->setScale(0);
        this->*b.member = s;
    }
    // Added before the frame and the buttons, so the stars come first in child order.
    addStars();
    addChild(frame_pic);
    for (const Button& b : kButtons) addChild(this->*b.member);
    buts_active = false;
}

void Levele_class::addStars() {
    eng::ParticleSystem* stars = eng::ParticleSystem::createSun(300);
    setStarDefaults(stars);
    stars->setPosition(640, 384);
    stars->setStartColor({1, 1, 0, 1});
    stars->setStartSize(90);
    stars->setEndSize(40);
    stars->setSpeed(360);
    addChild(stars);
}

void Levele_class::add_pic(const std::string& path) {
    eng::Sprite* pic = eng::Sprite::create(path);
    // The position is in the frame's own coordinates, so frame_pic must exist already: call this
    // after ramka_init.
    pic->setPosition(frame_pic->contentSize().width / 2, 400);
    frame_pic->addChild(pic);
}

void Levele_class::ramka_success(int score, int best) {
    changeMusic("DanceAndJump");
    // Stored before the action starts, because show_buts_and_text takes no arguments and reads
    // both fields when the frame has settled, 0.6 s later.
    res_score = score;
    res_best = best;
    frame_pic->runAction(eng::act::sequence(eng::act::scaleTo(0.5f, 1.2f), eng::act::scaleTo(0.1f, 1),
                                            eng::act::callFunc([this] { show_buts_and_text(); })));
}

void Levele_class::show_buts_and_text() {
    // Read once, so that the buttons and the rest timer follow the same answer: exactly one of
    // them is started here even if the budget changes meanwhile.
    const bool playIsOver = playBudget().spent();
    if (!playIsOver) showButtons();
    makeDigits();
    // Needs the labels from makeDigits, since their widths decide the positions.
    layOutDigits();
    dropDigitsIn();
    // Strictly less: a score of 120 against a best of 120 brings no banner.
    if (res_best < res_score) addHighscoreBanner();
    if (playIsOver) scheduleOnce("rest", kRestAfterScoreSeconds, [this](float) { restAfterTheScore(); });
}

void Levele_class::showButtons() {
    for (const Button& b : kButtons) (this->*b.member)->runAction(eng::act::scaleTo(0.5f, 1.0f));
    // Set as the growth starts, not when it ends, so touches are examined from this moment on.
    buts_active = true;
}

// The game is over and so is today's play: the resting scene takes the game's place. Should a new
// day have begun meanwhile, the buttons come after all.
void Levele_class::restAfterTheScore() {
    if (eng::Scene* rest = restSceneIfPlayIsOver())
        eng::director().replaceScene(rest);
    else
        showButtons();
}

void Levele_class::makeDigits() {
    // Peels digits off from the right and keeps leading zeros: 305 gives 5, 0, 3, 0 and reads
    // 0305. Four places are filled whatever the score, so above 9999 only the last four digits
    // show.
    int v = res_score;
    for (int i = 0; i < 4; ++i) {
        char text[16];
        std::snprintf(text, sizeof text, "%1d", v % 10);
        v /= 10;
        eng::Label* digit = eng::Label::createWithTTF(text, kFont, 47);
        digit->setTextColor({255, 0, 0, 255});
        digit->setVisible(false);
        digits[3 - i] = digit;  // the units digit is made first and stored last
    }
}

void Levele_class::layOutDigits() {
    // Integer truncations at each step keep the layout identical on every screen.
    int total = 0;
    for (eng::Label* d : digits) total = static_cast<int>(total + d->contentSize().width);
    // With four digits 24 wide, total is 96 and start is 650 - 116 / 2 = 592.
    const int start = kDigitsCentreX - (total + 20) / 2;
    int acc = 0;
    for (int i = 0; i < 4; ++i) {
        // acc runs from centre to centre: half of this digit, half of the previous one and a gap
        // of 3. For widths of 24 it goes 12, 39, 66, 93, which puts the digits at x 604, 631, 658
        // and 685.
        acc = static_cast<int>(acc + digits[i]->contentSize().width * 0.5f);
        if (i >= 1) acc = static_cast<int>(acc + digits[i - 1]->contentSize().width * 0.5f + 3);
        digits[i]->setPosition(static_cast<float>(start + acc), kDigitY);
    }
}

void Levele_class::dropDigitsIn() {
    for (int i = 0; i < 4; ++i) {
        addChild(digits[i]);
        digits[i]->setScale(20);
    }
    // The first digit has no delay to wait out, so it is shown directly; the others stay hidden
    // until their turn, or they would be seen at 20 times their size.
    digits[0]->setVisible(true);
    digits[0]->runAction(
        eng::act::sequence(eng::act::scaleTo(0.4f, 1), eng::act::callFunc([this] { pls(); })));
    for (int i = 1; i < 4; ++i) {
        // Digit i lands at 0.4 * i + 0.4 s, so the four hits sound at 0.4, 0.8, 1.2 and 1.6 s. The
        // toggle shows the digit only because makeDigits left it hidden.
        digits[i]->runAction(eng::act::sequence(eng::act::delay(kDigitDropDelay * i),
                                                eng::act::toggleVisibility(), eng::act::scaleTo(0.4f, 1),
                                                eng::act::callFunc([this] { pls(); })));
    }
}

void Levele_class::addHighscoreBanner() {
    eng::ParticleSystem* trail = eng::ParticleSystem::create(200);
    trail->setTotalParticles(700);
    setStarDefaults(trail);
    trail->setStartColor({1, 0, 0, 1});
    trail->setStartSize(33);
    trail->setEndSize(5);
    trail->setSpeed(80);
    trail->setPosition(kBannerTrailStart);
    trail->setVisible(false);
    addChild(trail);

    eng::Label* banner = eng::Label::createWithTTF("New Highscore", kFont, 45);
    banner->setTextColor({255, 255, 0, 255});
    banner->setPosition(kBannerStart);
    banner->setRotation(20);
    banner->setScale(1);
    banner->setVisible(false);
    addChild(banner);

    for (eng::Node* n : {static_cast<eng::Node*>(trail), static_cast<eng::Node*>(banner)}) {
        // Trail and banner run the same timing and end on the same point, so they arrive together.
        // The 2 s wait lets the last digit land first, at 1.6 s; both must start hidden for the
        // toggle to show them.
        n->runAction(eng::act::sequence(eng::act::delay(2.0f), eng::act::toggleVisibility(),
                                        eng::act::moveTo(0.5f, kBannerEnd)));
    }
}

void Levele_class::pls() {
    PlaySound("hit2", false);
}

// A move needs a began and an ended touch on the same button. The began touch notes the button and
// shrinks it, the ended one restores the sizes and acts; other phases change nothing.
int Levele_class::check_dalee_but(const myTouchEvent& ev, const eng::Touch& touch) {
    if (!buts_active) return 0;
    const eng::Vec2 p = touch.location;
    auto hit = [p](const eng::Sprite* s) { return s->boundingBox().containsPoint(p); };

    if (ev.phase == kTouchBegan) {
        for (int k = 0; k < 3; ++k) {
            eng::Sprite* s = this->*kButtons[k].member;
            if (!hit(s)) continue;
            pressed = k + 1;
            s->setScale(0.7f);
            break;
        }
        return 0;
    }
    if (ev.phase != kTouchEnded) return 0;

    // Restored before the hit tests, so the lift is measured against the full-size box. On a
    // button 100 wide, a finger 45 from the centre would miss the shrunken box, which reaches only
    // 35.
    for (const Button& b : kButtons) (this->*b.member)->setScale(1);
    if (but_next->isVisible() && hit(but_next) && pressed == 1) {
        Stop_All_Sound();
        PlaySound("item1", false);
        nex_lev();
        return 1;
    }
    if (but_replay->isVisible() && hit(but_replay) && pressed == 2) {
        PlaySound("item1", false);
        Stop_All_Sound();
        level_picked_replace(curr_level);
        return 1;
    }
    if (hit(but_exit) && pressed == 3) {
        PlaySound("item1", false);
        Stop_All_Sound();
        changeMusic("MysticalJourney");
        eng::director().popScene();
        return 1;
    }
    // A touch that begins beside the buttons does not write pressed, so without this reset an
    // abandoned press could still fire on a later lift.
    pressed = -1;
    return 0;
}
