// Private to the physics sources: the Chipmunk-backed body and world. Chipmunk types are only
// forward-declared here so that nothing outside engine/physics*.cpp sees Chipmunk's headers.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/physics.h"

struct cpBody;
struct cpShape;
struct cpSpace;

namespace eng::physics {

// Simulated seconds per Chipmunk step. At 1/240 s a ball at 3,000 units/s moves 12.5 units per
// step, well under the radius of the game's balls plus a wall's half thickness, so no contact is
// ever stepped over; and the step never depends on the frame rate or the world's speed.
constexpr double kSubStep = 1.0 / 240;
// A frame never runs more than one simulated second, so a long stall cannot snowball.
constexpr int kMaxSubStepsPerFrame = 240;
// A dynamic body at least this heavy with gravity off is moved only by its own velocities and by
// code, never by contacts (see physics.h).
constexpr float kImmovableMass = 1e6f;
// A node that moves faster than this between two frames has been placed, not moved: its body jumps
// there instead of sweeping across the world (units/s and rad/s of simulated time).
constexpr double kMaxFollowSpeed = 2000;
constexpr double kMaxFollowTurn = 12.5;

// A body's place in the world: position in scene (world) space, angle counter-clockwise radians.
struct Pose {
    double x = 0, y = 0, angle = 0;
    bool operator==(const Pose& o) const { return x == o.x && y == o.y && angle == o.angle; }
    bool operator!=(const Pose& o) const { return !(*this == o); }
};

// How the body is simulated, derived from the public flags.
enum class Mode {
    Dynamic,   // Chipmunk dynamic body: forces and contacts move it; it drives its node
    Driven,    // Chipmunk kinematic body moved by its own velocities; it drives its node
    Follower,  // Chipmunk kinematic body that follows its node's motion
};

using WorldImpl = PhysicsWorld::Impl;

// Builds the Chipmunk shapes of a body description (all massless: the body's mass is set
// directly, see physics_shapes.cpp).
std::vector<cpShape*> buildShapes(cpBody* body, const std::vector<ShapeDef>& defs);
// Total mass from the shapes' densities.
double massOf(const std::vector<ShapeDef>& defs);
// Moment about the body's origin (the node's anchor point) for a total mass, spread over the
// shapes by density (or by area when every density is zero).
double momentFor(const std::vector<ShapeDef>& defs, double mass);

class BodyImpl final : public PhysicsBody {
  public:
    explicit BodyImpl(const BodyDef& def);
    ~BodyImpl() override;

    void setDynamic(bool d) override;
    bool isDynamic() const override { return dynamic_; }
    void setEnabled(bool e) override;
    bool isEnabled() const override { return enabled_; }
    void setGravityEnable(bool g) override;
    bool isGravityEnabled() const override { return gravity_; }
    void setMass(float m) override;
    void addMass(float m) override;
    float mass() const override { return mass_; }
    void setVelocity(Vec2 v) override;
    Vec2 velocity() const override;
    void setAngularVelocity(float w) override;
    float angularVelocity() const override;
    void setRotationEnable(bool e) override;
    bool isRotationEnabled() const override { return rotationEnabled_; }

    void setCategoryBitmask(uint32_t m) override;
    void setCollisionBitmask(uint32_t m) override;
    void setContactTestBitmask(uint32_t m) override { contactTest_ = m; }
    uint32_t categoryBitmask() const override { return category_; }
    uint32_t collisionBitmask() const override { return collision_; }
    uint32_t contactTestBitmask() const override { return contactTest_; }

    // ---- used by the world ----
    uint64_t id() const { return id_; }
    Mode mode() const { return applied_; }
    bool isSelfMoving() const { return applied_ != Mode::Follower; }
    bool inSpace() const { return spaceWorld_ != nullptr; }
    PhysicsWorld* world() const { return world_; }
    void setWorld(PhysicsWorld* w) { world_ = w; }

    // Brings the Chipmunk objects in line with the flags (space membership, body type, mass,
    // filters). Deferred to the world's next unlock when a step is running.
    void requestReconcile();
    void reconcile();

    // Frame sync, called by the world around its sub-steps.
    void syncFromNode(int subSteps, bool frozen);
    void finishFrame();
    // The world is going away: forget it without touching its space again.
    void abandonSpace(WorldImpl* w);

  private:
    Mode wantedMode() const;
    void setFollowerMoving(bool moving);
    void changeMode(Mode m);
    void applyMassProperties();
    void applyFilters();
    void addToSpace(WorldImpl* w);
    void removeFromSpace();
    void releaseChipmunk();

    Pose nodePose() const;
    Pose bodyPose() const;
    void placeBody(const Pose& p);
    void writePoseToNode();
    void followNode(const Pose& target, int subSteps);

    static uint64_t nextId_;
    uint64_t id_;
    std::vector<ShapeDef> defs_;
    double unitMoment_ = 0;  // moment per unit of mass
    cpBody* body_ = nullptr;
    std::vector<cpShape*> shapes_;

    PhysicsWorld* world_ = nullptr;    // the world of the scene our node is in
    WorldImpl* spaceWorld_ = nullptr;  // the world whose space holds our Chipmunk objects
    Mode applied_ = Mode::Follower;    // what Chipmunk simulates right now
    bool followerMoving_ = false;      // a follower is kinematic while its node moves, else static

    bool dynamic_;
    bool enabled_;
    bool gravity_;
    bool rotationEnabled_;
    float mass_;
    uint32_t category_, collision_, contactTest_;

    Pose lastNodePose_;       // the node's pose as last seen or written
    Pose poseAfterSync_;      // the body's pose when this frame's sub-steps began
    bool following_ = false;  // a follower moving towards followTarget_ this frame
    Pose followTarget_;
};

}  // namespace eng::physics

namespace eng {

class PhysicsWorld::Impl {
  public:
    using BodyImpl = physics::BodyImpl;
    explicit Impl(PhysicsWorld& owner);
    ~Impl();

    cpSpace* space() const { return space_; }
    bool locked() const;
    PhysicsWorld& owner() { return owner_; }

    void attach(BodyImpl* b);
    void detach(BodyImpl* b);
    // A body being destroyed; its Chipmunk objects are handed over when the space is locked.
    void forget(BodyImpl* b);
    void retire(cpBody* body, std::vector<cpShape*> shapes);
    void deferReconcile(BodyImpl* b);

    void step(float dt);
    void setSpeed(float s);
    float speed() const { return speed_; }
    double simulatedTime() const { return simulatedTime_; }
    size_t bodyCount() const { return bodies_.size(); }

    // Contact call-backs from Chipmunk.
    bool beginContact(BodyImpl* a, BodyImpl* b);
    void endContact(BodyImpl* a, BodyImpl* b);
    void forgetPairsOf(const BodyImpl* b);

  private:
    struct PairState {
        int touchingShapes = 0;
        bool allowed = true;
    };
    struct Retired {
        cpBody* body;
        std::vector<cpShape*> shapes;
    };
    static uint64_t pairKey(const BodyImpl* a, const BodyImpl* b);
    void applyDeferred();
    void freeRetired();

    PhysicsWorld& owner_;
    cpSpace* space_;
    float speed_ = 1;
    double accumulator_ = 0;
    double simulatedTime_ = 0;
    std::vector<BodyImpl*> bodies_;    // attached, in the order they joined (keeps runs repeatable)
    std::vector<BodyImpl*> deferred_;  // waiting for the space to unlock
    std::vector<Retired> retired_;     // destroyed mid-step; freed once the step is over
    std::unordered_map<uint64_t, PairState> pairs_;
};

}  // namespace eng
