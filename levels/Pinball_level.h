// Mini-game 7 of the level table: for now an empty play area inside the shared frame (LevelLayer).
#pragma once

#include "frame/LevelLayer.h"

class Pinball_level : public LevelLayer {
  public:
    Pinball_level() : LevelLayer(7) {}
    static eng::Scene* createScene();

  protected:
    void InitAll() override;
};
