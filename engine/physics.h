// Rigid-body physics for scenes made with Scene::createWithPhysics(), in design units.
//
// A body is described by a BodyDef (defaults from defaultBodyDef()) and attached to a node with
// Node::setPhysicsBody(PhysicsBody::create(def)). Angles follow the node convention at the node
// (rotation in clockwise degrees) and the physics convention at the body (angular velocity in
// counter-clockwise radians per second), mapped once here: a body given +10 rad/s turns its node
// anticlockwise, so its rotation() decreases.
//
//  - A dynamic body drives its node's position and rotation after every step.
//  - A non-dynamic body follows its node: moving or turning the node (by code or by actions)
//    moves the body with a matching velocity, so bodies resting on it are carried along.
//  - Changes made to bodies inside the contact call-back are applied after the step.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/math.h"

namespace eng {

class Node;

struct PhysicsMaterial {
    float density = 0.1f;
    float restitution = 0.5f;
    float friction = 0.5f;
};

enum class ShapeKind { Box, Circle, Polygon, EdgeChain, EdgeSegment };

struct ShapeDef {
    ShapeKind kind = ShapeKind::Box;
    Size box;                  // Box: centred on the node's anchor point
    float radius = 0;          // Circle: centred on the node's anchor point
    std::vector<Vec2> points;  // Polygon (convex) or EdgeChain/EdgeSegment, relative to the anchor
    float border = 1;          // edge thickness
    Vec2 offset;
    PhysicsMaterial material;
};

struct BodyDef {
    bool dynamic = true;
    std::vector<ShapeDef> shapes;
    float mass = 0;  // 0: computed from the shapes' densities
    bool gravityEnabled = true;
    bool rotationEnabled = true;
    bool enabled = true;
    uint32_t categoryMask = 0xffffffffu;
    uint32_t collisionMask = 0xffffffffu;
    uint32_t contactTestMask = 0;
};

BodyDef defaultBodyDef();
ShapeDef boxShape(Size size, PhysicsMaterial m = {}, Vec2 offset = {});
ShapeDef circleShape(float radius, PhysicsMaterial m = {}, Vec2 offset = {});
ShapeDef polygonShape(std::vector<Vec2> points, PhysicsMaterial m = {});
ShapeDef edgeChainShape(std::vector<Vec2> points, PhysicsMaterial m = {}, float border = 1);

class PhysicsBody {
  public:
    static std::unique_ptr<PhysicsBody> create(const BodyDef& def);
    virtual ~PhysicsBody() = default;

    Node* node() const { return node_; }

    virtual void setDynamic(bool d) = 0;  // false: stays where it is, stops, follows its node
    virtual bool isDynamic() const = 0;
    virtual void setEnabled(bool e) = 0;  // a disabled body takes no part in the simulation
    virtual bool isEnabled() const = 0;
    virtual void setGravityEnable(bool g) = 0;
    virtual bool isGravityEnabled() const = 0;
    virtual void setMass(float m) = 0;
    virtual void addMass(float m) = 0;
    virtual float mass() const = 0;
    virtual void setVelocity(Vec2 v) = 0;  // units/s
    virtual Vec2 velocity() const = 0;
    virtual void setAngularVelocity(float w) = 0;  // rad/s, counter-clockwise
    virtual float angularVelocity() const = 0;
    virtual void setRotationEnable(bool e) = 0;

    virtual void setCategoryBitmask(uint32_t m) = 0;
    virtual void setCollisionBitmask(uint32_t m) = 0;
    virtual void setContactTestBitmask(uint32_t m) = 0;
    virtual uint32_t categoryBitmask() const = 0;
    virtual uint32_t collisionBitmask() const = 0;
    virtual uint32_t contactTestBitmask() const = 0;

  protected:
    friend class Node;
    friend class PhysicsWorld;
    Node* node_ = nullptr;
};

class PhysicsWorld {
  public:
    PhysicsWorld();
    ~PhysicsWorld();

    void setGravity(Vec2 g);  // units/s^2, default (0, -98)
    Vec2 gravity() const;
    // Simulated seconds per real second: 0 freezes the world; 2 runs it twice as fast.
    void setSpeed(float s);
    float speed() const;

    // Called when two bodies first touch, if either's category overlaps the other's contact-test
    // mask. Return false to refuse the contact. Both nodes are valid for the call.
    std::function<bool(Node* a, Node* b)> onContactBegin;

    // Advances speed * dt simulated seconds in fixed sub-steps (called by the director).
    void step(float dt);

    class Impl;
    Impl& impl() { return *impl_; }

  private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace eng
