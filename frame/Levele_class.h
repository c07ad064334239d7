// The level-complete panel: the frame picture pops up with the level's end picture, the score
// drops in digit by digit, a "New Highscore" banner flies in when the stored best was beaten, and
// the next, replay and exit buttons lead on. Made by the frame's lev_success; from then on the
// frame hands it every began and ended touch through check_dalee_but.
#pragma once

#include <string>

#include "app/touch_event.h"
#include "engine/input.h"
#include "engine/label.h"
#include "engine/sprite.h"

class Levele_class : public eng::Sprite {
  public:
    static Levele_class* create();

    void ramka_init();
    // Adds a picture to the frame, near its top, so that it grows with it.
    void add_pic(const std::string& path);
    // score: this game's; best: the stored best before it (the banner shows when best < score).
    void ramka_success(int score, int best);
    // The buttons grow in and the score drops in; when today's play time is spent, the buttons
    // stay away and the resting scene follows once the score has landed.
    void show_buts_and_text();
    void pls();
    // Returns 1 when a button's move (next, replay, exit) was carried out, else 0.
    int check_dalee_but(const myTouchEvent& ev, const eng::Touch& touch);

    eng::Sprite* frame_pic = nullptr;
    eng::Sprite* but_next = nullptr;
    eng::Sprite* but_replay = nullptr;
    eng::Sprite* but_exit = nullptr;
    int res_score = 0;
    int res_best = 0;
    eng::Label* digits[4] = {};  // thousands, hundreds, tens, units
    int pressed = -1;            // -1 none, 1 next, 2 replay, 3 exit
    bool buts_active = false;

  protected:
    Levele_class() = default;

  private:
    void addStars();
    void showButtons();
    void restAfterTheScore();
    void makeDigits();
    void layOutDigits();
    void dropDigitsIn();
    void addHighscoreBanner();
};
