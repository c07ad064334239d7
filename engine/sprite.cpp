/*
 * Builds sprites with or without a picture and sets the content size together with the path, so
 * the two stay in step.
 */
#include "engine/sprite.h"

#include "engine/assets.h"

namespace eng {

Sprite* Sprite::create(const std::string& path) {
    Sprite* s = new Sprite();
    s->setTexture(path);
    return s;
}

Sprite* Sprite::create() {
    return new Sprite();
}

void Sprite::setTexture(const std::string& path) {
    path_ = path;
    setContentSize(path.empty() ? Size{} : assets().pictureSize(path));
}

}  // namespace eng
