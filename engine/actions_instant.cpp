// Actions that take no time: they act in the step in which a sequence reaches them.
#include <utility>

#include "engine/actions.h"
#include "engine/internal/action_base.h"
#include "engine/node.h"

namespace eng::act {
namespace {

using internal::InstantAction;

enum class Visibility { Toggle, Show, Hide };

class SetVisibility : public InstantAction {
  public:
    explicit SetVisibility(Visibility v) : v_(v) {}
    ActionPtr clone() const override { return std::make_unique<SetVisibility>(v_); }

  protected:
    void run() override {
        switch (v_) {
            case Visibility::Toggle:
                target_->setVisible(!target_->isVisible());
                break;
            case Visibility::Show:
                target_->setVisible(true);
                break;
            case Visibility::Hide:
                target_->setVisible(false);
                break;
        }
    }

  private:
    Visibility v_;
};

class Place : public InstantAction {
  public:
    explicit Place(Vec2 p) : p_(p) {}
    ActionPtr clone() const override { return std::make_unique<Place>(p_); }

  protected:
    void run() override { target_->setPosition(p_); }

  private:
    Vec2 p_;
};

class CallFunc : public InstantAction {
  public:
    explicit CallFunc(std::function<void()> fn) : fn_(std::move(fn)) {}
    ActionPtr clone() const override { return std::make_unique<CallFunc>(fn_); }

  protected:
    // Called on a copy: the call-back may stop (and so release) the action that holds it.
    void run() override {
        if (!fn_) return;
        auto fn = fn_;
        fn();
    }

  private:
    std::function<void()> fn_;
};

class RemoveSelf : public InstantAction {
  public:
    ActionPtr clone() const override { return std::make_unique<RemoveSelf>(); }

  protected:
    // The node stops its actions at once and is deleted only after the frame step, so the
    // actions around this one may still finish their bookkeeping.
    void run() override {
        if (target_->parent()) target_->removeFromParent();
    }
};

}  // namespace

ActionPtr toggleVisibility() {
    return std::make_unique<SetVisibility>(Visibility::Toggle);
}
ActionPtr show() {
    return std::make_unique<SetVisibility>(Visibility::Show);
}
ActionPtr hide() {
    return std::make_unique<SetVisibility>(Visibility::Hide);
}
ActionPtr place(Vec2 p) {
    return std::make_unique<Place>(p);
}
ActionPtr callFunc(std::function<void()> fn) {
    return std::make_unique<CallFunc>(std::move(fn));
}
ActionPtr removeSelf() {
    return std::make_unique<RemoveSelf>();
}

}  // namespace eng::act
