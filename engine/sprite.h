// A picture on screen, or (made without a path) an empty container with a zero content size.
#pragma once

#include <string>

#include "engine/node.h"

namespace eng {

// Source/destination blend factors. The default is straight alpha (src-alpha, one-minus-src-alpha);
// {One, OneMinusSrcAlpha} is meant for premultiplied pictures and is drawn so that it looks like
// ordinary alpha blending with our straight-alpha textures.
enum class BlendFactor { Zero, One, SrcAlpha, OneMinusSrcAlpha, DstColor };
struct BlendFunc {
    BlendFactor src = BlendFactor::SrcAlpha;
    BlendFactor dst = BlendFactor::OneMinusSrcAlpha;
    static BlendFunc alphaPremultiplied() { return {BlendFactor::One, BlendFactor::OneMinusSrcAlpha}; }
    static BlendFunc additive() { return {BlendFactor::SrcAlpha, BlendFactor::One}; }
    bool operator==(const BlendFunc& o) const { return src == o.src && dst == o.dst; }
};

class Sprite : public Node {
  public:
    // path is relative to the asset roots ("AlienLevel/tarelka.png"); content size is the
    // picture's pixel size. A missing picture warns once and gets a visible placeholder size.
    static Sprite* create(const std::string& path);
    // Empty container: no picture, content size 0 x 0.
    static Sprite* create();
    const char* typeName() const override { return "Sprite"; }

    // Changes the picture (and the content size to the new picture's size).
    void setTexture(const std::string& path);
    const std::string& picturePath() const { return path_; }  // empty for containers
    bool hasPicture() const { return !path_.empty(); }

    void setFlippedX(bool f) { flipX_ = f; }
    void setFlippedY(bool f) { flipY_ = f; }
    bool isFlippedX() const { return flipX_; }
    bool isFlippedY() const { return flipY_; }
    void setBlendFunc(BlendFunc b) { blend_ = b; }
    BlendFunc blendFunc() const { return blend_; }

  protected:
    Sprite() = default;

  private:
    std::string path_;
    bool flipX_ = false, flipY_ = false;
    BlendFunc blend_;
};

}  // namespace eng
