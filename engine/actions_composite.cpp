// Actions made of other actions: one after another, side by side, and repeated.
//
// Time that a finished part did not need is handed straight to whatever comes next in the same
// frame, so chains of steps stay on the timeline their durations describe, however the frames fall.
// A part may stop the whole chain from inside its step (a call-back that stops its node's actions
// or removes the node); every loop below checks for that before it touches the next part.
#include <algorithm>
#include <utility>
#include <vector>

#include "engine/actions.h"
#include "engine/internal/action_base.h"

namespace eng::act {
namespace {

using internal::kInfiniteDuration;
using internal::kTimeEpsilon;

std::vector<ActionPtr> cloneAll(const std::vector<ActionPtr>& actions) {
    std::vector<ActionPtr> copies;
    copies.reserve(actions.size());
    for (const auto& a : actions) copies.push_back(a->clone());
    return copies;
}

// Drops empty slots so a factory handed a null step does not crash later.
std::vector<ActionPtr> withoutNulls(std::vector<ActionPtr> actions) {
    actions.erase(std::remove(actions.begin(), actions.end(), nullptr), actions.end());
    return actions;
}

class Sequence : public Action {
  public:
    explicit Sequence(std::vector<ActionPtr> steps) : steps_(std::move(steps)) {}

    void start(Node* target) override {
        Action::start(target);
        current_ = 0;
        currentStarted_ = false;
        stopped_ = false;
        done_ = false;
        // The first step takes its start values now, as an action run on its own would; the later
        // ones when the sequence reaches them.
        if (!steps_.empty()) {
            steps_[0]->start(target_);
            currentStarted_ = true;
        }
    }

    float step(float dt) override {
        if (done_) return dt;
        float left = dt;
        while (current_ < steps_.size()) {
            Action* a = steps_[current_].get();
            // Started only when reached, so a move-to measures from where the node is by then.
            if (!currentStarted_) {
                a->start(target_);
                currentStarted_ = true;
            }
            left = a->step(left);
            if (stopped_) return 0;
            if (!a->isDone()) return 0;
            a->stop();
            ++current_;
            currentStarted_ = false;
        }
        done_ = true;
        return left;
    }

    void stop() override {
        if (stopped_) return;
        stopped_ = true;
        if (currentStarted_ && current_ < steps_.size()) steps_[current_]->stop();
    }

    bool isDone() const override { return done_; }
    float duration() const override {
        float total = 0;
        for (const auto& a : steps_) total += a->duration();
        return total;
    }
    ActionPtr clone() const override { return std::make_unique<Sequence>(cloneAll(steps_)); }

  private:
    std::vector<ActionPtr> steps_;
    size_t current_ = 0;
    bool currentStarted_ = false;
    bool stopped_ = false;
    bool done_ = false;
};

class Spawn : public Action {
  public:
    explicit Spawn(std::vector<ActionPtr> parts) : parts_(std::move(parts)) {}

    void start(Node* target) override {
        Action::start(target);
        stopped_ = false;
        done_ = false;
        for (auto& p : parts_) p->start(target);
    }

    // Every unfinished part gets the whole frame; what is left over is what the part that
    // finished last did not need.
    float step(float dt) override {
        if (done_) return dt;
        float left = dt;
        bool allDone = true;
        for (auto& p : parts_) {
            if (p->isDone()) continue;
            const float rest = p->step(dt);
            if (stopped_) return 0;
            if (p->isDone()) {
                left = std::min(left, rest);
                p->stop();
            } else {
                allDone = false;
            }
        }
        if (!allDone) return 0;
        done_ = true;
        return left;
    }

    void stop() override {
        if (stopped_) return;
        stopped_ = true;
        for (auto& p : parts_) {
            if (!p->isDone()) p->stop();
        }
    }

    bool isDone() const override { return done_; }
    float duration() const override {
        float longest = 0;
        for (const auto& p : parts_) longest = std::max(longest, p->duration());
        return longest;
    }
    ActionPtr clone() const override { return std::make_unique<Spawn>(cloneAll(parts_)); }

  private:
    std::vector<ActionPtr> parts_;
    bool stopped_ = false;
    bool done_ = false;
};

// Runs its inner action `times` times (kUnbounded: forever), restarting it at each cycle and
// carrying the surplus into the next cycle, so the phase never drifts however long it runs.
class Repeat : public Action {
  public:
    static constexpr unsigned kUnbounded = 0;

    Repeat(ActionPtr inner, unsigned times) : inner_(std::move(inner)), times_(times) {}

    void start(Node* target) override {
        Action::start(target);
        cycles_ = 0;
        stopped_ = false;
        done_ = false;
        inner_->start(target);
    }

    float step(float dt) override {
        if (done_) return dt;
        float left = dt;
        for (;;) {
            left = inner_->step(left);
            if (stopped_) return 0;
            if (!inner_->isDone()) return 0;
            inner_->stop();
            ++cycles_;
            if (!forever() && cycles_ >= times_) {
                done_ = true;
                return left;
            }
            inner_->start(target_);
            // A cycle that takes no time would otherwise repeat without end inside one frame.
            if (forever() && inner_->duration() < kTimeEpsilon) return 0;
        }
    }

    void stop() override {
        if (stopped_) return;
        stopped_ = true;
        if (!done_) inner_->stop();
    }

    bool isDone() const override { return done_; }
    float duration() const override {
        return forever() ? kInfiniteDuration : inner_->duration() * static_cast<float>(times_);
    }
    ActionPtr clone() const override { return std::make_unique<Repeat>(inner_->clone(), times_); }

  private:
    bool forever() const { return times_ == kUnbounded; }

    ActionPtr inner_;
    unsigned times_;
    unsigned cycles_ = 0;
    bool stopped_ = false;
    bool done_ = false;
};

}  // namespace

ActionPtr sequence(std::vector<ActionPtr> steps) {
    return std::make_unique<Sequence>(withoutNulls(std::move(steps)));
}
ActionPtr spawn(std::vector<ActionPtr> parts) {
    return std::make_unique<Spawn>(withoutNulls(std::move(parts)));
}

ActionPtr repeat(ActionPtr a, unsigned times) {
    // Repeating nothing, or zero times, is an action that is over as soon as it is reached.
    if (!a || times == 0) return sequence(std::vector<ActionPtr>{});
    return std::make_unique<Repeat>(std::move(a), times);
}

ActionPtr repeatForever(ActionPtr a) {
    if (!a) return sequence(std::vector<ActionPtr>{});
    return std::make_unique<Repeat>(std::move(a), Repeat::kUnbounded);
}

}  // namespace eng::act
