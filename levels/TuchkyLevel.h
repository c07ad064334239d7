// Mini-game 5 of the level table: for now an empty play area inside the shared frame (LevelLayer).
#pragma once

#include "frame/LevelLayer.h"

class TuchkyLevel : public LevelLayer {
  public:
    TuchkyLevel() : LevelLayer(5) {}
    static eng::Scene* createScene();

  protected:
    void InitAll() override;
};
