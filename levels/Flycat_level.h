// Mini-game 8 of the level table: for now an empty play area inside the shared frame (LevelLayer).
#pragma once

#include "frame/LevelLayer.h"

class Flycat_level : public LevelLayer {
  public:
    Flycat_level() : LevelLayer(8) {}
    static eng::Scene* createScene();

  protected:
    void InitAll() override;
};
