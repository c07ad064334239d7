#include "engine/label.h"

#include "engine/assets.h"

namespace eng {

Label* Label::createWithTTF(const std::string& text, const std::string& fontPath, float fontSize) {
    Label* l = new Label();
    l->text_ = text;
    l->font_ = fontPath;
    l->fontSize_ = fontSize;
    l->remeasure();
    return l;
}

void Label::setString(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    remeasure();
}

// Measured at once so that code placing the label by its size right after setString() sees the
// new text's size.
void Label::remeasure() {
    setContentSize(assets().textSize(font_, fontSize_, text_));
    ++revision_;
}

}  // namespace eng
