// The node tree: ownership, scene membership, entry/exit walks and the transform.
#include "engine/node.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "engine/internal/director_impl.h"
#include "engine/internal/hooks.h"
#include "engine/physics.h"
#include "engine/scene.h"

namespace eng {

namespace {

Director::Impl& runtime() {
    return Director::Impl::current();
}

// Null for a node outside a scene as well as for a scene whose physicsWorld() is null, so callers
// test the result before attaching or detaching a body.
PhysicsWorld* worldOf(const Scene* s) {
    return s ? s->physicsWorld() : nullptr;
}

// cos/sin of a clockwise angle in degrees, exact at quarter turns so that a node turned by 90
// degrees has an exact box.
void cosSinDeg(float deg, float& c, float& s) {
    const float q = deg / 90.0f;
    // The magnitude limit keeps the cast to int below in range; larger angles and those that are
    // not whole quarter turns take the trigonometric path.
    if (q == std::floor(q) && std::fabs(q) < 1e6f) {
        static constexpr float kCos[4] = {1, 0, -1, 0};
        static constexpr float kSin[4] = {0, 1, 0, -1};
        // The second modulo brings negative turns into 0..3: -90 degrees gives q = -1, -1 % 4 =
        // -1, plus 4 is 3, so cos is 0 and sin is -1.
        const int i = ((static_cast<int>(q) % 4) + 4) % 4;
        c = kCos[i];
        s = kSin[i];
        return;
    }
    const float r = degToRad(deg);
    c = std::cos(r);
    s = std::sin(r);
}

}  // namespace

Node* Node::create() {
    return new Node();
}

// A new node has no parent, so the director lists it as floating until addChild() takes it over.
Node::Node() {
    runtime().listFloating(this);
}

Node::~Node() {
    Director::Impl& m = runtime();
    // The director's lists hold raw pointers to this node, so its entries and both ownership
    // listings go before anything else is torn down.
    m.removeAllEntries(this);
    m.unlistFloating(this);
    m.unbury(this);
    if (body_) {
        // When scene_ is this node itself, the derived scene part is already destroyed by the time
        // this base destructor runs, so its world must not be asked for.
        if (PhysicsWorld* w = scene_ != this ? worldOf(scene_) : nullptr)
            internal::detachBody(w, body_.get());
        body_->node_ = nullptr;
    }
    deleteChildren();
    // Still set only when the node is deleted directly; deleteChildren() clears it first for nodes
    // that die with their parent.
    if (parent_) parent_->forgetChild(this);
}

void Node::deleteChildren() {
    // Children first lose their parent so that their destructors leave this vector alone.
    std::vector<Node*> kids;
    kids.swap(children_);
    for (Node* c : kids) c->parent_ = nullptr;
    for (Node* c : kids) delete c;
}

// Erasing keeps the remaining order, so a sorted list stays sorted and childrenDirty_ needs no
// change. A child that is not in the list is ignored.
void Node::forgetChild(Node* child) {
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it != children_.end()) children_.erase(it);
}

// ---------------------------------------------------------------------------------------------
// Tree

Node* Node::addChild(Node* child) {
    return addChild(child, child ? child->z_ : 0);
}

Node* Node::addChild(Node* child, int z, int tag) {
    // The tag is stored after this call, so an onEnter() triggered by the add still sees the
    // previous tag.
    addChild(child, z);
    if (child) child->tag_ = tag;
    return child;
}

Node* Node::addChild(Node* child, int z) {
    assert(child && "addChild needs a node.");
    assert(child != this && "A node cannot be its own child.");
    assert(!child->parent_ &&
           "This node already has a parent: call detachFromParent() first to move it elsewhere.");
    assert(child->scene_ != child && "A scene is shown with the director, not added to another node.");
    // Repeats the assertions for builds where they are compiled out: a refused child is handed
    // back with its place in the tree unchanged.
    if (!child || child == this || child->parent_ || child->scene_ == child) return child;
    Director::Impl& m = runtime();
    m.unbury(child);  // re-adding a removed node keeps it
    m.unlistFloating(child);
    child->floating_ = false;
    child->parent_ = this;
    child->z_ = z;
    child->arrival_ = m.nextArrival();
    // Appending at an equal or higher z keeps the list sorted, since the newcomer also has the
    // latest arrival. After a last child at z 5, adding z 5 needs no sort, while adding z 3 does.
    if (!children_.empty() && z < children_.back()->z_) childrenDirty_ = true;
    children_.push_back(child);
    // The scene is set, and bodies attached, before any onEnter() runs, so handlers already see
    // the node in its scene. Under a parent that has not entered, the handlers wait for the
    // parent's own entry.
    child->setSceneRecursive(scene_);
    if (entered_) child->enterSubtree();
    return child;
}

// Runs the exit handlers while the node is still linked to its parent, then drops the subtree's
// timers, actions and listeners, unlinks it and buries it. Burial postpones deletion, so a node
// can remove itself from its own call-back.
void Node::removeFromParent() {
    Node* p = parent_;
    if (!p || std::find(p->children_.begin(), p->children_.end(), this) == p->children_.end())
        return;  // not in a tree (or a stencil, which its clipping node owns)
    if (entered_) exitSubtree();
    if (parent_ != p) return;  // onExit moved or removed it already
    cleanupRecursive();
    p->forgetChild(this);
    parent_ = nullptr;
    setSceneRecursive(nullptr);
    runtime().bury(this);
}

void Node::removeChild(Node* child) {
    if (child && child->parent_ == this) child->removeFromParent();
}

void Node::removeAllChildren() {
    // Works on a copy because each removal erases from children_. removeChild() checks the parent
    // again, which skips a child that an earlier exit handler moved elsewhere.
    const std::vector<Node*> kids = children_;
    for (Node* c : kids) removeChild(c);
}

// Unlike removeFromParent(), this skips cleanupRecursive(), so the subtree keeps its timers,
// actions and listeners for when it is added again.
void Node::detachFromParent() {
    Node* p = parent_;
    if (!p || std::find(p->children_.begin(), p->children_.end(), this) == p->children_.end()) return;
    if (entered_) exitSubtree();
    if (parent_ != p) return;
    p->forgetChild(this);
    parent_ = nullptr;
    setSceneRecursive(nullptr);
    // Unowned again: deleted at the end of the frame step unless it is added somewhere.
    runtime().listFloating(this);
}

// Sorts lazily and returns the live vector, so adding or removing children invalidates a loop over
// it; the enter and exit walks copy it first.
const std::vector<Node*>& Node::children() const {
    sortChildren();
    return children_;
}

void Node::sortChildren() const {
    if (!childrenDirty_) return;
    // Arrival breaks ties even after a z change: a node that arrived first and moves from z 2 to z
    // 1 lands before later arrivals already at z 1.
    std::stable_sort(children_.begin(), children_.end(), [](const Node* a, const Node* b) {
        if (a->z_ != b->z_) return a->z_ < b->z_;
        return a->arrival_ < b->arrival_;
    });
    childrenDirty_ = false;
}

void Node::setLocalZOrder(int z) {
    if (z == z_) return;
    z_ = z;
    if (parent_) parent_->childrenDirty_ = true;
}

// Looks at direct children only and returns the first match in z order, so with duplicate tags the
// lowest child wins.
Node* Node::childByTag(int tag) const {
    for (Node* c : children())
        if (c->tag_ == tag) return c;
    return nullptr;
}

Node* Node::childByName(const std::string& name) const {
    for (Node* c : children())
        if (c->name_ == name) return c;
    return nullptr;
}

bool Node::isRunning() const {
    return scene_ && scene_ == director().runningScene();
}

// Calls fn on a parent before its children. The loop runs over the live child list, so fn must not
// add or remove children of a node being walked.
void Node::walkSubtree(const std::function<void(Node*)>& fn) {
    fn(this);
    for (Node* c : children()) c->walkSubtree(fn);
}

// Every node of a subtree shares the scene of its root, so a subtree already in s is left alone.
void Node::setSceneRecursive(Scene* s) {
    if (scene_ == s) return;
    if (body_) {
        // Must run while scene_ still names the old scene, since that is how the world to leave is
        // found.
        if (PhysicsWorld* w = worldOf(scene_)) internal::detachBody(w, body_.get());
    }
    scene_ = s;
    if (body_) {
        if (PhysicsWorld* w = worldOf(scene_)) internal::attachBody(w, body_.get());
    }
    for (Node* c : children_) c->setSceneRecursive(s);
    // The companion is not in children_, so the scene, clean-up, enter and exit walks each have to
    // visit it explicitly.
    if (companion_) companion_->setSceneRecursive(s);
}

void Node::cleanupRecursive() {
    runtime().removeAllEntries(this);
    for (Node* c : children_) c->cleanupRecursive();
    if (companion_) companion_->cleanupRecursive();
}

// Handlers run parent before children. A handler may add or remove nodes: children added during
// the walk are entered by addChild (this node is already marked entered), removed ones are skipped.
void Node::enterSubtree() {
    // A node that has already entered skips its handler but still passes the walk on, so
    // descendants that have not entered yet are reached.
    if (!entered_) {
        entered_ = true;
        onEnter();
        if (!entered_) return;  // removed from inside its own onEnter
    }
    // The copy survives handlers that change the list. The parent check below reads removed nodes
    // too, which relies on removal burying them instead of deleting them at once.
    const std::vector<Node*> kids = children();
    for (Node* c : kids)
        if (c->parent_ == this) c->enterSubtree();
    if (companion_) companion_->enterSubtree();
}

void Node::exitSubtree() {
    if (entered_) {
        // Cleared before the handler, so an onExit() that removes this node does not start a
        // second exit walk.
        entered_ = false;
        onExit();
    }
    const std::vector<Node*> kids = children();
    for (Node* c : kids)
        if (c->parent_ == this) c->exitSubtree();
    if (companion_) companion_->exitSubtree();
}

// ---------------------------------------------------------------------------------------------
// Transform

void Node::setPosition(Vec2 p) {
    position_ = p;
    // The cache holds only this node's own map to its parent, so moving a node never has to
    // invalidate its descendants; world transforms are multiplied up on request.
    transformDirty_ = true;
}

void Node::setAnchorPoint(Vec2 a) {
    anchor_ = a;
    transformDirty_ = true;
}

void Node::setContentSize(Size s) {
    contentSize_ = s;
    transformDirty_ = true;
}

void Node::setScale(float s) {
    setScale(s, s);
}

void Node::setScale(float sx, float sy) {
    scaleX_ = sx;
    scaleY_ = sy;
    transformDirty_ = true;
}

void Node::setScaleX(float sx) {
    setScale(sx, scaleY_);
}

void Node::setScaleY(float sy) {
    setScale(scaleX_, sy);
}

void Node::setRotation(float deg) {
    rotation_ = deg;
    transformDirty_ = true;
}

void Node::setRotationX(float deg) {
    rotationX_ = deg;
    transformDirty_ = true;
}

void Node::setSkewX(float deg) {
    skewX_ = deg;
    transformDirty_ = true;
}

void Node::setSkewY(float deg) {
    skewY_ = deg;
    transformDirty_ = true;
}

// position * rotation (with the x-axis squash) * skew * scale * (-anchor): content point ->
// parent point.
AffineTransform Node::nodeToParentTransform() const {
    if (!transformDirty_) return cachedTransform_;
    float c, s;
    cosSinDeg(rotation_, c, s);
    float squash = 1;
    if (rotationX_ != 0) {
        float cx, sx;
        cosSinDeg(rotationX_, cx, sx);
        // Only the cosine is used, as a factor on y: a rotationX_ of 60 degrees halves the height,
        // and 90 flattens the node to nothing.
        squash = cx;
    }
    // Signs are those of a clockwise turn with y up: at 90 degrees c = 0 and s = 1, so the point
    // (1, 0) maps to (0, -1).
    const AffineTransform rotate{c, -s, s, c, position_.x, position_.y};
    const AffineTransform flatten{1, 0, 0, squash, 0, 0};
    // Skew x shifts x in proportion to y: 45 degrees has a tangent of 1, so a point at y = 10
    // moves 10 to the right.
    const float tx = skewX_ != 0 ? std::tan(degToRad(skewX_)) : 0;
    const float ty = skewY_ != 0 ? std::tan(degToRad(skewY_)) : 0;
    const AffineTransform skew{1, ty, tx, 1, 0, 0};
    // The anchor offset is multiplied by the scale because it is applied after scaling. With width
    // 100, anchor 0.5 and scale 2 it is -100, so the centre x = 50 maps to 100 - 100 = 0, which
    // then lands on position_.
    const AffineTransform scale{scaleX_,
                                0,
                                0,
                                scaleY_,
                                -anchor_.x * contentSize_.width * scaleX_,
                                -anchor_.y * contentSize_.height * scaleY_};
    cachedTransform_ = rotate * flatten * skew * scale;
    transformDirty_ = false;
    return cachedTransform_;
}

AffineTransform Node::nodeToWorldTransform() const {
    AffineTransform t = nodeToParentTransform();
    // Each ancestor goes on the left, since the right-hand map is applied first: the point leaves
    // this node, then climbs one parent at a time to the root.
    for (const Node* p = parent_; p; p = p->parent_) t = p->nodeToParentTransform() * t;
    return t;
}

AffineTransform Node::worldToNodeTransform() const {
    return nodeToWorldTransform().inverted();
}

Vec2 Node::convertToWorldSpace(Vec2 nodePoint) const {
    return nodeToWorldTransform().apply(nodePoint);
}

Vec2 Node::convertToNodeSpace(Vec2 worldPoint) const {
    return worldToNodeTransform().apply(worldPoint);
}

Rect Node::boundingBox() const {
    // The box is in the parent's space and encloses the turned content: a 100 x 50 node rotated by
    // 90 degrees gives 50 x 100.
    return nodeToParentTransform().applyToRect(Rect(0, 0, contentSize_.width, contentSize_.height));
}

// ---------------------------------------------------------------------------------------------
// Actions, timers, pause

Action* Node::runAction(ActionPtr action) {
    return runtime().runAction(this, std::move(action));
}

void Node::stopAllActions() {
    runtime().stopAllActions(this);
}

void Node::stopAction(Action* action) {
    runtime().stopAction(this, action);
}

void Node::stopActionByTag(int tag) {
    runtime().stopActionByTag(this, tag);
}

size_t Node::numberOfRunningActions() const {
    return runtime().actionCount(this);
}

void Node::schedule(const std::string& key, float interval, TimerFn fn, unsigned repeat, float delay) {
    runtime().schedule(this, key, interval, std::move(fn), repeat, delay);
}

void Node::scheduleOnce(const std::string& key, float delay, TimerFn fn) {
    // Interval 0 and no extra repeats leave a single firing, timed by the delay alone.
    runtime().schedule(this, key, 0, std::move(fn), 0, delay);
}

void Node::unschedule(const std::string& key) {
    runtime().unschedule(this, key);
}

void Node::unscheduleAll() {
    runtime().unscheduleAll(this);
}

bool Node::isScheduled(const std::string& key) const {
    return runtime().isScheduled(this, key);
}

void Node::pause() {
    // Sets this node's flag only; the flags of its children stay as they are.
    paused_ = true;
}

void Node::resume() {
    paused_ = false;
}

// ---------------------------------------------------------------------------------------------
// Input and physics

void Node::addTouchListener(TouchListener listener) {
    // The kind says which of the entry's fields are filled in; the call-backs of the other kinds
    // stay empty.
    auto e = std::make_unique<internal::ListenerEntry>();
    e->kind = internal::ListenerKind::Touch;
    e->touch = std::move(listener);
    runtime().addListener(this, std::move(e));
}

void Node::addKeyListener(KeyListener listener) {
    auto e = std::make_unique<internal::ListenerEntry>();
    e->kind = internal::ListenerKind::Key;
    e->key = std::move(listener);
    runtime().addListener(this, std::move(e));
}

void Node::addCustomListener(const std::string& eventName, std::function<void()> fn) {
    auto e = std::make_unique<internal::ListenerEntry>();
    e->kind = internal::ListenerKind::Custom;
    e->eventName = eventName;
    e->custom = std::move(fn);
    runtime().addListener(this, std::move(e));
}

void Node::setPhysicsBody(std::unique_ptr<PhysicsBody> body) {
    PhysicsWorld* w = worldOf(scene_);
    if (body_) {
        // The old body leaves the world before the assignment below destroys it. Passing null just
        // removes the current body.
        if (w) internal::detachBody(w, body_.get());
        body_->node_ = nullptr;
    }
    body_ = std::move(body);
    if (body_) {
        // The link to the node is set before attaching, so the world never receives a body without
        // its node.
        body_->node_ = this;
        if (w) internal::attachBody(w, body_.get());
    }
}

}  // namespace eng
