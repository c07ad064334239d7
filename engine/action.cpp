// Progress bookkeeping shared by every action: binding to a node, turning frame time into
// progress, and handing unused time back so sequences can start their next step in the same frame.
#include "engine/action.h"

#include <algorithm>

#include "engine/internal/action_base.h"

namespace eng {

void Action::start(Node* target) {
    target_ = target;
}

namespace internal {

IntervalAction::IntervalAction(float duration) : duration_(std::max(duration, 0.0f)) {}

void IntervalAction::start(Node* target) {
    Action::start(target);
    elapsed_ = 0;
    done_ = false;
}

float IntervalAction::step(float dt) {
    if (done_) return dt;
    const double needed = static_cast<double>(duration_) - elapsed_;
    if (dt + kTimeEpsilon >= needed) {
        // Mark done before the last update so anything it calls back into sees a finished action.
        elapsed_ = duration_;
        done_ = true;
        update(1.0f);
        return static_cast<float>(std::max(0.0, dt - needed));
    }
    elapsed_ += dt;
    update(static_cast<float>(elapsed_ / duration_));
    return 0;
}

void InstantAction::start(Node* target) {
    Action::start(target);
    done_ = false;
}

float InstantAction::step(float dt) {
    if (!done_) {
        // Done first: run() may stop this action (a call-back that stops its node's actions),
        // and a second step must never run it again.
        done_ = true;
        run();
    }
    return dt;
}

}  // namespace internal
}  // namespace eng
