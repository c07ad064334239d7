// A physics body: the public flags, the Chipmunk body and shapes that carry them out, and the
// per-frame exchange of pose between the body and its node.
//
// Every body is kept as a Chipmunk body from creation on, in a space or not. The public setters
// only record what was asked and then reconcile the Chipmunk objects with it, at once when no step
// is running, otherwise right after the current step (Chipmunk forbids changing a space mid-step).
//
// A follower is a Chipmunk static body while its node stands still and a kinematic one while the
// node moves. Static shapes live in Chipmunk's static index, which is never paired with itself, so
// a pool of parked cups and balls lying on top of each other costs nothing per step.
#include <chipmunk/chipmunk.h>

#include <algorithm>
#include <cmath>

#include "engine/internal/physics_impl.h"
#include "engine/node.h"

namespace eng {

std::unique_ptr<PhysicsBody> PhysicsBody::create(const BodyDef& def) {
    return std::make_unique<physics::BodyImpl>(def);
}

}  // namespace eng

namespace eng::physics {
namespace {

// All non-dynamic and very heavy bodies share this shape group, which Chipmunk never pairs with
// itself: such bodies cannot push each other, and the broad phase skips them (twenty parked cups
// lying on top of each other cost nothing).
constexpr cpGroup kImmovableGroup = 1;
constexpr double kRadPerDeg = 3.14159265358979323846 / 180.0;

void velocityUpdate(cpBody* body, cpVect gravity, cpFloat damping, cpFloat dt) {
    auto* self = static_cast<const BodyImpl*>(cpBodyGetUserData(body));
    bool falls = !self || self->isGravityEnabled();
    cpBodyUpdateVelocity(body, falls ? gravity : cpvzero, damping, dt);
}

// Pose of a point given in the parent's space, and the parent's own turn in world space.
struct ParentFrame {
    AffineTransform toWorld;
    double angle = 0;  // counter-clockwise radians
    bool present = false;
};

cpBodyType chipmunkTypeOf(Mode m, bool followerMoving) {
    if (m == Mode::Dynamic) return CP_BODY_TYPE_DYNAMIC;
    if (m == Mode::Follower && !followerMoving) return CP_BODY_TYPE_STATIC;
    return CP_BODY_TYPE_KINEMATIC;
}

ParentFrame parentFrameOf(const Node* n) {
    ParentFrame f;
    if (Node* p = n->parent()) {
        f.toWorld = p->nodeToWorldTransform();
        f.angle = std::atan2(f.toWorld.b, f.toWorld.a);
        f.present = true;
    }
    return f;
}

}  // namespace

uint64_t BodyImpl::nextId_ = 1;

BodyImpl::BodyImpl(const BodyDef& def)
    : id_(nextId_++),
      defs_(def.shapes),
      dynamic_(def.dynamic),
      enabled_(def.enabled),
      gravity_(def.gravityEnabled),
      rotationEnabled_(def.rotationEnabled),
      mass_(def.mass > 0 ? def.mass : static_cast<float>(massOf(def.shapes))),
      category_(def.categoryMask),
      collision_(def.collisionMask),
      contactTest_(def.contactTestMask) {
    unitMoment_ = momentFor(defs_, 1.0);
    body_ = cpBodyNewStatic();  // a follower at rest; changeMode() below makes it what the def asks
    cpBodySetUserData(body_, this);
    cpBodySetVelocityUpdateFunc(body_, velocityUpdate);
    shapes_ = buildShapes(body_, defs_);
    for (cpShape* s : shapes_) cpShapeSetUserData(s, this);
    changeMode(wantedMode());
    applyFilters();
}

BodyImpl::~BodyImpl() {
    if (world_) world_->impl().forget(this);
    if (spaceWorld_) {
        spaceWorld_->forget(this);
        if (spaceWorld_->locked()) {
            // Destroyed from inside a contact call-back: the space still walks these objects until
            // the step ends, so the world frees them then. Nothing may lead back to us any more.
            cpBodySetUserData(body_, nullptr);
            for (cpShape* s : shapes_) cpShapeSetUserData(s, nullptr);
            spaceWorld_->retire(body_, std::move(shapes_));
            body_ = nullptr;
            shapes_.clear();
            spaceWorld_ = nullptr;
        } else {
            removeFromSpace();
        }
    }
    releaseChipmunk();
}

void BodyImpl::releaseChipmunk() {
    for (cpShape* s : shapes_) cpShapeFree(s);
    shapes_.clear();
    if (body_) cpBodyFree(body_);
    body_ = nullptr;
}

// ---- public flags ----

void BodyImpl::setDynamic(bool d) {
    if (d == dynamic_) return;
    dynamic_ = d;
    // Either way the body starts from rest: a ball taken from a pool carries no old velocity.
    cpBodySetVelocity(body_, cpvzero);
    cpBodySetAngularVelocity(body_, 0);
    requestReconcile();
}

void BodyImpl::setEnabled(bool e) {
    if (e == enabled_) return;
    enabled_ = e;
    requestReconcile();
}

void BodyImpl::setGravityEnable(bool g) {
    gravity_ = g;
    requestReconcile();
}

void BodyImpl::setMass(float m) {
    mass_ = std::isfinite(m) ? std::max(0.0f, m) : 0.0f;
    requestReconcile();
}

void BodyImpl::addMass(float m) {
    setMass(mass_ + m);
}

void BodyImpl::setVelocity(Vec2 v) {
    // Chipmunk's checks abort the program on a non-finite velocity; a bad value stops the body.
    bool finite = std::isfinite(v.x) && std::isfinite(v.y);
    cpBodySetVelocity(body_, finite ? cpv(v.x, v.y) : cpvzero);
}

Vec2 BodyImpl::velocity() const {
    cpVect v = cpBodyGetVelocity(body_);
    return {static_cast<float>(v.x), static_cast<float>(v.y)};
}

void BodyImpl::setAngularVelocity(float w) {
    cpBodySetAngularVelocity(body_, std::isfinite(w) ? w : 0.0f);
}

float BodyImpl::angularVelocity() const {
    return static_cast<float>(cpBodyGetAngularVelocity(body_));
}

void BodyImpl::setRotationEnable(bool e) {
    rotationEnabled_ = e;
    requestReconcile();
}

void BodyImpl::setCategoryBitmask(uint32_t m) {
    category_ = m;
    requestReconcile();
}

void BodyImpl::setCollisionBitmask(uint32_t m) {
    collision_ = m;
    requestReconcile();
}

// ---- reconciling Chipmunk with the flags ----

Mode BodyImpl::wantedMode() const {
    if (!dynamic_) return Mode::Follower;
    if (!gravity_ && mass_ >= kImmovableMass) return Mode::Driven;
    return Mode::Dynamic;
}

void BodyImpl::requestReconcile() {
    WorldImpl* target = world_ ? &world_->impl() : nullptr;
    if (spaceWorld_ && spaceWorld_->locked()) {
        spaceWorld_->deferReconcile(this);
    } else if (target && target->locked()) {
        target->deferReconcile(this);
    } else {
        reconcile();
    }
}

void BodyImpl::reconcile() {
    changeMode(wantedMode());
    applyMassProperties();
    applyFilters();
    WorldImpl* want = world_ && enabled_ ? &world_->impl() : nullptr;
    if (spaceWorld_ == want) return;
    if (spaceWorld_) removeFromSpace();
    if (want) addToSpace(want);
}

void BodyImpl::changeMode(Mode m) {
    if (m == applied_) return;
    bool wasSelfMoving = isSelfMoving();
    bool placed = inSpace() && node_;
    // A body that stops driving its node leaves the node where the body is, so it stays put.
    if (placed && wasSelfMoving && m == Mode::Follower) writePoseToNode();
    cpVect v = cpBodyGetVelocity(body_);
    cpFloat w = cpBodyGetAngularVelocity(body_);
    applied_ = m;
    followerMoving_ = false;
    cpBodySetType(body_, chipmunkTypeOf(m, false));
    applyMassProperties();
    // Changing the Chipmunk type drops the velocities; a body that keeps moving by itself keeps them.
    bool keepsVelocity = m != Mode::Follower;
    cpBodySetVelocity(body_, keepsVelocity ? v : cpvzero);
    cpBodySetAngularVelocity(body_, keepsVelocity ? w : 0);
    following_ = false;
    // A body that starts driving its node starts from where the node is now.
    if (placed && !wasSelfMoving && m != Mode::Follower) placeBody(nodePose());
    applyFilters();
}

void BodyImpl::setFollowerMoving(bool moving) {
    if (moving == followerMoving_) return;
    followerMoving_ = moving;
    // Chipmunk moves the shapes between its static and moving indexes and keeps their contacts.
    cpBodySetType(body_, chipmunkTypeOf(applied_, followerMoving_));
    applyFilters();
}

void BodyImpl::applyMassProperties() {
    if (applied_ != Mode::Dynamic) return;
    // Chipmunk cannot simulate a dynamic body without mass; a massless one weighs one unit.
    double m = mass_ > 0 ? mass_ : 1.0;
    double moment = unitMoment_ > 0 ? unitMoment_ * m : m;
    cpBodySetMass(body_, m);
    cpBodySetMoment(body_, rotationEnabled_ ? moment : INFINITY);
}

void BodyImpl::applyFilters() {
    cpGroup group = applied_ == Mode::Dynamic ? CP_NO_GROUP : kImmovableGroup;
    cpShapeFilter f = cpShapeFilterNew(group, category_, collision_);
    for (cpShape* s : shapes_) cpShapeSetFilter(s, f);
}

void BodyImpl::addToSpace(WorldImpl* w) {
    if (node_) placeBody(nodePose());
    if (applied_ == Mode::Follower) setFollowerMoving(false);
    cpSpaceAddBody(w->space(), body_);
    for (cpShape* s : shapes_) cpSpaceAddShape(w->space(), s);
    spaceWorld_ = w;
    following_ = false;
}

void BodyImpl::removeFromSpace() {
    cpSpace* space = spaceWorld_->space();
    for (cpShape* s : shapes_) cpSpaceRemoveShape(space, s);
    cpSpaceRemoveBody(space, body_);
    spaceWorld_->forgetPairsOf(this);
    spaceWorld_ = nullptr;
    following_ = false;
}

void BodyImpl::abandonSpace(WorldImpl* w) {
    if (spaceWorld_ == w) removeFromSpace();
    if (world_ == &w->owner()) world_ = nullptr;
}

// ---- pose exchange with the node ----

Pose BodyImpl::nodePose() const {
    ParentFrame f = parentFrameOf(node_);
    Vec2 p = f.present ? f.toWorld.apply(node_->position()) : node_->position();
    return {p.x, p.y, f.angle - node_->rotation() * kRadPerDeg};
}

Pose BodyImpl::bodyPose() const {
    cpVect p = cpBodyGetPosition(body_);
    return {p.x, p.y, cpBodyGetAngle(body_)};
}

void BodyImpl::placeBody(const Pose& p) {
    // A node put at a non-finite place keeps its body where it was rather than abort the game.
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.angle)) return;
    if (bodyPose() != p) {
        cpBodySetPosition(body_, cpv(p.x, p.y));
        cpBodySetAngle(body_, p.angle);
        // The static index is only brought up to date when asked.
        if (spaceWorld_ && cpBodyGetType(body_) == CP_BODY_TYPE_STATIC) {
            cpSpaceReindexShapesForBody(spaceWorld_->space(), body_);
        }
    }
    lastNodePose_ = p;
    poseAfterSync_ = p;
}

void BodyImpl::writePoseToNode() {
    Pose b = bodyPose();
    ParentFrame f = parentFrameOf(node_);
    // Only what the simulation changed is written, so a body at rest leaves its node's values
    // exactly as the game set them.
    if (b.x != poseAfterSync_.x || b.y != poseAfterSync_.y) {
        Vec2 world(static_cast<float>(b.x), static_cast<float>(b.y));
        node_->setPosition(f.present ? f.toWorld.inverted().apply(world) : world);
    }
    if (b.angle != poseAfterSync_.angle)
        node_->setRotation(static_cast<float>((f.angle - b.angle) / kRadPerDeg));
    lastNodePose_ = nodePose();
    poseAfterSync_ = b;
}

void BodyImpl::followNode(const Pose& target, int subSteps) {
    double span = subSteps * kSubStep;
    Pose now = bodyPose();
    double vx = (target.x - now.x) / span, vy = (target.y - now.y) / span;
    double w = (target.angle - now.angle) / span;
    if (!std::isfinite(vx) || !std::isfinite(vy) || !std::isfinite(w)) return;
    bool still = vx == 0 && vy == 0 && w == 0;
    if (still || std::hypot(vx, vy) > kMaxFollowSpeed || std::fabs(w) > kMaxFollowTurn) {
        setFollowerMoving(false);
        placeBody(target);
        return;
    }
    setFollowerMoving(true);
    cpBodySetVelocity(body_, cpv(vx, vy));
    cpBodySetAngularVelocity(body_, w);
    following_ = true;
    followTarget_ = target;
}

void BodyImpl::syncFromNode(int subSteps, bool frozen) {
    following_ = false;
    Pose target = nodePose();
    if (isSelfMoving()) {
        // The game (code or an action) moved the node since the last step: the body jumps there.
        if (target != lastNodePose_) placeBody(target);
    } else if (frozen) {
        // A frozen world keeps its followers on their nodes, so nothing is swept on resuming.
        setFollowerMoving(false);
        placeBody(target);
    } else if (subSteps > 0) {
        followNode(target, subSteps);
    }
    lastNodePose_ = target;
    poseAfterSync_ = bodyPose();
}

void BodyImpl::finishFrame() {
    if (!inSpace() || !node_) return;
    if (applied_ != Mode::Follower) {
        writePoseToNode();
    } else if (following_) {
        // Land exactly on the node's pose; the sub-steps got there only up to rounding.
        placeBody(followTarget_);
        following_ = false;
    }
}

}  // namespace eng::physics
