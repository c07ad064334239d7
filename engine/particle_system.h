// A CPU-simulated point-particle emitter in gravity mode. Particles are emitted at the emitter's
// position in scene coordinates (so they stay behind when the emitter or its parents move) and drawn as
// textured quads. It advances only through the director's frame step and pauses with its node.
#pragma once

#include <string>
#include <vector>

#include "engine/sprite.h"

namespace eng {

class ParticleSystem : public Node {
  public:
    // A plain emitter: nothing emitted until rate and life are set.
    static ParticleSystem* create(int totalParticles);
    // Presets: a warm glowing ball, and rising grey smoke. Both endless, additive/alpha blended.
    static ParticleSystem* createSun(int totalParticles = 350);
    static ParticleSystem* createSmoke(int totalParticles = 200);
    ~ParticleSystem() override;
    const char* typeName() const override { return "ParticleSystem"; }

    static constexpr float kDurationInfinity = -1;
    static constexpr float kStartSizeEqualToEnd = -1;

    struct Particle {
        Vec2 pos;       // relative to the emission point
        Vec2 startPos;  // emission point in scene coordinates at birth
        Vec2 dir;       // velocity, units/s
        float radialAccel, tangentialAccel;
        Color4F color, deltaColor;  // per second
        float size, deltaSize;
        float rotation, deltaRotation;
        float timeToLive;
    };

    void setTotalParticles(int n);
    int totalParticles() const { return total_; }
    void setTexture(const std::string& path) { texture_ = path; }
    const std::string& texture() const { return texture_; }
    void setBlendFunc(BlendFunc b) { blend_ = b; }
    BlendFunc blendFunc() const { return blend_; }

    void setDuration(float s) { duration_ = s; }  // kDurationInfinity = endless
    void setEmissionRate(float perSecond) { rate_ = perSecond; }
    void setAngle(float deg) { angle_ = deg; }
    void setAngleVar(float deg) { angleVar_ = deg; }
    void setGravity(Vec2 g) { gravity_ = g; }
    void setSpeed(float s) { speed_ = s; }
    void setSpeedVar(float s) { speedVar_ = s; }
    void setRadialAccel(float a) { radialAccel_ = a; }
    void setRadialAccelVar(float a) { radialAccelVar_ = a; }
    void setTangentialAccel(float a) { tangentialAccel_ = a; }
    void setTangentialAccelVar(float a) { tangentialAccelVar_ = a; }
    void setLife(float s) { life_ = s; }
    void setLifeVar(float s) { lifeVar_ = s; }
    void setStartSize(float s) { startSize_ = s; }
    void setStartSizeVar(float s) { startSizeVar_ = s; }
    void setEndSize(float s) { endSize_ = s; }  // kStartSizeEqualToEnd keeps the start size
    void setEndSizeVar(float s) { endSizeVar_ = s; }
    void setStartColor(Color4F c) { startColor_ = c; }
    void setStartColorVar(Color4F c) { startColorVar_ = c; }
    void setEndColor(Color4F c) { endColor_ = c; }
    void setEndColorVar(Color4F c) { endColorVar_ = c; }
    void setStartSpin(float deg) { startSpin_ = deg; }
    void setStartSpinVar(float deg) { startSpinVar_ = deg; }
    void setEndSpin(float deg) { endSpin_ = deg; }
    void setEndSpinVar(float deg) { endSpinVar_ = deg; }
    void setPosVar(Vec2 v) { posVar_ = v; }

    float duration() const { return duration_; }
    float emissionRate() const { return rate_; }
    float angle() const { return angle_; }
    float angleVar() const { return angleVar_; }
    Vec2 gravity() const { return gravity_; }
    float speed() const { return speed_; }
    float speedVar() const { return speedVar_; }
    float life() const { return life_; }
    float lifeVar() const { return lifeVar_; }
    float startSize() const { return startSize_; }
    float endSize() const { return endSize_; }
    Color4F startColor() const { return startColor_; }
    Color4F endColor() const { return endColor_; }
    Vec2 posVar() const { return posVar_; }

    void stopSystem() { active_ = false; }
    void resetSystem();
    bool isActive() const { return active_; }

    // Advances the simulation (called by the director's frame step).
    void simulate(float dt);
    const std::vector<Particle>& particles() const { return particles_; }

    // Reseeds the random stream that every emitter draws from (tests; a fixed seed repeats a run).
    // Emitters never draw from the game's shared generator, so effects cannot change game rules.
    static void seedAll(uint32_t seed);

  protected:
    ParticleSystem();

  private:
    void emitOne(const AffineTransform& toScene);
    void emitDue(float dt);
    void advanceParticles(float dt);

    int total_ = 0;
    std::string texture_;
    BlendFunc blend_ = BlendFunc::alphaPremultiplied();
    float duration_ = kDurationInfinity;
    float rate_ = 0, elapsed_ = 0;
    double emitCounter_ = 0;  // fractional particles owed; double so long runs emit exactly rate x time
    float angle_ = 90, angleVar_ = 0;
    Vec2 gravity_;
    float speed_ = 0, speedVar_ = 0;
    float radialAccel_ = 0, radialAccelVar_ = 0, tangentialAccel_ = 0, tangentialAccelVar_ = 0;
    float life_ = 0, lifeVar_ = 0;
    float startSize_ = 0, startSizeVar_ = 0, endSize_ = kStartSizeEqualToEnd, endSizeVar_ = 0;
    Color4F startColor_, startColorVar_{0, 0, 0, 0}, endColor_, endColorVar_{0, 0, 0, 0};
    float startSpin_ = 0, startSpinVar_ = 0, endSpin_ = 0, endSpinVar_ = 0;
    Vec2 posVar_;
    bool active_ = true;
    std::vector<Particle> particles_;
};

}  // namespace eng
