#include "levels/edyat_level.h"

eng::Scene* edyat_level::createScene() {
    return createLevelScene<edyat_level>();
}

void edyat_level::InitAll() {}
