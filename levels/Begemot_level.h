// Mini-game 2 of the level table: for now an empty play area inside the shared frame (LevelLayer).
#pragma once

#include "frame/LevelLayer.h"

class Begemot_level : public LevelLayer {
  public:
    Begemot_level() : LevelLayer(2) {}
    static eng::Scene* createScene();

  protected:
    void InitAll() override;
};
