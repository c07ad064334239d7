// Mini-game 11 of the level table: for now an empty play area inside the shared frame (LevelLayer).
#pragma once

#include "frame/LevelLayer.h"

class kastr_level : public LevelLayer {
  public:
    kastr_level() : LevelLayer(11) {}
    static eng::Scene* createScene();

  protected:
    void InitAll() override;
};
