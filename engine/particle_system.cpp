// CPU particle simulation in gravity mode, and the two preset emitters.
#include "engine/particle_system.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "engine/internal/hooks.h"

namespace eng {
namespace {

// One stream for all emitters, apart from the game's generator: how many particles a frame
// emits depends on frame timing, and that must never shift the random numbers game rules draw.
constexpr uint32_t kDefaultSeed = 0x5eed1e55u;
std::mt19937& particleRng() {
    static std::mt19937 gen(kDefaultSeed);
    return gen;
}

// Uniform in [-1, 1], computed by hand so every standard library gives the same sequence.
float spread() {
    constexpr double kScale = 1.0 / 4294967295.0;
    return static_cast<float>(particleRng()() * kScale * 2.0 - 1.0);
}

float varied(float base, float variance) {
    return base + variance * spread();
}
float clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

Color4F variedColor(Color4F base, Color4F variance) {
    // Draw order r, g, b, a is part of the reproducible sequence.
    const float r = clamp01(varied(base.r, variance.r));
    const float g = clamp01(varied(base.g, variance.g));
    const float b = clamp01(varied(base.b, variance.b));
    const float a = clamp01(varied(base.a, variance.a));
    return {r, g, b, a};
}

// Change per second that takes `from` to `to` over a particle's life (none for a life of 0).
float perSecond(float from, float to, float life) {
    return life > 0 ? (to - from) / life : 0.0f;
}

}  // namespace

ParticleSystem::ParticleSystem() {
    internal::registerParticleSystem(this);
}

ParticleSystem::~ParticleSystem() {
    internal::unregisterParticleSystem(this);
}

void ParticleSystem::seedAll(uint32_t seed) {
    particleRng().seed(seed);
}

ParticleSystem* ParticleSystem::create(int totalParticles) {
    auto* p = new ParticleSystem();
    p->setTotalParticles(totalParticles);
    return p;
}

ParticleSystem* ParticleSystem::createSun(int totalParticles) {
    ParticleSystem* p = create(totalParticles);
    p->setBlendFunc(BlendFunc::additive());
    p->setDuration(kDurationInfinity);
    p->setGravity({0, 0});
    p->setAngle(90);
    p->setAngleVar(360);
    p->setSpeed(20);
    p->setSpeedVar(5);
    p->setLife(1);
    p->setLifeVar(0.5f);
    p->setStartSize(30);
    p->setStartSizeVar(10);
    p->setEndSize(kStartSizeEqualToEnd);
    p->setStartColor({0.76f, 0.25f, 0.12f, 1});
    p->setStartColorVar({0, 0, 0, 0});
    p->setEndColor({0, 0, 0, 1});
    p->setEndColorVar({0, 0, 0, 0});
    p->setEmissionRate(static_cast<float>(p->totalParticles()) / p->life());
    return p;
}

ParticleSystem* ParticleSystem::createSmoke(int totalParticles) {
    ParticleSystem* p = create(totalParticles);
    p->setBlendFunc(BlendFunc{});
    p->setDuration(kDurationInfinity);
    p->setGravity({0, 0});
    p->setAngle(90);
    p->setAngleVar(5);
    p->setSpeed(25);
    p->setSpeedVar(10);
    p->setLife(4);
    p->setLifeVar(1);
    p->setStartSize(60);
    p->setStartSizeVar(10);
    p->setEndSize(kStartSizeEqualToEnd);
    p->setStartColor({0.8f, 0.8f, 0.8f, 1});
    p->setStartColorVar({0.02f, 0.02f, 0.02f, 0});
    p->setEndColor({0, 0, 0, 1});
    p->setEndColorVar({0, 0, 0, 0});
    p->setPosVar({20, 0});
    p->setEmissionRate(static_cast<float>(p->totalParticles()) / p->life());
    return p;
}

namespace {
// The transform without its translation: for offsets and velocities.
Vec2 linearPart(const AffineTransform& t, Vec2 v) {
    return {t.a * v.x + t.c * v.y, t.b * v.x + t.d * v.y};
}
}  // namespace

void ParticleSystem::setTotalParticles(int n) {
    total_ = std::max(n, 0);
    if (particles_.size() > static_cast<size_t>(total_)) particles_.resize(total_);
    particles_.reserve(total_);
}

void ParticleSystem::resetSystem() {
    active_ = true;
    elapsed_ = 0;
    emitCounter_ = 0;
    particles_.clear();
}

void ParticleSystem::simulate(float dt) {
    if (dt < 0) return;
    if (active_) {
        emitDue(dt);
        elapsed_ += dt;
        if (duration_ != kDurationInfinity && elapsed_ >= duration_) stopSystem();
    }
    advanceParticles(dt);
}

void ParticleSystem::emitDue(float dt) {
    if (rate_ <= 0) return;
    emitCounter_ += static_cast<double>(rate_) * dt;
    // A hair of slack so that 100 per second over sixty 1/60 s frames gives 100, not 99.
    const double due = std::floor(emitCounter_ + 1e-6);
    emitCounter_ = std::max(0.0, emitCounter_ - due);
    const size_t room =
        static_cast<size_t>(total_) - std::min(particles_.size(), static_cast<size_t>(total_));
    // While the cap is reached nothing is banked: a full emitter does not burst when space frees up.
    const size_t count = std::min(room, static_cast<size_t>(due));
    if (count < static_cast<size_t>(due)) emitCounter_ = 0;
    if (count == 0) return;
    const AffineTransform toScene = nodeToWorldTransform();
    for (size_t i = 0; i < count; ++i) emitOne(toScene);
}

void ParticleSystem::emitOne(const AffineTransform& toScene) {
    Particle p{};
    // A negative drawn life means the particle lives 0 s: it is born and gone in the same step.
    p.timeToLive = std::max(0.0f, varied(life_, lifeVar_));
    const float life = p.timeToLive;

    // Born at the emitter's place in the scene, so the particle stays there when the emitter (or
    // anything it hangs on) moves on: moving emitters leave trails.
    // The spread and the direction are drawn in the emitter's own space and turned (and scaled)
    // with it, so a turned emitter sprays the way it points.
    const Size cs = contentSize();
    p.startPos = toScene.apply({anchorPoint().x * cs.width, anchorPoint().y * cs.height});
    p.pos = linearPart(toScene, {posVar_.x * spread(), posVar_.y * spread()});

    const float dirRad = degToRad(varied(angle_, angleVar_));
    const float speed = varied(speed_, speedVar_);
    p.dir = linearPart(toScene, {std::cos(dirRad) * speed, std::sin(dirRad) * speed});
    p.radialAccel = varied(radialAccel_, radialAccelVar_);
    p.tangentialAccel = varied(tangentialAccel_, tangentialAccelVar_);

    const Color4F start = variedColor(startColor_, startColorVar_);
    const Color4F end = variedColor(endColor_, endColorVar_);
    p.color = start;
    p.deltaColor = {perSecond(start.r, end.r, life), perSecond(start.g, end.g, life),
                    perSecond(start.b, end.b, life), perSecond(start.a, end.a, life)};

    p.size = std::max(0.0f, varied(startSize_, startSizeVar_));
    if (endSize_ != kStartSizeEqualToEnd) {
        const float endSize = std::max(0.0f, varied(endSize_, endSizeVar_));
        p.deltaSize = perSecond(p.size, endSize, life);
    }

    p.rotation = varied(startSpin_, startSpinVar_);
    p.deltaRotation = perSecond(p.rotation, varied(endSpin_, endSpinVar_), life);

    particles_.push_back(p);
}

void ParticleSystem::advanceParticles(float dt) {
    for (size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.timeToLive -= dt;
        if (p.timeToLive <= 0) {
            // Order among live particles does not matter; swap-remove keeps this O(1).
            p = particles_.back();
            particles_.pop_back();
            continue;
        }
        // Radial acceleration pushes away from the emission point, tangential turns about it.
        Vec2 radial;
        const float dist = std::sqrt(p.pos.x * p.pos.x + p.pos.y * p.pos.y);
        if (dist > 0) radial = p.pos * (1.0f / dist);
        const Vec2 tangential{-radial.y * p.tangentialAccel, radial.x * p.tangentialAccel};
        const Vec2 accel = radial * p.radialAccel + tangential + gravity_;
        p.dir += accel * dt;
        p.pos += p.dir * dt;
        p.color = {clamp01(p.color.r + p.deltaColor.r * dt), clamp01(p.color.g + p.deltaColor.g * dt),
                   clamp01(p.color.b + p.deltaColor.b * dt), clamp01(p.color.a + p.deltaColor.a * dt)};
        p.size = std::max(0.0f, p.size + p.deltaSize * dt);
        p.rotation += p.deltaRotation * dt;
        ++i;
    }
}

}  // namespace eng
