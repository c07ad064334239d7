#include "levels/kolobok_level.h"

eng::Scene* kolobok_level::createScene() {
    return createLevelScene<kolobok_level>();
}

void kolobok_level::InitAll() {}
