#include "levels/puzyr_level.h"

eng::Scene* puzyr_level::createScene() {
    return createLevelScene<puzyr_level>();
}

void puzyr_level::InitAll() {}
