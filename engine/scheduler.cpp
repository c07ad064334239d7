// Timers and actions: one global list each, in the order they were scheduled or run, advanced by
// the director's frame step for nodes of the running scene that are not paused.
#include <algorithm>

#include "engine/internal/director_impl.h"
#include "engine/scene.h"

namespace eng {

using internal::ActionEntry;
using internal::NodeRecord;
using internal::TimerEntry;

bool Director::Impl::isActive(const Node* n, const Scene* running) {
    return n->scene_ == running && running != nullptr && !n->paused_;
}

// ---------------------------------------------------------------------------------------------
// Timers

void Director::Impl::schedule(Node* n, const std::string& key, float interval, TimerFn fn, unsigned repeat,
                              float delay) {
    auto& rec = recordOf(n);
    for (TimerEntry* t : rec.timers) {
        if (t->key == key) {
            // The function may be the one running right now, so only the interval changes; the
            // elapsed time and the pending firings stay as they are.
            t->interval = std::max(interval, 0.0f);
            return;
        }
    }
    auto t = std::make_unique<TimerEntry>();
    t->node = n;
    t->key = key;
    t->interval = std::max(interval, 0.0f);
    t->repeatsLeft = repeat;
    t->delay = std::max(delay, 0.0f);
    t->delayPending = t->delay > 0;
    t->fn = std::move(fn);
    rec.timers.push_back(t.get());
    timers_.push_back(std::move(t));
}

void Director::Impl::killTimer(TimerEntry* t) {
    if (t->dead) return;
    t->dead = true;
    timersDirty_ = true;
    if (NodeRecord* rec = t->node->record_) {
        auto& v = rec->timers;
        v.erase(std::remove(v.begin(), v.end(), t), v.end());
    }
}

void Director::Impl::unschedule(Node* n, const std::string& key) {
    if (!n->record_) return;
    for (TimerEntry* t : n->record_->timers) {
        if (t->key == key) {
            killTimer(t);
            break;
        }
    }
    releaseRecordIfEmpty(n);
}

void Director::Impl::unscheduleAll(Node* n) {
    if (!n->record_) return;
    const auto timers = n->record_->timers;
    for (TimerEntry* t : timers) killTimer(t);
    releaseRecordIfEmpty(n);
}

bool Director::Impl::isScheduled(const Node* n, const std::string& key) const {
    if (!n->record_) return false;
    for (const TimerEntry* t : n->record_->timers)
        if (t->key == key) return true;
    return false;
}

// Calls the timer once. The last firing retires the entry before the call, so the call-back may
// schedule the same key afresh (a one-shot that re-arms itself). Returns whether it may fire again
// in this frame: not once it is unscheduled, its node paused or moved out of the running scene.
bool Director::Impl::fireOnce(TimerEntry& t, float arg, const Scene* running) {
    if (t.repeatsLeft == 0) {
        Node* n = t.node;
        killTimer(&t);
        releaseRecordIfEmpty(n);
    } else if (t.repeatsLeft != kRepeatForever) {
        --t.repeatsLeft;
    }
    if (t.fn) t.fn(arg);
    return !t.dead && isActive(t.node, running);
}

void Director::Impl::advanceTimer(TimerEntry& t, float dt, const Scene* running) {
    t.elapsed += dt;
    if (t.delayPending) {
        if (t.elapsed < t.delay - internal::kTimerEpsilon) return;
        t.elapsed -= t.delay;
        t.delayPending = false;
        if (!fireOnce(t, t.delay, running)) return;
        if (t.interval <= 0) {
            // A per-frame timer starts with the next frame after its delay.
            t.elapsed = 0;
            return;
        }
    }
    if (t.interval <= 0) {
        t.elapsed = 0;
        fireOnce(t, dt, running);
        return;
    }
    // Keep the remainder and fire as often as is due, so a 1/48 s timer fires 48 times in 60
    // frames of 1/60 s.
    // (The call-back may re-schedule its own key with interval 0; that takes effect next frame.)
    while (t.interval > 0 && t.elapsed >= t.interval - internal::kTimerEpsilon) {
        t.elapsed -= t.interval;
        if (!fireOnce(t, t.interval, running)) return;
    }
}

void Director::Impl::fireTimers(float dt, const Scene* running) {
    ++passDepth_;
    // Timers scheduled during the pass wait for the next frame.
    const size_t n = timers_.size();
    for (size_t i = 0; i < n; ++i) {
        TimerEntry& t = *timers_[i];
        if (t.dead || !isActive(t.node, running)) continue;
        advanceTimer(t, dt, running);
    }
    --passDepth_;
}

// ---------------------------------------------------------------------------------------------
// Actions

Action* Director::Impl::runAction(Node* n, ActionPtr a) {
    if (!a) return nullptr;
    auto e = std::make_unique<ActionEntry>();
    e->node = n;
    e->action = std::move(a);
    Action* raw = e->action.get();
    recordOf(n).actions.push_back(e.get());
    actions_.push_back(std::move(e));
    raw->start(n);
    return raw;
}

void Director::Impl::killAction(ActionEntry* e) {
    if (e->dead) return;
    e->dead = true;
    actionsDirty_ = true;
    if (NodeRecord* rec = e->node->record_) {
        auto& v = rec->actions;
        v.erase(std::remove(v.begin(), v.end(), e), v.end());
    }
}

void Director::Impl::stopAction(Node* n, Action* a) {
    if (!n->record_ || !a) return;
    for (ActionEntry* e : n->record_->actions) {
        if (e->action.get() == a) {
            killAction(e);
            e->action->stop();
            break;
        }
    }
    releaseRecordIfEmpty(n);
}

void Director::Impl::stopActionByTag(Node* n, int tag) {
    if (!n->record_) return;
    for (ActionEntry* e : n->record_->actions) {
        if (e->action->tag() == tag) {
            killAction(e);
            e->action->stop();
            break;
        }
    }
    releaseRecordIfEmpty(n);
}

void Director::Impl::stopAllActions(Node* n) {
    if (!n->record_) return;
    const auto actions = n->record_->actions;
    for (ActionEntry* e : actions) {
        killAction(e);
        e->action->stop();
    }
    releaseRecordIfEmpty(n);
}

size_t Director::Impl::actionCount(const Node* n) const {
    return n->record_ ? n->record_->actions.size() : 0;
}

void Director::Impl::stepActions(float dt, const Scene* running) {
    ++passDepth_;
    // Actions run during the pass (from call-backs) take their first step next frame.
    const size_t n = actions_.size();
    for (size_t i = 0; i < n; ++i) {
        ActionEntry& e = *actions_[i];
        if (e.dead || !isActive(e.node, running)) continue;
        e.action->step(dt);
        if (e.dead) continue;  // stopped from inside its own step
        if (e.action->isDone()) {
            Node* node = e.node;
            killAction(&e);
            e.action->stop();
            releaseRecordIfEmpty(node);
        }
    }
    --passDepth_;
}

}  // namespace eng
