/*
 * Collects line segments and solid rectangles in two lists that grow until clear() empties both;
 * each append or clear bumps one revision counter, so a reader can compare numbers to notice
 * changed geometry.
 */
#include "engine/draw_node.h"

namespace eng {

DrawNode* DrawNode::create(float defaultLineWidth) {
    DrawNode* d = new DrawNode();
    d->lineWidth_ = defaultLineWidth;
    return d;
}

void DrawNode::drawLine(Vec2 from, Vec2 to, Color4F color) {
    drawSegment(from, to, lineWidth_, color);
}

void DrawNode::drawSegment(Vec2 from, Vec2 to, float width, Color4F color) {
    segments_.push_back({from, to, width, color});
    ++revision_;
}

void DrawNode::drawSolidRect(Vec2 origin, Vec2 dest, Color4F color) {
    rects_.push_back({origin, dest, color});
    ++revision_;
}

void DrawNode::clear() {
    segments_.clear();
    rects_.clear();
    ++revision_;
}

}  // namespace eng
