#include "engine/layer.h"

#include "engine/director.h"

namespace eng {

Layer* Layer::create() {
    return new Layer();
}

// Anchored at its bottom-left corner: a layer at (0, 0) covers the design area exactly, and
// moving it (a screen shake) moves everything on it by the same amount.
Layer::Layer() {
    setAnchorPoint({0, 0});
    setContentSize(director().designSize());
}

}  // namespace eng
