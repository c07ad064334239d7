#include "levels/Flycat_level.h"

eng::Scene* Flycat_level::createScene() {
    return createLevelScene<Flycat_level>();
}

void Flycat_level::InitAll() {}
