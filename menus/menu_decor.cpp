/*
 * Builds the main menu's ray wheels and star trail from fixed settings and returns them without a
 * parent, so the caller must attach them.
 */
#include "menus/menu_decor.h"

#include "engine/particle_system.h"
#include "engine/random.h"
#include "engine/sprite.h"

const RayScales kFixedRayScales = {0.8f, 1.0f, 0.9f, 0.7f, 0.6f, 0.8f, 0.9f, 1.0f, 0.7f, 0.8f, 1.0f, 0.9f};

namespace {
constexpr float kRayStepDegrees = 30;
constexpr uint8_t kRayOpacity = 180;
}  // namespace

RayScales randomRayScales() {
    RayScales scales{};
    for (float& s : scales) s = 0.7f + 0.3f * eng::rng().real01();
    return scales;
}

eng::Sprite* makeRayWheel(eng::Vec2 pos, const RayScales& scales) {
    eng::Sprite* wheel = eng::Sprite::create();
    wheel->setPosition(pos);
    for (int i = 0; i < kRaysPerWheel; ++i) {
        eng::Sprite* ray = eng::Sprite::create("MainMenu/ray1.png");
        // Anchoring at the middle of the right edge puts that end on the wheel's centre, so
        // rotation fans the rays out and scaling moves only their outer ends.
        ray->setAnchorPoint({1.0f, 0.5f});
        ray->setOpacity(kRayOpacity);
        ray->setRotation(kRayStepDegrees * i);
        ray->setScale(scales[i]);
        wheel->addChild(ray);
    }
    return wheel;
}

eng::ParticleSystem* makeStarTrail() {
    eng::ParticleSystem* stars = eng::ParticleSystem::create(500);
    stars->setTexture("MainMenu/star2.png");
    stars->setEmissionRate(100);
    stars->setAngle(180);
    stars->setBlendFunc(eng::BlendFunc::alphaPremultiplied());
    stars->setDuration(eng::ParticleSystem::kDurationInfinity);
    stars->setStartColor({1, 0, 0, 1});
    stars->setEndColor({1, 1, 1, 1});
    stars->setStartSize(30);
    stars->setEndSize(1);
    stars->setSpeed(400);
    stars->setSpeedVar(20);
    // At 100 stars a second, about 50 are alive at once, each travelling roughly 200 units (400 x
    // 0.5) before it vanishes.
    stars->setLife(0.5f);
    stars->setPosition(-300, 0);
    stars->setPosVar({0, 50});
    return stars;
}
