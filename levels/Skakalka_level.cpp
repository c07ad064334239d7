#include "levels/Skakalka_level.h"

eng::Scene* Skakalka_level::createScene() {
    return createLevelScene<Skakalka_level>();
}

void Skakalka_level::InitAll() {}
