// A full-screen container (content size = design size) that game screens derive from.
#pragma once

#include "engine/node.h"

namespace eng {

class Layer : public Node {
  public:
    static Layer* create();
    const char* typeName() const override { return "Layer"; }

  protected:
    Layer();
};

}  // namespace eng
