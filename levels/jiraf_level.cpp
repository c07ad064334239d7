#include "levels/jiraf_level.h"

eng::Scene* jiraf_level::createScene() {
    return createLevelScene<jiraf_level>();
}

void jiraf_level::InitAll() {}
