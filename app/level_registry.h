// The fixed collection of fifteen mini-games: their order, the constant tables indexed by it, the
// per-level differences of the shared level frame, and the moves between them.
//
// Scene stack: main menu -(replace)-> level select -(push)-> mini-game. Inside a mini-game, next
// and replay replace it and exit pops it, so the level list is always one pop away.
#pragma once

#include "engine/math.h"

namespace eng {
class Scene;
}

constexpr int kLevelCount = 15;

// Best-score keys, level-select pictures and in-game score icons, indexed by level.
extern const char* const all_keys_txt[kLevelCount];
extern const char* const all_lev_w[kLevelCount];
extern const char* const all_lev_score_spr[kLevelCount];

// How a level's clock behaves.
enum class ClockMode {
    None,        // no clock at all
    NeverShown,  // created at scale 0 but never shown or started (the level ends by its own rule)
    AtEntry,     // pops up at scene entry, starts with the first tap, ends the game after 720 steps
};

// The score popup's look: colour for one point and for more, how far it rises, extra sounds.
struct PopupStyle {
    eng::Color3B colorOne;
    eng::Color3B colorMany;
    float riseOne = 80;
    float riseMany = 80;
    const char* soundFirst = nullptr;  // played before the popup
    const char* soundLast = nullptr;   // played after the counter is updated
};

// One row per mini-game: everything the shared frame needs to know about it.
struct LevelInfo {
    int index;
    const char* className;
    const char* music;
    const char* counterText;  // "0000", or "00:00" where the counter is the level's own timer
    float counterSize;
    bool hasIcon;
    eng::Vec2 iconOffset;  // x from the counter's left edge, y from the counter's y
    float counterX;
    int pauseButtonZ;
    int menuZ;
    PopupStyle popup;
    ClockMode clock;
    float clockInterval;       // seconds per clock step (720 steps make a game)
    float physicsResumeSpeed;  // world speed restored on resume; 0 when the level has no physics
    const char* endPicture;
};

const LevelInfo& levelInfo(int index);  // index must be 0-14
bool isValidLevel(int index);

// The scenes themselves are named only by the program's composition root (game/), which hands
// their factories to the registry at start-up; the code here and below never includes a level or
// a menu.
using SceneFactory = eng::Scene* (*)();
void registerLevelScene(int index, SceneFactory make);
void registerFirstScene(SceneFactory make);
// The scene the application opens with (the main menu, or the resting scene when today's play is
// over), or null before registration.
eng::Scene* createFirstScene();

// Starts mini-game `level` by replacing / pushing on the running scene. An index outside 0-14
// changes nothing. When today's play is over (app/play_budget.h) the resting scene comes instead.
void level_picked_replace(int level);
void level_picked_push(int level);
// The following mini-game, wrapping from 14 to 0.
void nex_lev();

// The stored best score of a mini-game (its key in all_keys_txt), 0 when none is stored. An entry
// that is not a score of 0-9999 (a hand-edited -5, or 2147483647, or a bool) reads as absent, with
// one warning, so the list shows "0000" and the next game can beat it.
int bestScore(int level);
// Stores a new best score; a save never lowers the best another running copy stored meanwhile.
void storeBestScore(int level, int score);
