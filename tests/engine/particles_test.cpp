// Particle emitters driven through the director's frame step with 1/60 s frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "engine/director.h"
#include "engine/particle_system.h"
#include "engine/random.h"
#include "engine/scene.h"

namespace {

using namespace eng;

// Frame counts in these tests convert to seconds by this step: 60 frames are one second, 15 a
// quarter.
constexpr float kFrame = 1.0f / 60;

// SetUp resets the director before it creates the scene, so the new scene is the one that runs,
// and it reseeds the particle stream so that random draws repeat from test to test. Emitters
// advance only through director().step(), so a test sets one up, calls frames() and then looks at
// its particle list.
class ParticlesFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        director().reset();
        ParticleSystem::seedAll(1234);
        scene_ = Scene::create();
        director().runWithScene(scene_);
    }
    void TearDown() override { director().reset(); }

    // A still emitter whose particles outlive the test unless `life` says otherwise.
    ParticleSystem* addEmitter(int total, float rate, float life = 10) {
        // The emitter becomes a child of the running scene, which is what makes the director
        // advance it. The returned pointer is for use only while the emitter stays in the tree.
        ParticleSystem* p = ParticleSystem::create(total);
        p->setEmissionRate(rate);
        p->setLife(life);
        scene_->addChild(p);
        return p;
    }
    static void frames(int n) {
        for (int i = 0; i < n; ++i) director().step(kFrame);
    }
    static size_t count(const ParticleSystem* p) { return p->particles().size(); }

    Scene* scene_ = nullptr;
};

using ParticleEmission = ParticlesFixture;

TEST_F(ParticleEmission, EmitsRateTimesElapsedUpToTheCap) {
    // With a life of 10 s nothing dies within these runs, so the count equals the births: the
    // smaller of total and rate x frames / 60. For example 7.5/s for 120 frames gives 15, and
    // 100/s for 60 frames stops at a total of 50. At 1/s, 59 frames still owe less than a whole
    // particle and the 60th completes it.
    struct Case {
        int total;
        float rate;
        int frames;
        size_t expected;
    };
    const Case cases[] = {
        {500, 100, 60, 100}, {500, 100, 30, 50}, {50, 100, 60, 50}, {500, 7.5f, 120, 15},
        {500, 0, 60, 0},     {0, 100, 60, 0},    {500, 1, 59, 0},   {500, 1, 60, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.total << " at " << c.rate << "/s for " << c.frames << " frames");
        ParticleSystem* p = addEmitter(c.total, c.rate);
        frames(c.frames);
        EXPECT_EQ(count(p), c.expected);
        // The loop shares one scene, so the finished emitter is taken out before the next case
        // steps it again.
        p->removeFromParent();
    }
}

// At 100/s the emitter reaches 50 after about 30 frames and stays full for the rest. If the
// unspent time were saved up, raising the cap to 80 would fill all 30 new places in one frame,
// whereas one frame's share is 100 / 60, at most 2 particles.
TEST_F(ParticleEmission, FullEmitterBanksNothingAndShrinksWithItsCap) {
    ParticleSystem* p = addEmitter(50, 100);
    frames(120);  // full for the last half second
    ASSERT_EQ(count(p), 50u);
    p->setTotalParticles(80);
    frames(1);
    EXPECT_LE(count(p), 52u);  // the normal share of one frame, no burst for the time spent full
    p->setTotalParticles(20);
    // No frame runs between lowering the cap and this check, so the surplus has to go at once.
    EXPECT_EQ(count(p), 20u);
    frames(10);
    EXPECT_EQ(count(p), 20u);
}

TEST_F(ParticleEmission, FiniteDurationStopsEmittingUntilReset) {
    ParticleSystem* p = addEmitter(500, 100);
    // Emission lasts 0.5 s at 100/s, which gives 50 births. The second half of the 60 frames adds
    // none, and the long life keeps the 50 in the list.
    p->setDuration(0.5f);
    frames(60);
    EXPECT_EQ(count(p), 50u);
    EXPECT_FALSE(p->isActive());
    p->resetSystem();
    EXPECT_TRUE(p->isActive());
    EXPECT_EQ(count(p), 0u);
    // Fifteen frames after the reset give 100 x 15 / 60 = 25, so the emission clock started again
    // from zero.
    frames(15);
    EXPECT_EQ(count(p), 25u);
}

using ParticleLife = ParticlesFixture;

TEST_F(ParticleLife, ParticlesDieAfterTheirLife) {
    ParticleSystem* p = addEmitter(500, 60, 0.5f);
    frames(60);
    // Stopping ends the births but leaves the living particles to run out their time. The youngest
    // has about 29 steps left, so a few are still there after 27 frames and none after 31.
    p->stopSystem();
    EXPECT_EQ(count(p), 29u);  // one born per frame, each gone in its 30th step
    frames(27);
    EXPECT_GT(count(p), 0u);
    frames(4);
    EXPECT_EQ(count(p), 0u);
}

TEST_F(ParticleLife, NegativeDrawnLifeMeansGoneAtBirth) {
    ParticleSystem* p = addEmitter(1000, 600, 0.2f);
    // Life is drawn from 0.2 - 1 to 0.2 + 1, which is where the upper bound of 1.2 below comes
    // from. One second at 600/s stays under the cap of 1000, so a count below 300 is due to
    // particles that are gone, not to a full emitter.
    p->setLifeVar(1);  // most draws fall below zero
    frames(60);
    EXPECT_GT(count(p), 0u);
    EXPECT_LT(count(p), 300u);
    for (const auto& q : p->particles()) {
        EXPECT_GT(q.timeToLive, 0.0f);
        EXPECT_LE(q.timeToLive, 1.2f);
    }
}

using ParticleMotion = ParticlesFixture;

TEST_F(ParticleMotion, SpeedGravityColourSizeAndSpinFollowTheSettings) {
    // A total of 1 with one birth per frame gives a single particle born in the first frame, so
    // its age is known exactly and particles()[0] is the one meant.
    ParticleSystem* rising = addEmitter(1, 60, 10);
    rising->setAngle(90);
    rising->setSpeed(100);
    rising->setGravity({0, -20});
    ParticleSystem* fading = addEmitter(1, 60, 1);
    fading->setStartColor({1, 0, 0, 1});
    fading->setEndColor({0, 0, 1, 0});
    fading->setStartSize(30);
    fading->setEndSize(10);
    fading->setEndSpin(90);
    ParticleSystem* steady = addEmitter(1, 60, 1);
    steady->setStartSize(30);
    // This special end size means no change, so the size can be compared exactly, without a
    // tolerance.
    steady->setEndSize(ParticleSystem::kStartSizeEqualToEnd);

    // Half of the fading particle's one-second life: colour, size and spin must stand midway, for
    // example 30 to 10 gives 20. It is checked here because by frame 60 that life is over.
    frames(30);
    ASSERT_EQ(count(fading), 1u);
    const auto& f = fading->particles()[0];
    EXPECT_NEAR(f.color.r, 0.5f, 1e-3);
    EXPECT_NEAR(f.color.b, 0.5f, 1e-3);
    EXPECT_NEAR(f.color.a, 0.5f, 1e-3);
    EXPECT_NEAR(f.size, 20.0f, 1e-3);
    EXPECT_NEAR(f.rotation, 45.0f, 1e-3);
    EXPECT_EQ(steady->particles()[0].size, 30.0f);

    frames(30);
    ASSERT_EQ(count(rising), 1u);
    const auto& r = rising->particles()[0];
    EXPECT_NEAR(r.dir.x, 0.0f, 1e-4);
    EXPECT_NEAR(r.dir.y, 80.0f, 1e-3);
    // Each step changes the speed first and then moves, so the pull adds up as 1 + 2 + ... + 60 =
    // 1830 and the height is about 89.83. The exact formula would give 90, which the tolerance
    // rejects.
    EXPECT_NEAR(r.pos.y, 100.0f - 20.0f * 1830 / 3600, 1e-2);  // sixty semi-implicit Euler steps
}

// Particles stay where they were born in the parent's space, so a moving emitter draws a trail.
TEST_F(ParticleMotion, MovingEmitterLeavesATrail) {
    ParticleSystem* p = addEmitter(100, 60);
    std::set<float> expected;
    for (int f = 1; f <= 10; ++f) {
        // The emitter moves before the step, so the one particle born in that frame starts at the
        // new place.
        p->setPosition(10.0f * f, 5);
        expected.insert(10.0f * f);
        frames(1);
    }
    std::set<float> born;
    for (const auto& q : p->particles()) {
        born.insert(q.startPos.x);
        EXPECT_EQ(q.startPos.y, 5.0f);
        EXPECT_EQ(q.pos, Vec2());  // no speed, no spread: still at its emission point
    }
    EXPECT_EQ(born, expected);
}

using ParticleDirector = ParticlesFixture;

TEST_F(ParticleDirector, OnlyAnUnpausedEmitterInTheRunningSceneAdvances) {
    ParticleSystem* p = addEmitter(500, 60);
    frames(30);
    ASSERT_EQ(count(p), 30u);
    // A copy of the number, since the list may change as frames run.
    const float ttl = p->particles()[0].timeToLive;

    p->pause();
    frames(30);
    EXPECT_EQ(count(p), 30u);
    EXPECT_EQ(p->particles()[0].timeToLive, ttl);
    p->resume();
    // The paused half second is not made up for: 30 frames add 30 particles and no more. The same
    // holds below for the time spent under another scene.
    frames(30);
    EXPECT_EQ(count(p), 60u);

    director().pushScene(Scene::create());
    frames(30);
    EXPECT_EQ(count(p), 60u);
    director().popScene();
    frames(30);
    EXPECT_EQ(count(p), 90u);

    p->removeFromParent();  // deleted and unregistered: later frames must not touch it
    // The emitter pointer is dead here, so the test just steps on and reads nothing through it.
    frames(30);
}

using ParticlePresets = ParticlesFixture;

TEST_F(ParticlePresets, SunGlowsAndSmokeRises) {
    ParticleSystem* sun = ParticleSystem::createSun();
    ParticleSystem* smoke = ParticleSystem::createSmoke();
    EXPECT_EQ(sun->totalParticles(), 350);
    EXPECT_EQ(sun->emissionRate(), 350.0f);
    EXPECT_EQ(sun->blendFunc(), BlendFunc::additive());
    EXPECT_EQ(sun->texture(), "");
    EXPECT_EQ(sun->startColor(), Color4F({0.76f, 0.25f, 0.12f, 1}));
    EXPECT_EQ(smoke->totalParticles(), 200);
    EXPECT_EQ(smoke->emissionRate(), 50.0f);
    EXPECT_EQ(smoke->blendFunc(), BlendFunc());
    EXPECT_EQ(smoke->posVar(), Vec2(20, 0));
    for (ParticleSystem* p : {sun, smoke}) {
        EXPECT_EQ(p->duration(), ParticleSystem::kDurationInfinity);
        EXPECT_EQ(p->endSize(), ParticleSystem::kStartSizeEqualToEnd);
        scene_->addChild(p);
    }
    smoke->setPosition(300, 100);
    frames(30);
    // Half a second at 350/s allows at most 175 births, so the bound of 100 leaves room for early
    // deaths.
    EXPECT_GT(count(sun), 100u);
    for (const auto& q : sun->particles()) {
        EXPECT_EQ(q.deltaSize, 0.0f);
        EXPECT_GE(q.size, 20.0f);
        EXPECT_LE(q.size, 40.0f);
    }
    ASSERT_GT(count(smoke), 10u);
    for (const auto& q : smoke->particles()) {
        EXPECT_GT(q.dir.y, 0.0f);                    // upwards, within 5 degrees
        EXPECT_LE(std::abs(q.pos.x), 20.0f + 3.0f);  // spread plus half a second of drift
        // The random spread goes into pos, which is relative to the birth place. startPos is
        // therefore exactly the emitter's position even with a posVar of 20.
        EXPECT_EQ(q.startPos, Vec2(300, 100));
    }
}

using ParticleRandomness = ParticlesFixture;

TEST_F(ParticleRandomness, OwnStreamIsRepeatableAndLeavesTheGameGeneratorAlone) {
    // One full run in a fresh scene. It returns the particles' x positions and the next number
    // from the game generator, which shows whether the particles drew from that generator.
    auto run = [this](uint32_t seed) {
        director().reset();
        ParticleSystem::seedAll(seed);
        rng().seed(99);
        scene_ = Scene::create();
        director().runWithScene(scene_);
        ParticleSystem* p = addEmitter(500, 300, 1);
        p->setLifeVar(0.5f);
        p->setAngleVar(360);
        p->setSpeed(50);
        p->setSpeedVar(20);
        p->setPosVar({30, 30});
        frames(40);
        std::vector<float> xs;
        for (const auto& q : p->particles()) xs.push_back(q.pos.x);
        return std::make_pair(xs, rng().intIn(0, 1 << 30));
    };
    // The baseline is the first number after seeding with 99. Each run seeds with 99 too, so an
    // equal number means that nothing was drawn in between.
    rng().seed(99);
    const int untouched = rng().intIn(0, 1 << 30);
    const auto first = run(5);
    const auto again = run(5);
    const auto other = run(6);
    EXPECT_EQ(first.second, untouched);
    EXPECT_EQ(other.second, untouched);
    EXPECT_EQ(first.first, again.first);
    EXPECT_NE(first.first, other.first);
}

}  // namespace
