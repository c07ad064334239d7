#include "levels/kastr_level.h"

eng::Scene* kastr_level::createScene() {
    return createLevelScene<kastr_level>();
}

void kastr_level::InitAll() {}
