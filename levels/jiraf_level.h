// Mini-game 6 of the level table: for now an empty play area inside the shared frame (LevelLayer).
#pragma once

#include "frame/LevelLayer.h"

class jiraf_level : public LevelLayer {
  public:
    jiraf_level() : LevelLayer(6) {}
    static eng::Scene* createScene();

  protected:
    void InitAll() override;
};
