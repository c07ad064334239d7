#include "levels/icecream_level.h"

eng::Scene* icecream_level::createScene() {
    return createLevelScene<icecream_level>();
}

void icecream_level::InitAll() {}
