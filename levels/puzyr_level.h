// Mini-game 9 of the level table: for now an empty play area inside the shared frame (LevelLayer).
#pragma once

#include "frame/LevelLayer.h"

class puzyr_level : public LevelLayer {
  public:
    puzyr_level() : LevelLayer(9) {}
    static eng::Scene* createScene();

  protected:
    void InitAll() override;
};
