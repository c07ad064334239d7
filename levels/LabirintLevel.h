// Mini-game 3 of the level table: for now an empty play area inside the shared frame (LevelLayer).
#pragma once

#include "frame/LevelLayer.h"

class LabirintLevel : public LevelLayer {
  public:
    LabirintLevel() : LevelLayer(3) {}
    static eng::Scene* createScene();

  protected:
    void InitAll() override;
};
