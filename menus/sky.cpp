#include "menus/sky.h"

#include "engine/sprite.h"

namespace {

struct SkyBand {
    const char* picture;
    float y;
    eng::Color3B color;
};

// Bottom to top of the drawing order; the third band is tinted blue to look farther away.
const SkyBand kSkyBands[MenuSky::kBands] = {
    {"MainMenu/nebo1.png", 484, eng::Color3B::white()},
    {"MainMenu/nebo3.png", 294, eng::Color3B::white()},
    {"MainMenu/nebo2.png", 184, eng::Color3B{200, 224, 255}},
    {"MainMenu/nebo2.png", 24, eng::Color3B::white()},
};

// The two copies of a band start one design width apart; a copy that is a whole picture left of
// the screen jumps two widths right, behind its twin.
constexpr float kCopyX[MenuSky::kCopies] = {640, 1920};
constexpr float kWrapBelowX = -640;
constexpr float kWrapJump = 2560;

}  // namespace

void MenuSky::addTo(eng::Node* parent) {
    for (int band = 0; band < kBands; ++band) {
        for (int i = 0; i < kCopies; ++i) {
            eng::Sprite* s = eng::Sprite::create(kSkyBands[band].picture);
            s->setPosition(kCopyX[i], kSkyBands[band].y);
            s->setBlendFunc(eng::BlendFunc::alphaPremultiplied());
            s->setColor(kSkyBands[band].color);
            parent->addChild(s);
            copies_[band][i] = s;
        }
    }
}

void MenuSky::scroll(const BandSteps& steps) {
    for (int band = 0; band < kBands; ++band) {
        for (eng::Sprite* s : copies_[band]) {
            float x = static_cast<float>(static_cast<double>(s->x()) - steps[band]);
            if (x < kWrapBelowX) x += kWrapJump;
            s->setPositionX(x);
        }
    }
}
