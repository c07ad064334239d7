// A line of text in a TTF font. Its content size is the measured text and is correct right after
// setString().
#pragma once

#include <string>

#include "engine/node.h"

namespace eng {

class Label : public Node {
  public:
    // fontPath relative to the asset roots ("fonts/bambina.ttf"); fontSize in points (design units).
    static Label* createWithTTF(const std::string& text, const std::string& fontPath, float fontSize);
    const char* typeName() const override { return "Label"; }

    void setString(const std::string& text);
    const std::string& string() const { return text_; }
    const std::string& fontPath() const { return font_; }
    float fontSize() const { return fontSize_; }
    // Colour of the glyphs (the node colour multiplies it).
    void setTextColor(Color4B c) { textColor_ = c; }
    Color4B textColor() const { return textColor_; }
    // Bumped whenever text, font or size change, so renderers re-rasterise only then.
    unsigned revision() const { return revision_; }

  protected:
    Label() = default;

  private:
    void remeasure();
    std::string text_;
    std::string font_;
    float fontSize_ = 12;
    Color4B textColor_;
    unsigned revision_ = 0;
};

}  // namespace eng
