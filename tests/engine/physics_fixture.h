// Shared by the physics tests: a scene with a physics world run by the director, fixed 1/60 s
// frames, and the bodies the two physics mini-games are made of (cups, balls, floors).
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/director.h"
#include "engine/node.h"
#include "engine/physics.h"
#include "engine/random.h"
#include "engine/scene.h"

namespace physics_test {

using namespace eng;

inline constexpr float kFrame = 1.0f / 60;
inline const PhysicsMaterial kDead{0, 0, 0};       // the ice-cream balls and cups
inline const PhysicsMaterial kBouncy{0.7f, 1, 1};  // the pinball balls
inline const PhysicsMaterial kWall{1, 1, 1};
// The ice-cream cup: a trapezoid open at the top, relative to the cup's centre.
inline const std::vector<Vec2> kCupOutline{{-60, 54}, {-44, -15}, {41, -15}, {60, 54}};

inline BodyDef ballDef(float radius, PhysicsMaterial m = kDead) {
    BodyDef d;
    d.shapes = {circleShape(radius, m)};
    return d;
}

inline BodyDef fixedDef(ShapeDef shape) {
    BodyDef d;
    d.dynamic = false;
    d.shapes = {std::move(shape)};
    return d;
}

class PhysicsFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        director().reset();
        rng().seed(1);
        scene_ = Scene::createWithPhysics();
        director().runWithScene(scene_);
        world_ = scene_->physicsWorld();
    }
    void TearDown() override { director().reset(); }

    Node* addBody(Vec2 pos, const BodyDef& def, Node* parent = nullptr) {
        Node* n = Node::create();
        n->setPosition(pos);
        n->setPhysicsBody(PhysicsBody::create(def));
        (parent ? parent : scene_)->addChild(n);
        return n;
    }
    // A flat floor of several links, joined under x = 740, so a ball landing there touches two.
    Node* addFloor(float y = 100) {
        return addBody({640, y},
                       fixedDef(edgeChainShape({{-300, 0}, {-100, 0}, {100, 0}, {300, 0}}, kDead, 2)));
    }
    Node* addCup(Vec2 pos) { return addBody(pos, fixedDef(edgeChainShape(kCupOutline, kDead, 1))); }
    // An ice-cream ball: massless material plus an added mass.
    Node* addIceCreamBall(Vec2 pos) {
        Node* b = addBody(pos, ballDef(25));
        b->physicsBody()->addMass(10000);
        return b;
    }
    static void frames(int n, float dt = kFrame) {
        for (int i = 0; i < n; ++i) director().step(dt);
    }
    static bool framesUntil(const std::function<bool()>& pred, int maxFrames) {
        for (int i = 0; i < maxFrames; ++i) {
            if (pred()) return true;
            director().step(kFrame);
        }
        return pred();
    }

    Scene* scene_ = nullptr;
    PhysicsWorld* world_ = nullptr;
};

}  // namespace physics_test
