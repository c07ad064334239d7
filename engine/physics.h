// Rigid-body physics for scenes made with Scene::createWithPhysics(), in design units.
//
// A body is described by a BodyDef (defaults from defaultBodyDef()) and attached to a node with
// Node::setPhysicsBody(PhysicsBody::create(def)). Angles follow the node convention at the node
// (rotation in clockwise degrees) and the physics convention at the body (angular velocity in
// counter-clockwise radians per second), mapped once here: a body given +10 rad/s turns its node
// anticlockwise, so its rotation() decreases.
//
// Placement: the body sits at the node's anchor point. A box or circle is centred there (plus its
// offset); polygon and edge points are relative to it. Positions are taken through the parent's
// transform, so a body on a moved layer is where the node is drawn. Shapes are in unscaled design
// units: the node's scale does not resize them.
//
//  - A dynamic body drives its node's position and rotation after every step. Moving or turning
//    the node by code or by an action makes the body jump there, keeping its velocity.
//  - A non-dynamic body follows its node: moving or turning the node (by code or by actions)
//    moves the body with a matching velocity over the frame, so bodies resting on it are carried
//    along with firm contacts. A node moved faster than 2,000 units/s or turned faster than
//    12.5 rad/s (world time) has been placed rather than moved; its body jumps there instead of
//    sweeping the world.
//  - Very heavy bodies: a dynamic body with gravity off and a mass of 1,000,000 or more (the
//    flippers of a pinball table) cannot be pushed by contacts at all. It is simulated as a
//    kinematic body that still keeps the velocity and angular velocity it is given, drives its
//    node like a dynamic body and reports isDynamic() true; balls bounce off it as off a wall
//    that moves.
//  - Two bodies that are both non-dynamic or very heavy never touch (and are never reported).
//  - Changes made to bodies inside the contact call-back (enable, dynamic, mass, masks, removing
//    the node) are applied right after the current step; velocities apply at once.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/math.h"

namespace eng {

class Node;

struct PhysicsMaterial {
    float density = 0.1f;      // mass per square unit; 0 adds no mass
    float restitution = 0.5f;  // 0-1, multiplied with the other body's on contact
    float friction = 0.5f;     // 0 and up, multiplied with the other body's on contact
};

enum class ShapeKind { Box, Circle, Polygon, EdgeChain, EdgeSegment };

struct ShapeDef {
    ShapeKind kind = ShapeKind::Box;
    Size box;                  // Box: centred on the node's anchor point
    float radius = 0;          // Circle: centred on the node's anchor point
    std::vector<Vec2> points;  // Polygon (convex) or EdgeChain/EdgeSegment, relative to the anchor
    float border = 1;          // edge thickness: edges collide as capsules of radius border / 2
    Vec2 offset;               // added to the centre or to every point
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
ShapeDef edgeSegmentShape(Vec2 a, Vec2 b, PhysicsMaterial m = {}, float border = 1);

class PhysicsBody {
  public:
    static std::unique_ptr<PhysicsBody> create(const BodyDef& def);
    virtual ~PhysicsBody() = default;

    Node* node() const { return node_; }

    virtual void setDynamic(bool d) = 0;  // either way the body stops: velocities become 0
    virtual bool isDynamic() const = 0;   // false: stays where it is and follows its node
    virtual void setEnabled(bool e) = 0;  // a disabled body takes no part in the simulation
    virtual bool isEnabled() const = 0;   // re-enabled, it starts from where its node is
    virtual void setGravityEnable(bool g) = 0;
    virtual bool isGravityEnabled() const = 0;
    virtual void setMass(float m) = 0;  // total mass; the shapes keep their share of it
    virtual void addMass(float m) = 0;  // added to the current total
    virtual float mass() const = 0;
    // Velocities: non-finite values count as 0 (the node's non-finite positions are ignored too).
    virtual void setVelocity(Vec2 v) = 0;  // units/s of world time
    virtual Vec2 velocity() const = 0;
    virtual void setAngularVelocity(float w) = 0;  // rad/s, counter-clockwise
    virtual float angularVelocity() const = 0;
    virtual void setRotationEnable(bool e) = 0;  // false: contacts never turn the body
    virtual bool isRotationEnabled() const = 0;

    // Two bodies collide when each one's category overlaps the other's collision mask.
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
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    void setGravity(Vec2 g);  // units/s^2, default (0, -98); non-finite values are ignored
    Vec2 gravity() const;
    // Simulated seconds per real second: 0 freezes the world; 2 runs it twice as fast.
    // Negative or non-finite values count as 0.
    void setSpeed(float s);
    float speed() const;

    // Called when two bodies first touch, if either's category overlaps the other's contact-test
    // mask; once per pair until they part, however many of their shapes touch. Return false to
    // refuse the contact (they pass through each other until they part). Both nodes are valid for
    // the call.
    std::function<bool(Node* a, Node* b)> onContactBegin;

    // Advances speed * dt simulated seconds in fixed sub-steps of 1/240 s (called by the director).
    // The part of a sub-step left over is carried into the next frame, so the result depends only
    // on the total time, not on how it is cut into frames.
    void step(float dt);

    double simulatedTime() const;  // seconds of world time stepped so far
    size_t bodyCount() const;      // bodies of nodes in this world (enabled or not)

    class Impl;
    Impl& impl() { return *impl_; }

  private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace eng
