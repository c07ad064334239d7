#include "levels/AlienAttack.h"

eng::Scene* AlienAttack::createScene() {
    return createLevelScene<AlienAttack>();
}

void AlienAttack::InitAll() {}
