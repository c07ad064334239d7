// Mini-game 14 of the level table: for now an empty play area inside the shared frame (LevelLayer).
#pragma once

#include "frame/LevelLayer.h"

class icecream_level : public LevelLayer {
  public:
    icecream_level() : LevelLayer(14) {}
    static eng::Scene* createScene();

  protected:
    void InitAll() override;
};
