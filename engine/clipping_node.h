// Shows its children only inside (or, inverted, only outside) the shape its stencil node draws.
// The stencil is owned by the clipping node, lives in the clipping node's space, is never drawn
// itself, and may be moved like any node.
#pragma once

#include "engine/node.h"

namespace eng {

class ClippingNode : public Node {
  public:
    static ClippingNode* create(Node* stencil);
    ~ClippingNode() override;
    const char* typeName() const override { return "ClippingNode"; }

    Node* stencil() const { return stencil_; }
    void setInverted(bool inv) { inverted_ = inv; }
    bool isInverted() const { return inverted_; }
    void setAlphaThreshold(float t) { alphaThreshold_ = t; }
    float alphaThreshold() const { return alphaThreshold_; }

  protected:
    ClippingNode() = default;

  private:
    Node* stencil_ = nullptr;
    bool inverted_ = false;
    float alphaThreshold_ = 1;
};

}  // namespace eng
