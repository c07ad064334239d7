// Immediate geometry kept until clear(): straight lines of a width and solid rectangles, in the
// node's own space. Appending is O(1); thousands of segments stay cheap.
#pragma once

#include <vector>

#include "engine/node.h"

namespace eng {

class DrawNode : public Node {
  public:
    static DrawNode* create(float defaultLineWidth = 1);
    const char* typeName() const override { return "DrawNode"; }

    struct Segment {
        Vec2 from, to;
        float width;
        Color4F color;
    };
    struct SolidRect {
        Vec2 origin, dest;  // opposite corners
        Color4F color;
    };

    void setLineWidth(float w) { lineWidth_ = w; }
    float lineWidth() const { return lineWidth_; }
    // Uses the node's line width.
    void drawLine(Vec2 from, Vec2 to, Color4F color);
    void drawSegment(Vec2 from, Vec2 to, float width, Color4F color);
    void drawSolidRect(Vec2 origin, Vec2 dest, Color4F color);
    void clear();

    const std::vector<Segment>& segments() const { return segments_; }
    const std::vector<SolidRect>& rects() const { return rects_; }
    unsigned revision() const { return revision_; }

  protected:
    DrawNode() = default;

  private:
    float lineWidth_ = 1;
    std::vector<Segment> segments_;
    std::vector<SolidRect> rects_;
    unsigned revision_ = 0;
};

}  // namespace eng
