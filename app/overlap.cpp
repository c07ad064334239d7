/*
 * Builds boxes from a node's position, content size and anchor, where position minus size times
 * anchor gives the lower-left corner, and leaves the overlap test to intersectsRect.
 */
#include "app/overlap.h"

using eng::Rect;

// A 100x100 picture at (200, 200) with a centre anchor gives a box from 175 to 225 on both axes.
// With anchor (0, 0) the box covers the picture's lower-left quarter instead.
bool collidesWithRect(const eng::Node* s, const Rect& r) {
    const eng::Size c = s->contentSize();
    const eng::Vec2 a = s->anchorPoint();
    const Rect box(s->x() - c.width * a.x * 0.5f, s->y() - c.height * a.y * 0.5f, c.width * 0.5f,
                   c.height * 0.5f);
    return box.intersectsRect(r);
}

namespace {
// Adds the group's position to the child's, so two boxes compare correctly only when both groups
// share a parent.
Rect pictureBoxInGroup(const eng::Node* pic, const eng::Node* group) {
    const eng::Size c = pic->contentSize();
    const eng::Vec2 a = pic->anchorPoint();
    return Rect(group->x() + pic->x() - c.width * a.x, group->y() + pic->y() - c.height * a.y, c.width,
                c.height);
}
}  // namespace

bool collidesWith(const eng::Node* a, const eng::Node* pa, const eng::Node* b, const eng::Node* pb) {
    return pictureBoxInGroup(a, pa).intersectsRect(pictureBoxInGroup(b, pb));
}

Rect MakeMyRect(const eng::Node* P, const eng::Node* A, const eng::Node* B) {
    const float psx = P->scaleX(), psy = P->scaleY();
    const Rect aBox = A->boundingBox();
    const float aw = aBox.size.width, ah = aBox.size.height;
    const float bh = B->boundingBox().size.height;
    const float x = P->x() + A->x() * psx - aw * psx * A->anchorPoint().x;
    const float y = P->y() + B->y() * psy - B->contentSize().height * psy * B->anchorPoint().y;
    // With A 80 high, B 100 high and P scaled by 0.5, the height is 20 + 50 = 70.
    return Rect(x, y, aw * psx, ah * psy * 0.5f + bh * psy);
}
