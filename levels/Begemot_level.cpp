#include "levels/Begemot_level.h"

eng::Scene* Begemot_level::createScene() {
    return createLevelScene<Begemot_level>();
}

void Begemot_level::InitAll() {}
