/*
 * Ties a level index to its data, its scene factory and its stored best score. Factories are
 * registered first; after that a picked index is checked, the play-time budget is asked, and
 * either the resting scene or the level's new scene goes to the director. The tables are parallel,
 * so one index must mean the same mini-game in all of them. curr_level carries the current choice
 * from one move to the next, and scores go through the settings under the level's key.
 */
#include "app/level_registry.h"

#include <cstdio>

#include "app/globals.h"
#include "app/play_budget.h"
#include "engine/assets.h"
#include "engine/director.h"
#include "engine/settings.h"

// These strings are the keys under which scores are stored: renaming one makes its saved score
// read as none, and reordering them hands scores to other mini-games.
const char* const all_keys_txt[kLevelCount] = {
    "ALIEN_LEVEL_score",  "APPLE_LEVEL_score",    "BEGEMOT_LEVEL_score",  "LABIRINT_LEVEL_score",
    "EDYAT_LEVEL_score",  "TUCHKY_LEVEL_score",   "JIRAF_LEVEL_score",    "PINBALL_LEVEL_score",
    "FLYCAT_LEVEL_score", "PUZYR_LEVEL_score",    "KOLOBOK_LEVEL_score",  "KASTR_LEVEL_score",
    "HAMEL_LEVEL_score",  "SKAKALKA_LEVEL_score", "ICECREAM_LEVEL_score",
};

// Same order as the keys above; a picture out of place would advertise the wrong game.
const char* const all_lev_w[kLevelCount] = {
    "MainMenu/alien_level.png",    "MainMenu/apple_level.png",    "MainMenu/begemot_level.png",
    "MainMenu/labirint_level.png", "MainMenu/edyat_level.png",    "MainMenu/tuchky_level.png",
    "MainMenu/jiraf_level.png",    "MainMenu/pinball_level.png",  "MainMenu/flycat_level.png",
    "MainMenu/puzyr_level.png",    "MainMenu/kolobok_level.png",  "MainMenu/kastr_level.png",
    "MainMenu/hamel_level.png",    "MainMenu/skakalka_level.png", "MainMenu/icecream_level.png",
};

// Levels 3 and 5 have hasIcon false in their rows but still keep an entry here, so that later
// indexes stay aligned.
const char* const all_lev_score_spr[kLevelCount] = {
    "AlienLevel/ovca_score.png",
    "AppleLevel/worms1h.png",
    "BegemotLevel/arbuz_score.png",
    "LabirintLevel/syr.png",
    "EdyatLevel/eda.png",
    "TuchkyLevel/tuchky_score.png",
    "JirafLevel/apple_score.png",
    "Pinball_level/pinball_score.png",
    "FlycatLevel/fish_score.png",
    "PuzyrLevel/puzyr_score.png",
    "KolobokLevel/kolob_score.png",
    "KastrLevel/kastr_score.png",
    "HamelLevel/hamel_score.png",
    "SkakalkaLevel/skak_score.png",
    "IcecreamLevel/icecream_score.png",
};

namespace {

using eng::Color3B;
constexpr Color3B kRed = Color3B::red();
constexpr Color3B kGreen = Color3B::green();
constexpr Color3B kYellow = Color3B::yellow();
constexpr Color3B kMagenta = Color3B::magenta();

// One colour whatever the number of points, the usual rise of 80 and no extra sounds.
constexpr PopupStyle plain(Color3B c) {
    return PopupStyle{c, c, 80, 80, nullptr, nullptr};
}
// Differs from plain only in giving a single point its own colour.
constexpr PopupStyle twoColours(Color3B one, Color3B many) {
    return PopupStyle{one, many, 80, 80, nullptr, nullptr};
}

// Several points at once rise 160, twice as far as a single one, and the sound comes before the
// popup.
const PopupStyle kAlienPopup{kGreen, kYellow, 80, 160, "sheep1", nullptr};
// Here the sound is in the last slot, so it follows the counter update.
const PopupStyle kPinballPopup{kGreen, kGreen, 80, 80, nullptr, "chik2"};

// Seconds per clock step. With 720 steps to a game, 1/12 gives 60 seconds, 1/21 about 34, 1/24
// gives 30 and 1/36 gives 20; a larger divisor means a shorter game.
constexpr float k12 = 1.0f / 12;  // 0.083333336
constexpr float k21 = 1.0f / 21;
constexpr float k24 = 1.0f / 24;
constexpr float k36 = 1.0f / 36;

// clang-format off
const LevelInfo kLevels[kLevelCount] = {
// idx class            music                         counter size icon   offset    cx   pz    mz    popup                        clock                  interval physics end picture
{0,  "AlienAttack",    "FlyingMeSoftly",             "0000", 56, true,  {-10, 5}, 640, 0,    200,  kAlienPopup,                 ClockMode::None,       0,     0,    "AlienLevel/all_wins.png"},
{1,  "apple_level",    "Theme1",                     "0000", 56, true,  {-10, 5}, 640, 2000, 2000, plain(kRed),                 ClockMode::NeverShown, 0,     0,    "AppleLevel/all_wins.png"},
{2,  "Begemot_level",  "ExoticCruising",             "0000", 56, true,  {-10, 5}, 640, 2000, 2000, plain(kRed),                 ClockMode::AtEntry,    k12,   0,    "BegemotLevel/all_wins.png"},
{3,  "LabirintLevel",  "ElBosqueEncantado_0",        "00:00", 45, false, {0, 0},   640, 2000, 2000, plain(kRed),                 ClockMode::None,       0,     0,    "LabirintLevel/all_win.png"},
{4,  "edyat_level",    "copycat",                    "0000", 56, true,  {-5, 0},  640, 2000, 2000, plain(kYellow),              ClockMode::AtEntry,    k12,   0,    "EdyatLevel/all_wins.png"},
{5,  "TuchkyLevel",    "PicnicBreeze",               "00:00", 45, false, {0, 0},   640, 2000, 2000, plain(kRed),                 ClockMode::None,       0,     0,    "TuchkyLevel/all_wins.png"},
{6,  "jiraf_level",    "InTheForest",                "0000", 56, true,  {-5, 5},  640, 2000, 2000, twoColours(kRed, kYellow),   ClockMode::AtEntry,    k12,   0,    "JirafLevel/all_wins.png"},
{7,  "Pinball_level",  "Mystical-Ocean-Puzzle-Game", "0000", 56, true,  {-10, 5}, 690, 2000, 2000, kPinballPopup,               ClockMode::None,       0,     2.0f, "Pinball_level/all_wins.png"},
{8,  "Flycat_level",   "air1",                       "0000", 56, true,  {-10, 5}, 640, 2000, 2000, plain(kMagenta),             ClockMode::AtEntry,    0.05f, 0,    "FlycatLevel/all_wins.png"},
{9,  "puzyr_level",    "copycat",                    "0000", 56, true,  {-10, 5}, 640, 2000, 2000, plain(kRed),                 ClockMode::AtEntry,    k12,   0,    "PuzyrLevel/all_wins.png"},
{10, "kolobok_level",  "ice1",                       "0000", 56, true,  {-10, 5}, 640, 2000, 2000, plain(kMagenta),             ClockMode::NeverShown, 0,     0,    "KolobokLevel/all_wins.png"},
{11, "kastr_level",    "m1",                         "0000", 56, true,  {-10, 5}, 640, 2000, 2000, plain(kRed),                 ClockMode::AtEntry,    k21,   0,    "KastrLevel/all_wins.png"},
{12, "hamel_level",    "desert",                     "0000", 56, true,  {-10, 5}, 640, 2000, 2000, plain(kRed),                 ClockMode::AtEntry,    k36,   0,    "HamelLevel/all_wins.png"},
{13, "Skakalka_level", "walk1",                      "0000", 56, true,  {-10, 5}, 640, 2000, 2000, plain(kMagenta),             ClockMode::AtEntry,    k24,   0,    "SkakalkaLevel/all_wins.png"},
{14, "icecream_level", "bgum",                       "0000", 56, true,  {-10, 5}, 640, 2000, 2000, plain(kRed),                 ClockMode::AtEntry,    0.05f, 4.0f, "IcecreamLevel/all_wins.png"},
};
// clang-format on

}  // namespace

// The guard for the functions here that take an index from outside; negative values and 15 upwards
// fail.
bool isValidLevel(int index) {
    return index >= 0 && index < kLevelCount;
}

// Indexes without a check, so a caller with an uncertain index must ask isValidLevel first.
const LevelInfo& levelInfo(int index) {
    return kLevels[index];
}

namespace {
// Used both when reading and when saving, so the two agree on the highest score.
constexpr int kBestScoreLimit = 9999;  // the counter's four digits
// Static storage starts as null, which is how an unregistered level is recognised.
SceneFactory levelFactories[kLevelCount] = {};
SceneFactory firstSceneFactory = nullptr;

// A row whose scene was never registered is a wiring mistake; it says so instead of crashing.
eng::Scene* createLevelScene(int level) {
    if (levelFactories[level]) return levelFactories[level]();
    std::fprintf(stderr, "tinymeadow: no scene registered for mini-game %d\n", level);
    return nullptr;
}
}  // namespace

// An index out of range is ignored, and registering the same index again replaces the earlier
// factory.
void registerLevelScene(int index, SceneFactory make) {
    if (isValidLevel(index)) levelFactories[index] = make;
}

void registerFirstScene(SceneFactory make) {
    firstSceneFactory = make;
}

// Makes the scene but does not run it; null tells the launch to stop with its message.
eng::Scene* createFirstScene() {
    if (eng::Scene* rest = restSceneIfPlayIsOver()) return rest;  // today's play is over already
    return firstSceneFactory ? firstSceneFactory() : nullptr;
}

namespace {
// Starting a game is where a spent play-time budget shows: the resting scene comes instead, in the
// game's place, so the level list is still underneath.
eng::Scene* sceneForPickedLevel(int level) {
    // Checked before the budget, so a bad index returns null without making a resting scene.
    if (!isValidLevel(level)) return nullptr;
    if (eng::Scene* rest = restSceneIfPlayIsOver()) return rest;
    eng::Scene* scene = createLevelScene(level);
    // Set only once a scene exists: a resting scene or a missing factory leaves the index as it
    // was. The factory itself therefore runs before this assignment.
    if (scene) curr_level = level;
    return scene;
}
}  // namespace

// A null scene means no call to the director, so the running scene simply stays.
void level_picked_replace(int level) {
    if (eng::Scene* scene = sceneForPickedLevel(level)) eng::director().replaceScene(scene);
}

// Unlike replacing, this keeps the running scene on the stack, to be returned to by a pop.
void level_picked_push(int level) {
    if (eng::Scene* scene = sceneForPickedLevel(level)) eng::director().pushScene(scene);
}

int bestScore(int level) {
    if (!isValidLevel(level)) return 0;
    const char* key = all_keys_txt[level];
    // Searching the whole map separates a missing key, which is normal and silent, from an entry
    // of the wrong type or range, which earns a warning.
    const auto& stored = eng::settings().all();
    const auto it = stored.find(key);
    if (it == stored.end()) return 0;
    const int* v = std::get_if<int>(&it->second);
    // get_if yields null for any other type, so v is tested before it is read. 0 and 9999 pass;
    // 10000 falls through to the warning and reads as 0.
    if (v && *v >= 0 && *v <= kBestScoreLimit) return *v;
    eng::warnOnce(std::string("settings: ") + key +
                  " is not a score from 0 to 9999; reading it as no score yet");
    return 0;
}

// Another copy of the game may have stored a better score since this one read the file: the save
// keeps whichever is higher.
void storeBestScore(int level, int score) {
    // Leaves the comparison with the stored value to raiseInt, so callers need not read the best
    // score first. An invalid level stores nothing.
    if (isValidLevel(level)) eng::settings().raiseInt(all_keys_txt[level], score, kBestScoreLimit);
}

// Moves the index itself before asking for the scene, so during this move the level's factory
// already sees the new curr_level, which it does not on a direct pick.
void nex_lev() {
    const int old = curr_level;
    curr_level = old + 1;
    // Tests the old index: 13 still advances to 14, while 14 wraps to 0 before the value is used.
    if (old > 13) curr_level = 0;
    level_picked_replace(curr_level);
}
