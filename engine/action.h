// Base class of timed actions run on nodes. Game code builds actions with the factories in
// engine/actions.h and hands them to Node::runAction(); it rarely needs this header directly.
#pragma once

#include <memory>

namespace eng {

class Node;

class Action {
  public:
    virtual ~Action() = default;

    // Binds the action to its node and resets its progress; called again each time a repeat
    // restarts it.
    virtual void start(Node* target);
    // Advances by dt seconds and returns the part of dt that was not needed (0 while running),
    // so a sequence can carry the surplus into its next step. Call-backs inside run exactly once.
    virtual float step(float dt) = 0;
    virtual bool isDone() const = 0;
    // Total length in seconds (infinite for repeat-forever).
    virtual float duration() const = 0;
    virtual std::unique_ptr<Action> clone() const = 0;
    // Called when the action is stopped early or when it ends.
    virtual void stop() {}

    Node* target() const { return target_; }
    int tag() const { return tag_; }
    void setTag(int t) { tag_ = t; }

  protected:
    Node* target_ = nullptr;
    int tag_ = -1;
};

using ActionPtr = std::unique_ptr<Action>;

}  // namespace eng
