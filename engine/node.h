// The scene-graph node: transform, tree, timers, actions and input listeners.
//
// Ownership: nodes are made with a static create() that returns a plain pointer. A node that has
// not been added to a parent by the end of the frame is deleted by the director (so a node made
// and dropped never leaks). addChild() hands the node to its parent; the tree owns it from then
// on and a scene releases its whole tree when it is replaced or popped. removeFromParent() stops
// the node's timers, actions and listeners at once and deletes it after the current frame step,
// so a node may remove itself from inside its own call-back.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/action.h"
#include "engine/input.h"
#include "engine/math.h"

namespace eng {

class Scene;
class PhysicsBody;
namespace internal {
struct NodeRecord;
}

using TimerFn = std::function<void(float dt)>;

// Repeat count meaning "forever" for Node::schedule().
constexpr unsigned kRepeatForever = 0xffffffffu;

class Node {
  public:
    static Node* create();
    virtual ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    // "Node", "Sprite", "Label", "DrawNode", "ClippingNode", "ParticleSystem", "Layer", "Scene".
    virtual const char* typeName() const { return "Node"; }

    // ---- tree ----
    // Takes ownership. z orders siblings (ascending draw order, ties in order of adding).
    Node* addChild(Node* child);
    Node* addChild(Node* child, int z);
    Node* addChild(Node* child, int z, int tag);
    template <class T>
    T* add(T* child, int z = 0) {
        addChild(child, z);
        return child;
    }
    // Detaches, stops timers/actions/listeners of the whole subtree, deletes after this frame step.
    void removeFromParent();
    void removeChild(Node* child);
    void removeAllChildren();
    // Detaches without cleanup so the node can be added elsewhere in the same frame.
    void detachFromParent();
    Node* parent() const { return parent_; }
    const std::vector<Node*>& children() const;  // sorted by (z, order added)
    Node* childByTag(int tag) const;
    Node* childByName(const std::string& name) const;
    Scene* scene() const { return scene_; }  // the scene this node is attached to, or null
    bool isRunning() const;                  // attached to the director's running scene

    // ---- transform ----
    // Position of the anchor point in the parent's space, measured from the bottom-left corner of
    // the parent's content box.
    void setPosition(Vec2 p);
    void setPosition(float x, float y) { setPosition({x, y}); }
    Vec2 position() const { return position_; }
    float x() const { return position_.x; }
    float y() const { return position_.y; }
    void setPositionX(float x) { setPosition({x, position_.y}); }
    void setPositionY(float y) { setPosition({position_.x, y}); }
    // Fraction of the content size; rotation and scale act about it. Default (0.5, 0.5).
    void setAnchorPoint(Vec2 a);
    Vec2 anchorPoint() const { return anchor_; }
    // Unscaled size: a picture's pixel size, a label's measured text, 0 x 0 for containers.
    void setContentSize(Size s);
    Size contentSize() const { return contentSize_; }
    // Negative scales mirror the node.
    void setScale(float s);
    void setScale(float sx, float sy);
    void setScaleX(float sx);
    void setScaleY(float sy);
    float scale() const { return scaleX_; }  // x scale; meaningful when uniform
    float scaleX() const { return scaleX_; }
    float scaleY() const { return scaleY_; }
    // Degrees, clockwise positive, never wrapped.
    void setRotation(float deg);
    float rotation() const { return rotation_; }
    // Rotation about the horizontal (x) axis in degrees: drawn as a vertical squash by its cosine.
    void setRotationX(float deg);
    float rotationX() const { return rotationX_; }
    // Degrees.
    void setSkewX(float deg);
    void setSkewY(float deg);
    float skewX() const { return skewX_; }
    float skewY() const { return skewY_; }

    // Parent-space transform of this node's content space (anchor, scale, skew, rotation, position).
    AffineTransform nodeToParentTransform() const;
    AffineTransform nodeToWorldTransform() const;  // up to the scene root
    AffineTransform worldToNodeTransform() const;
    Vec2 convertToWorldSpace(Vec2 nodePoint) const;
    Vec2 convertToNodeSpace(Vec2 worldPoint) const;
    // Axis-aligned box of the transformed content rect in the parent's space (scale, rotation and
    // skew included; children and visibility ignored).
    Rect boundingBox() const;

    // ---- appearance ----
    void setVisible(bool v) { visible_ = v; }
    bool isVisible() const { return visible_; }
    // 0-255.
    void setOpacity(uint8_t o) { opacity_ = o; }
    uint8_t opacity() const { return opacity_; }
    // Multiplied into the picture.
    void setColor(Color3B c) { color_ = c; }
    Color3B color() const { return color_; }
    // Off by default: a node's opacity/colour apply to itself only unless this is enabled.
    void setCascadeOpacityEnabled(bool on) { cascadeOpacity_ = on; }
    bool cascadeOpacityEnabled() const { return cascadeOpacity_; }
    void setCascadeColorEnabled(bool on) { cascadeColor_ = on; }
    bool cascadeColorEnabled() const { return cascadeColor_; }

    void setTag(int t) { tag_ = t; }
    int tag() const { return tag_; }
    void setName(const std::string& n) { name_ = n; }
    const std::string& name() const { return name_; }
    void setLocalZOrder(int z);
    int localZOrder() const { return z_; }

    // ---- actions ----
    Action* runAction(ActionPtr action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    size_t numberOfRunningActions() const;

    // ---- timers ----
    // Repeating timer under a key (one timer per key and node; scheduling an existing key changes
    // its interval). interval in seconds (0 = every frame); repeat = extra firings after the first,
    // or kRepeatForever; delay before the first firing. A timer keeps the remainder and fires as
    // many times as are due in one frame.
    void schedule(const std::string& key, float interval, TimerFn fn, unsigned repeat = kRepeatForever,
                  float delay = 0);
    void scheduleOnce(const std::string& key, float delay, TimerFn fn);
    // Safe from inside any timer; an unscheduled timer never fires again, not even later this frame.
    void unschedule(const std::string& key);
    void unscheduleAll();
    bool isScheduled(const std::string& key) const;

    // Pauses this node's own timers, actions and particle simulation (not its children's).
    // Listeners stay active. Time spent paused is not caught up.
    void pause();
    void resume();
    bool isPaused() const { return paused_; }

    // ---- input ----
    // Listeners are owned by this node, removed with it, and receive input only while the node is
    // in the running scene (whether or not the node is paused).
    void addTouchListener(TouchListener listener);
    void addKeyListener(KeyListener listener);
    void addCustomListener(const std::string& eventName, std::function<void()> fn);

    // ---- physics ----
    void setPhysicsBody(std::unique_ptr<PhysicsBody> body);
    PhysicsBody* physicsBody() const { return body_.get(); }

    // ---- hooks ----
    // Called when the node's scene becomes the running scene (run, replace, push, and when it is
    // uncovered by a pop), and when the node is added to a running scene. Parents before children.
    virtual void onEnter() {}
    // Called when the scene is covered or released, and when the node is removed from a running scene.
    virtual void onExit() {}

    // Engine internals (used by the director, scheduler, renderer and physics).
    uint64_t orderOfArrival() const { return arrival_; }
    bool isTransformDirty() const { return transformDirty_; }
    void walkSubtree(const std::function<void(Node*)>& fn);

  protected:
    Node();

  private:
    friend class Director;
    friend class Scene;
    friend class ClippingNode;
    void setSceneRecursive(Scene* s);
    void cleanupRecursive();
    void sortChildren() const;
    void enterSubtree();
    void exitSubtree();
    void deleteChildren();
    void forgetChild(Node* child);
    static constexpr size_t kNotListed = ~size_t(0);

    Node* parent_ = nullptr;
    mutable std::vector<Node*> children_;
    mutable bool childrenDirty_ = false;
    Scene* scene_ = nullptr;
    // Owned and carried along without being a child (a clipping node's stencil): it shares this
    // node's scene, enter/exit and clean-up, and its transform is relative to this node.
    Node* companion_ = nullptr;
    bool entered_ = false;                    // onEnter has run and onExit has not since
    bool buried_ = false;                     // removed, waiting for deletion after the frame step
    size_t floatingSlot_ = kNotListed;        // index in the director's list of unowned nodes
    internal::NodeRecord* record_ = nullptr;  // this node's timers, actions and listeners

    Vec2 position_;
    Vec2 anchor_{0.5f, 0.5f};
    Size contentSize_;
    float scaleX_ = 1, scaleY_ = 1;
    float rotation_ = 0, rotationX_ = 0;
    float skewX_ = 0, skewY_ = 0;
    mutable bool transformDirty_ = true;
    mutable AffineTransform cachedTransform_;

    bool visible_ = true;
    uint8_t opacity_ = 255;
    Color3B color_;
    bool cascadeOpacity_ = false;
    bool cascadeColor_ = false;
    int tag_ = 0;
    std::string name_;
    int z_ = 0;
    uint64_t arrival_ = 0;
    bool paused_ = false;
    bool floating_ = true;  // not yet owned by a parent

    std::unique_ptr<PhysicsBody> body_;
};

}  // namespace eng
