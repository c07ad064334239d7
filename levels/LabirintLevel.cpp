#include "levels/LabirintLevel.h"

eng::Scene* LabirintLevel::createScene() {
    return createLevelScene<LabirintLevel>();
}

void LabirintLevel::InitAll() {}
