#include "levels/Pinball_level.h"

eng::Scene* Pinball_level::createScene() {
    return createLevelScene<Pinball_level>();
}

void Pinball_level::InitAll() {}
