// The pause menu of a mini-game: a board with continue, play again and back-to-the-list buttons
// and the music and sound switches. Created hidden by the level frame, opened by show_menu; while
// it is visible the frame hands it every began and ended touch through check_buts.
#pragma once

#include "app/touch_event.h"
#include "engine/input.h"
#include "engine/sprite.h"

class Menu1 : public eng::Sprite {
  public:
    // Outcomes of check_buts.
    static constexpr int kNone = 0;
    static constexpr int kContinue = 1;
    static constexpr int kReplay = 2;
    static constexpr int kExit = 3;

    static Menu1* create();

    void InitAll();
    // Grows the menu in and silences the music and every effect.
    void show_menu();
    // Handles one began (1) or ended (2) touch; returns kContinue (the caller then resumes the
    // level), kReplay or kExit (the scene is then being replaced or popped), or kNone.
    int check_buts(const myTouchEvent& ev, const eng::Touch& touch);
    void musicbut_onAreaTouched(const myTouchEvent& ev);
    void soundbut_onAreaTouched(const myTouchEvent& ev);
    void check_crests();

    eng::Sprite* board = nullptr;
    eng::Sprite* but_play = nullptr;
    eng::Sprite* but_replay = nullptr;
    eng::Sprite* but_exit = nullptr;
    eng::Sprite* but_music = nullptr;
    eng::Sprite* but_sound = nullptr;
    eng::Sprite* cross_music = nullptr;
    eng::Sprite* cross_sound = nullptr;
    // -1 none, 1-3 a large button, 4 music, 5 sound, 100 a touch that began on no button.
    int pressed = -1;
    int result = kNone;

  protected:
    Menu1() = default;

  private:
    void largeButtonTouched(int k, eng::Sprite* button, uint32_t phase);
    void resetButtons();
    void actOnResult();
};
