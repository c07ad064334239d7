// Mini-game 4 of the level table: for now an empty play area inside the shared frame (LevelLayer).
#pragma once

#include "frame/LevelLayer.h"

class edyat_level : public LevelLayer {
  public:
    edyat_level() : LevelLayer(4) {}
    static eng::Scene* createScene();

  protected:
    void InitAll() override;
};
