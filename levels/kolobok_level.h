// Mini-game 10 of the level table: for now an empty play area inside the shared frame (LevelLayer).
#pragma once

#include "frame/LevelLayer.h"

class kolobok_level : public LevelLayer {
  public:
    kolobok_level() : LevelLayer(10) {}
    static eng::Scene* createScene();

  protected:
    void InitAll() override;
};
