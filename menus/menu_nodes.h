// Small node helpers the two menu screens share.
#pragma once

#include "engine/sprite.h"

namespace menus {

// A picture added to parent at pos (drawn above everything parent already holds).
inline eng::Sprite* addSprite(eng::Node* parent, const char* picture, eng::Vec2 pos) {
    eng::Sprite* s = eng::Sprite::create(picture);
    s->setPosition(pos);
    parent->addChild(s);
    return s;
}

// Buttons are hit-tested on their bounding box in the parent's space, so a pressed (shrunk) or
// turning button is hit where it is drawn.
inline bool inside(const eng::Node* n, eng::Vec2 p) {
    return n->boundingBox().containsPoint(p);
}

}  // namespace menus
