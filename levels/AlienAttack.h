// Mini-game 0 of the level table: for now an empty play area inside the shared frame (LevelLayer).
#pragma once

#include "frame/LevelLayer.h"

class AlienAttack : public LevelLayer {
  public:
    AlienAttack() : LevelLayer(0) {}
    static eng::Scene* createScene();

  protected:
    void InitAll() override;
};
