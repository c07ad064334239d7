/*
 * Ties level numbers to concrete scenes: a table of createScene pointers, ordered by level number,
 * is handed over row by row, followed by the main menu and the rest scene. Only function addresses
 * are passed, so no scene is built in this code.
 */
#include "game/scenes.h"

#include "app/level_registry.h"
#include "app/play_budget.h"
#include "levels/AlienAttack.h"
#include "levels/Begemot_level.h"
#include "levels/Flycat_level.h"
#include "levels/LabirintLevel.h"
#include "levels/Pinball_level.h"
#include "levels/Skakalka_level.h"
#include "levels/TuchkyLevel.h"
#include "levels/apple_level.h"
#include "levels/edyat_level.h"
#include "levels/hamel_level.h"
#include "levels/icecream_level.h"
#include "levels/jiraf_level.h"
#include "levels/kastr_level.h"
#include "levels/kolobok_level.h"
#include "levels/puzyr_level.h"
#include "menus/MainMenuScene.h"
#include "menus/RestScene.h"

namespace {

// In the order of the level table: index i starts the class named in row i.
const SceneFactory kLevelScenes[] = {
    &AlienAttack::createScene,   &apple_level::createScene,    &Begemot_level::createScene,
    &LabirintLevel::createScene, &edyat_level::createScene,    &TuchkyLevel::createScene,
    &jiraf_level::createScene,   &Pinball_level::createScene,  &Flycat_level::createScene,
    &puzyr_level::createScene,   &kolobok_level::createScene,  &kastr_level::createScene,
    &hamel_level::createScene,   &Skakalka_level::createScene, &icecream_level::createScene,
};
// Compares only the counts, so two swapped entries still compile and start the wrong game. The
// position must match the number a level gives LevelLayer: AlienAttack passes 0 and sits first,
// Begemot_level passes 2 and sits third.
static_assert(sizeof kLevelScenes / sizeof kLevelScenes[0] == kLevelCount,
              "one scene per row of the level table");

}  // namespace

void registerGameScenes() {
    for (int i = 0; i < kLevelCount; ++i) registerLevelScene(i, kLevelScenes[i]);
    registerFirstScene(&MainMenuScene::createScene);
    playBudget().registerRestScene(&RestScene::createScene);
}
