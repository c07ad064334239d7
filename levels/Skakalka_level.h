// Mini-game 13 of the level table: for now an empty play area inside the shared frame (LevelLayer).
#pragma once

#include "frame/LevelLayer.h"

class Skakalka_level : public LevelLayer {
  public:
    Skakalka_level() : LevelLayer(13) {}
    static eng::Scene* createScene();

  protected:
    void InitAll() override;
};
