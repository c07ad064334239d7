#include "levels/TuchkyLevel.h"

eng::Scene* TuchkyLevel::createScene() {
    return createLevelScene<TuchkyLevel>();
}

void TuchkyLevel::InitAll() {}
