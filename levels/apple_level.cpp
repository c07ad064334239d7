#include "levels/apple_level.h"

eng::Scene* apple_level::createScene() {
    return createLevelScene<apple_level>();
}

void apple_level::InitAll() {}
