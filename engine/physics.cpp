// The physics world of a scene: a Chipmunk space stepped in fixed sub-steps, the contact
// call-back with its mask rule, and the hooks through which nodes bring their bodies in and out.
#include "engine/physics.h"

#include <chipmunk/chipmunk.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#if defined(__unix__) || defined(__APPLE__)
#include <fcntl.h>
#include <unistd.h>
#endif

#include "engine/internal/hooks.h"
#include "engine/internal/physics_impl.h"

namespace eng {
namespace {

using physics::BodyImpl;

// Design units are pixels: a ball is tens of units across and falls at tens to thousands of
// units per second, the scale Chipmunk's default slop and bias are meant for.
constexpr int kSolverIterations = 10;
constexpr cpVect kDefaultGravity{0, -98};

BodyImpl* bodyOf(cpShape* s) {
    return static_cast<BodyImpl*>(cpShapeGetUserData(s));
}

cpBool onBegin(cpArbiter* arb, cpSpace*, cpDataPointer world) {
    CP_ARBITER_GET_SHAPES(arb, sa, sb);
    BodyImpl* a = bodyOf(sa);
    BodyImpl* b = bodyOf(sb);
    // Shapes of a body destroyed earlier in this step no longer belong to anything.
    if (!a || !b) return cpFalse;
    return static_cast<PhysicsWorld::Impl*>(world)->beginContact(a, b);
}

void onSeparate(cpArbiter* arb, cpSpace*, cpDataPointer world) {
    CP_ARBITER_GET_SHAPES(arb, sa, sb);
    BodyImpl* a = bodyOf(sa);
    BodyImpl* b = bodyOf(sb);
    if (a && b) static_cast<PhysicsWorld::Impl*>(world)->endContact(a, b);
}

bool contactTested(const BodyImpl* a, const BodyImpl* b) {
    return (a->categoryBitmask() & b->contactTestBitmask()) ||
           (b->categoryBitmask() & a->contactTestBitmask());
}

// Debian's Chipmunk is built with its debug checks on and announces so on stdout the first time a
// space is made. The game's stdout belongs to its command line, so that one banner goes nowhere.
cpSpace* newQuietSpace() {
    static bool announced = false;
    if (announced) return cpSpaceNew();
    announced = true;
#if defined(__unix__) || defined(__APPLE__)
    std::fflush(stdout);
    int saved = dup(STDOUT_FILENO);
    int sink = open("/dev/null", O_WRONLY);
    if (saved >= 0 && sink >= 0 && dup2(sink, STDOUT_FILENO) >= 0) {
        cpSpace* space = cpSpaceNew();
        std::fflush(stdout);
        dup2(saved, STDOUT_FILENO);
        close(saved);
        close(sink);
        return space;
    }
    if (saved >= 0) close(saved);
    if (sink >= 0) close(sink);
#endif
    return cpSpaceNew();
}

template <class T>
void eraseValue(std::vector<T*>& v, const T* x) {
    v.erase(std::remove(v.begin(), v.end(), x), v.end());
}

}  // namespace

// ---- PhysicsWorld::Impl ----

PhysicsWorld::Impl::Impl(PhysicsWorld& owner) : owner_(owner), space_(newQuietSpace()) {
    cpSpaceSetGravity(space_, kDefaultGravity);
    cpSpaceSetIterations(space_, kSolverIterations);
    cpCollisionHandler* h = cpSpaceAddDefaultCollisionHandler(space_);
    h->beginFunc = onBegin;
    h->separateFunc = onSeparate;
    h->userData = this;
}

PhysicsWorld::Impl::~Impl() {
    // Bodies outlive their world when a scene is torn down before its nodes: they forget it and
    // keep their own Chipmunk objects, which they free themselves.
    std::vector<BodyImpl*> members = bodies_;
    members.insert(members.end(), deferred_.begin(), deferred_.end());
    for (BodyImpl* b : members) b->abandonSpace(this);
    bodies_.clear();
    deferred_.clear();
    freeRetired();
    cpSpaceFree(space_);
}

bool PhysicsWorld::Impl::locked() const {
    return cpSpaceIsLocked(space_);
}

void PhysicsWorld::Impl::attach(BodyImpl* b) {
    if (b->world() == &owner_) return;
    if (PhysicsWorld* other = b->world()) other->impl().detach(b);
    bodies_.push_back(b);
    b->setWorld(&owner_);
    b->requestReconcile();
}

void PhysicsWorld::Impl::detach(BodyImpl* b) {
    eraseValue(bodies_, b);
    b->setWorld(nullptr);
    b->requestReconcile();
}

void PhysicsWorld::Impl::forget(BodyImpl* b) {
    eraseValue(bodies_, b);
    eraseValue(deferred_, b);
    forgetPairsOf(b);
}

void PhysicsWorld::Impl::retire(cpBody* body, std::vector<cpShape*> shapes) {
    retired_.push_back({body, std::move(shapes)});
}

void PhysicsWorld::Impl::deferReconcile(BodyImpl* b) {
    if (std::find(deferred_.begin(), deferred_.end(), b) == deferred_.end()) deferred_.push_back(b);
}

void PhysicsWorld::Impl::applyDeferred() {
    while (!deferred_.empty()) {
        std::vector<BodyImpl*> now;
        now.swap(deferred_);
        for (BodyImpl* b : now) b->reconcile();
    }
}

void PhysicsWorld::Impl::freeRetired() {
    for (Retired& r : retired_) {
        for (cpShape* s : r.shapes) {
            cpSpaceRemoveShape(space_, s);
            cpShapeFree(s);
        }
        cpSpaceRemoveBody(space_, r.body);
        cpBodyFree(r.body);
    }
    retired_.clear();
}

void PhysicsWorld::Impl::setSpeed(float s) {
    speed_ = std::isfinite(s) && s > 0 ? s : 0.0f;
}

void PhysicsWorld::Impl::step(float dt) {
    applyDeferred();
    freeRetired();
    bool frozen = speed_ == 0;
    accumulator_ += static_cast<double>(speed_) * (dt > 0 && std::isfinite(dt) ? dt : 0.0f);
    // The small allowance keeps 1/60 s frames at exactly four sub-steps each despite the rounding
    // of 1/60 in single precision.
    int subSteps = static_cast<int>(std::floor(accumulator_ / physics::kSubStep + 1e-6));
    if (subSteps > physics::kMaxSubStepsPerFrame) {
        subSteps = physics::kMaxSubStepsPerFrame;
        accumulator_ = 0;
    } else {
        accumulator_ = std::max(0.0, accumulator_ - subSteps * physics::kSubStep);
    }
    for (BodyImpl* b : bodies_) {
        if (b->inSpace() && b->node()) b->syncFromNode(subSteps, frozen);
    }
    for (int i = 0; i < subSteps; ++i) {
        cpSpaceStep(space_, physics::kSubStep);
        simulatedTime_ += physics::kSubStep;
        applyDeferred();
        freeRetired();
    }
    for (BodyImpl* b : bodies_) b->finishFrame();
}

uint64_t PhysicsWorld::Impl::pairKey(const BodyImpl* a, const BodyImpl* b) {
    uint64_t lo = std::min(a->id(), b->id()), hi = std::max(a->id(), b->id());
    return (lo << 32) ^ hi;
}

bool PhysicsWorld::Impl::beginContact(BodyImpl* a, BodyImpl* b) {
    // A body whose node left the scene during this step is on its way out of the space.
    if (!a->world() || !b->world()) return false;
    uint64_t key = pairKey(a, b);
    PairState& pair = pairs_[key];
    // Several shapes of the same two bodies (the links of an edge chain) touch one after another;
    // the pair is reported once and every shape contact shares the answer.
    if (++pair.touchingShapes > 1) return pair.allowed;
    if (!contactTested(a, b) || !owner_.onContactBegin) return true;
    // A copy, so the call-back may replace itself.
    std::function<bool(Node*, Node*)> callback = owner_.onContactBegin;
    bool allowed = callback(a->node(), b->node());
    // The call-back may have destroyed either body, and with it the pair.
    auto it = pairs_.find(key);
    if (it != pairs_.end()) it->second.allowed = allowed;
    return allowed;
}

void PhysicsWorld::Impl::endContact(BodyImpl* a, BodyImpl* b) {
    auto it = pairs_.find(pairKey(a, b));
    if (it == pairs_.end()) return;
    if (--it->second.touchingShapes <= 0) pairs_.erase(it);
}

void PhysicsWorld::Impl::forgetPairsOf(const BodyImpl* b) {
    for (auto it = pairs_.begin(); it != pairs_.end();) {
        uint64_t key = it->first;
        bool involves = (key >> 32) == b->id() || (key & 0xffffffffu) == b->id();
        it = involves ? pairs_.erase(it) : std::next(it);
    }
}

// ---- PhysicsWorld ----

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>(*this)) {}

PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::setGravity(Vec2 g) {
    if (std::isfinite(g.x) && std::isfinite(g.y)) cpSpaceSetGravity(impl_->space(), cpv(g.x, g.y));
}

Vec2 PhysicsWorld::gravity() const {
    cpVect g = cpSpaceGetGravity(impl_->space());
    return {static_cast<float>(g.x), static_cast<float>(g.y)};
}

void PhysicsWorld::setSpeed(float s) {
    impl_->setSpeed(s);
}

float PhysicsWorld::speed() const {
    return impl_->speed();
}

void PhysicsWorld::step(float dt) {
    impl_->step(dt);
}

double PhysicsWorld::simulatedTime() const {
    return impl_->simulatedTime();
}

size_t PhysicsWorld::bodyCount() const {
    return impl_->bodyCount();
}

// ---- hooks for nodes ----

namespace internal {

void attachBody(PhysicsWorld* world, PhysicsBody* body) {
    if (world && body) world->impl().attach(static_cast<BodyImpl*>(body));
}

void detachBody(PhysicsWorld* world, PhysicsBody* body) {
    // Compared before use: the world may already be gone when a torn-down scene's nodes detach.
    auto* b = static_cast<BodyImpl*>(body);
    if (world && b && b->world() == world) world->impl().detach(b);
}

}  // namespace internal
}  // namespace eng
