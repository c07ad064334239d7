// Mini-game 12 of the level table: for now an empty play area inside the shared frame (LevelLayer).
#pragma once

#include "frame/LevelLayer.h"

class hamel_level : public LevelLayer {
  public:
    hamel_level() : LevelLayer(12) {}
    static eng::Scene* createScene();

  protected:
    void InitAll() override;
};
