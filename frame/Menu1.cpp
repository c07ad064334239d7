/*
 * Draws the pause menu and turns touches on its buttons into an outcome. check_buts finds the
 * button under the finger, the handlers record a press and confirm it on release, and actOnResult
 * then carries out the result. Replay and exit are completed here, while continue only hides the
 * menu and leaves resuming the game to whoever receives the returned outcome. The two switches
 * change the global sound settings and keep the menu open.
 */
#include "frame/Menu1.h"

#include "app/globals.h"
#include "app/level_registry.h"
#include "app/sound.h"
#include "engine/actions.h"
#include "engine/director.h"

namespace {

const eng::Vec2 kMenuCentre{640, 384};

// Children in drawing order; the crosses sit over the switches they belong to.
struct Piece {
    eng::Sprite* Menu1::*member;
    const char* picture;
    eng::Vec2 position;
};
// Positions are relative to the menu's centre, because the menu node itself is placed at
// kMenuCentre. The play button at (-110, 40) therefore appears at (530, 424).
const Piece kPieces[] = {
    {&Menu1::board, "MainMenu/back_menu.png", {0, 0}},
    {&Menu1::but_play, "MainMenu/menu_play_but.png", {-110, 40}},
    {&Menu1::but_replay, "MainMenu/replay_but.png", {0, 80}},
    {&Menu1::but_exit, "MainMenu/menu_exit_to_select.png", {110, 40}},
    {&Menu1::but_music, "MainMenu/music_on.png", {-70, -60}},
    {&Menu1::but_sound, "MainMenu/sound_on_but.png", {70, -60}},
    {&Menu1::cross_music, "MainMenu/music_off.png", {-70, -60}},
    {&Menu1::cross_sound, "MainMenu/sound_off_but.png", {70, -60}},
};

constexpr int kPressedMusic = 4;
constexpr int kPressedSound = 5;
// Marks a touch that began beside all buttons, as opposed to -1, which means no touch is pending.
constexpr int kPressedNothing = 100;
constexpr float kPressedScale = 0.7f;

bool contains(const eng::Sprite* s, eng::Vec2 p) {
    return s->boundingBox().containsPoint(p);
}

}  // namespace

Menu1* Menu1::create() {
    Menu1* m = new Menu1();
    m->pressed = -1;
    m->result = kNone;
    m->InitAll();
    return m;
}

void Menu1::InitAll() {
    result = kNone;
    for (const Piece& piece : kPieces) {
        eng::Sprite* s = eng::Sprite::create(piece.picture);
        s->setPosition(piece.position);
        addChild(s);
        this->*piece.member = s;
    }
    setPosition(kMenuCentre);
    check_crests();
}

// A cross is visible exactly while its setting is off. It has to be called again after each change
// of the flags, as both switch handlers do.
void Menu1::check_crests() {
    cross_music->setVisible(!isMusicOn);
    cross_sound->setVisible(!isSoundOn);
}

void Menu1::show_menu() {
    pauseMUS();
    result = kNone;
    Stop_All_Sound();
    // A second pause while the menu is still growing must not leave two scale actions fighting.
    stopAllActions();
    // Starting again from 0 gives the same pop-up whatever size an interrupted one had reached.
    setScale(0);
    runAction(eng::act::sequence(eng::act::scaleTo(0.4f, 1.2f), eng::act::scaleTo(0.1f, 1)));
    setVisible(true);
}

int Menu1::check_buts(const myTouchEvent& ev, const eng::Touch& touch) {
    if (ev.phase == kTouchBegan) result = kNone;
    // Turns the screen position into menu coordinates, in which the children's boxes are given: a
    // touch at (530, 424) becomes (-110, 40), the middle of the play button. This holds while the
    // menu is at scale 1.
    const eng::Vec2 p = touch.location - kMenuCentre;

    if (contains(but_play, p))
        largeButtonTouched(kContinue, but_play, ev.phase);
    else if (contains(but_replay, p))
        largeButtonTouched(kReplay, but_replay, ev.phase);
    else if (contains(but_exit, p))
        largeButtonTouched(kExit, but_exit, ev.phase);
    else if (contains(but_music, p))
        musicbut_onAreaTouched(ev);
    else if (contains(but_sound, p))
        soundbut_onAreaTouched(ev);
    else if (ev.phase == kTouchBegan)
        pressed = kPressedNothing;
    else if (ev.phase == kTouchEnded)
        resetButtons();

    // Read before acting: play again and exit release this menu with its scene (after the handler).
    const int outcome = result;
    actOnResult();
    return outcome;
}

// result is set only when the release lands on the button that was pressed. After a press on play
// and a release on replay, pressed differs from k, so the buttons are reset and result stays
// kNone.
void Menu1::largeButtonTouched(int k, eng::Sprite* button, uint32_t phase) {
    if (phase == kTouchBegan) {
        pressed = k;
        button->setScale(kPressedScale);
    } else if (phase == kTouchEnded) {
        if (pressed != k) {
            resetButtons();
            return;
        }
        result = k;
        pressed = -1;
        button->setScale(1);
        // Music restarts here for the continue button; the back key does not pass this way and
        // restarts it in the layer.
        if (k == kContinue) resumeMusicIfOn();
    }
}

void Menu1::musicbut_onAreaTouched(const myTouchEvent& ev) {
    if (ev.phase == kTouchBegan) {
        pressed = kPressedMusic;
        but_music->setScale(kPressedScale);
    } else if (ev.phase == kTouchEnded) {
        if (pressed != kPressedMusic) {
            resetButtons();
            return;
        }
        // The flag is flipped first because check_crests reads the new value to show or hide the
        // cross.
        isMusicOn = !isMusicOn;
        MusicOnOff();
        check_crests();
        but_music->setScale(1);
        pressed = -1;
    }
}

void Menu1::soundbut_onAreaTouched(const myTouchEvent& ev) {
    if (ev.phase == kTouchBegan) {
        pressed = kPressedSound;
        but_sound->setScale(kPressedScale);
    } else if (ev.phase == kTouchEnded) {
        if (pressed != kPressedSound) {
            resetButtons();
            return;
        }
        isSoundOn = !isSoundOn;
        SoundOnOff();
        check_crests();
        but_sound->setScale(1);
        pressed = -1;
    }
}

void Menu1::resetButtons() {
    for (eng::Sprite* s : {but_music, but_sound}) {
        s->setOpacity(255);
        s->setScale(1);
    }
    // The old value is kept because pressed is cleared before the test that needs it.
    const int old = pressed;
    pressed = -1;
    // A touch that began beside the buttons never shrank one, so it leaves them as they are.
    if (old == kPressedNothing) return;
    for (eng::Sprite* s : {but_play, but_replay, but_exit}) s->setScale(1);
}

// Runs on each touch handed to check_buts, so result must be kNone unless a button was just
// confirmed. show_menu and every new press clear it; otherwise an earlier choice would be carried
// out again.
void Menu1::actOnResult() {
    switch (result) {
        case kExit:
            PlaySound("item1", false);
            Stop_All_Sound();
            changeMusic("MysticalJourney");
            eng::director().popScene();
            break;
        case kReplay:
            PlaySound("item1", false);
            Stop_All_Sound();
            level_picked_replace(curr_level);
            break;
        case kContinue:
            setVisible(false);
            break;
        default:
            break;
    }
}
