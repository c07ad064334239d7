// One frame (director step of 1/60 s) of the two physics mini-games at their busiest: the
// ice-cream level with its whole pool of 100 balls in play over 20 moving cups at world speed 4,
// and the pinball table with three balls at world speed 2. Each table is driven the way its level
// drives it (cups moved by code, flippers and spinners held every frame, bumpers kicking balls).
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/director.h"
#include "engine/node.h"
#include "engine/physics.h"
#include "engine/random.h"
#include "engine/scene.h"

namespace {

using namespace eng;

constexpr float kFrame = 1.0f / 60;

Node* addBody(Scene* scene, Vec2 pos, BodyDef def, float rotation = 0) {
    Node* n = Node::create();
    n->setPosition(pos);
    n->setRotation(rotation);
    n->setPhysicsBody(PhysicsBody::create(def));
    scene->addChild(n);
    return n;
}

BodyDef fixed(ShapeDef s) {
    BodyDef d;
    d.dynamic = false;
    d.shapes = {std::move(s)};
    return d;
}

Scene* freshPhysicsScene(float speed) {
    director().reset();
    rng().seed(1);
    Scene* scene = Scene::createWithPhysics();
    scene->physicsWorld()->setSpeed(speed);
    director().runWithScene(scene);
    return scene;
}

// ---- ice-cream ----

class IceCreamTable {
  public:
    IceCreamTable() : scene_(freshPhysicsScene(4)) {
        const PhysicsMaterial dead{0, 0, 0};
        for (int i = 0; i < 20; ++i) {
            ShapeDef outline = edgeChainShape({{-60, 54}, {-44, -15}, {41, -15}, {60, 54}}, dead, 1);
            cups_.push_back(addBody(scene_, {240.0f + 70 * i, 330}, fixed(outline)));
        }
        // Five balls over each cup: most come to lie in the cups and on each other, the rest spill.
        for (int i = 0; i < 100; ++i) {
            BodyDef d;
            d.shapes = {circleShape(25, dead)};
            Node* ball = addBody(scene_, {cups_[i % 20]->x(), 400.0f + 55 * (i / 20)}, d);
            ball->physicsBody()->addMass(10000);
            balls_.push_back(ball);
        }
    }
    ~IceCreamTable() { director().reset(); }

    void frame() {
        // The level's tick moves the cups 4.92 units 48 times a second at the end of a game.
        for (Node* cup : cups_) {
            float x = cup->x() - 4.92f * 48 / 60;
            cup->setPositionX(x < 240 ? x + 1400 : x);
        }
        // A ball lost below the screen is dropped again from a dispenser, keeping all 100 in play.
        for (Node* ball : balls_) {
            if (ball->y() < -100) {
                ball->setPosition(dropPoint());
                ball->physicsBody()->setDynamic(false);
                ball->physicsBody()->setDynamic(true);
            }
        }
        director().step(kFrame);
    }

  private:
    // Under one of the three dispensers, as the level drops them.
    static Vec2 dropPoint() { return {static_cast<float>(1009 - 270 * rng().intIn(0, 2)), 566}; }
    Scene* scene_;
    std::vector<Node*> cups_, balls_;
};

void BM_IceCreamWorstCaseFrame(benchmark::State& state) {
    IceCreamTable table;
    for (int i = 0; i < 60; ++i) table.frame();  // the balls have landed
    for (auto _ : state) table.frame();
}
BENCHMARK(BM_IceCreamWorstCaseFrame)->Unit(benchmark::kMillisecond);

// ---- pinball ----

class PinballTable {
  public:
    PinballTable() : scene_(freshPhysicsScene(2)) {
        const PhysicsMaterial wall{1, 1, 1}, bumper{0.7f, 0.7f, 0.7f};
        addBody(scene_, {102, 0}, fixed(boxShape({20, 300}, wall, {0, 150})));
        addWall({0, 384}, {2, 768}, 1);
        addWall({1279, 384}, {2, 768}, 1);
        addWall({640, 767}, {1280, 2}, 0);
        addBody(scene_, {45, 710}, fixed(boxShape({20, 300}, wall)), 45);
        addBody(scene_, {297, 100},
                fixed(polygonShape({{-185, 100}, {185, 0}, {185, -100}, {-185, -100}}, wall)));
        addBody(scene_, {1091, 100},
                fixed(polygonShape({{-185, 0}, {185, 100}, {185, -100}, {-185, -100}}, wall)));
        flippers_ = {addFlipper({527, 52}, 10), addFlipper({861, 52}, -10)};
        for (Vec2 at : {Vec2(674, 650), Vec2(274, 350), Vec2(1074, 350)}) {
            BodyDef d = fixed(circleShape(50, bumper));
            d.contactTestMask = 1;
            bumpers_.push_back(addBody(scene_, at, d));
        }
        for (Vec2 at : {Vec2(494, 550), Vec2(894, 450), Vec2(1180, 650)}) {
            BodyDef d;
            d.shapes = {boxShape({120, 20}, bumper)};
            d.gravityEnabled = false;
            d.contactTestMask = 1;
            spinners_.push_back({addBody(scene_, at, d), at});
        }
        for (int i = 0; i < 3; ++i) {
            BodyDef d;
            d.shapes = {circleShape(42, {0.7f, 1, 1})};
            d.mass = 1000;
            d.contactTestMask = 1;
            balls_.push_back(addBody(scene_, {51, 51.0f + 100 * i}, d));
            launch(balls_.back());
        }
        scene_->physicsWorld()->onContactBegin = [this](Node* a, Node* b) { return kickOffBumper(a, b); };
    }
    ~PinballTable() { director().reset(); }

    void frame() {
        const float spins[] = {10, -4, -11};
        for (size_t i = 0; i < spinners_.size(); ++i) {
            spinners_[i].node->setPosition(spinners_[i].home);
            spinners_[i].node->physicsBody()->setVelocity({0, 0});
            spinners_[i].node->physicsBody()->setAngularVelocity(spins[i]);
        }
        // Both flippers swing up every second and fall back, as a child tapping would make them.
        bool flip = ++frames_ % 60 == 0;
        for (size_t i = 0; i < flippers_.size(); ++i) {
            Node* f = flippers_[i].node;
            float sign = i == 0 ? 1 : -1;
            f->setPosition(flippers_[i].home);
            f->physicsBody()->setVelocity({0, 0});
            if (flip) f->physicsBody()->setAngularVelocity(10 * sign);
            if (sign * f->rotation() < -25) {
                f->physicsBody()->setAngularVelocity(0);
                f->setRotation(-23 * sign);
            } else if (sign * f->rotation() < 10 && frames_ % 3 == 0) {
                f->setRotation(f->rotation() + 4 * sign);
            }
        }
        for (Node* ball : balls_) {
            if (ball->y() < -50) launch(ball);
        }
        director().step(kFrame);
    }

  private:
    struct Held {
        Node* node;
        Vec2 home;
    };
    void addWall(Vec2 at, Size size, uint32_t test) {
        BodyDef d = fixed(boxShape(size, {1, 1, 1}));
        d.contactTestMask = test;
        addBody(scene_, at, d);
    }
    Held addFlipper(Vec2 at, float rotation) {
        BodyDef d;
        d.shapes = {boxShape({160, 30}, {1, 1, 1})};
        d.mass = 10000000;
        d.gravityEnabled = false;
        return {addBody(scene_, at, d, rotation), at};
    }
    static void launch(Node* ball) {
        ball->setPosition({51, 251});
        ball->physicsBody()->setAngularVelocity(rng().realIn(-10, 10));
        ball->physicsBody()->setVelocity(
            {static_cast<float>(rng().intIn(-10, 10)), static_cast<float>(rng().intIn(800, 1500))});
    }
    bool kickOffBumper(Node* a, Node* b) {
        for (Node* bumper : bumpers_) {
            Node* other = a == bumper ? b : b == bumper ? a : nullptr;
            if (other && other->physicsBody()) {
                other->physicsBody()->setVelocity(
                    {static_cast<float>(rng().intIn(-200, 200)), static_cast<float>(rng().intIn(-200, 200))});
            }
        }
        return true;
    }
    Scene* scene_;
    std::vector<Held> flippers_, spinners_;
    std::vector<Node*> bumpers_, balls_;
    int frames_ = 0;
};

void BM_PinballThreeBallsFrame(benchmark::State& state) {
    PinballTable table;
    for (int i = 0; i < 120; ++i) table.frame();
    for (auto _ : state) table.frame();
}
BENCHMARK(BM_PinballThreeBallsFrame)->Unit(benchmark::kMillisecond);

}  // namespace
