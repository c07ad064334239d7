// Mini-game 1 of the level table: for now an empty play area inside the shared frame (LevelLayer).
#pragma once

#include "frame/LevelLayer.h"

class apple_level : public LevelLayer {
  public:
    apple_level() : LevelLayer(1) {}
    static eng::Scene* createScene();

  protected:
    void InitAll() override;
};
