#include "levels/hamel_level.h"

eng::Scene* hamel_level::createScene() {
    return createLevelScene<hamel_level>();
}

void hamel_level::InitAll() {}
