// The director's bookkeeping: who owns unparented nodes, the global timer and action lists, the
// input listeners, the registered particle systems and the queue of scene switches.
//
// Entries are never destroyed while a pass over their list is running: stopping, unscheduling or
// removing marks an entry dead, and dead entries are compacted when no pass is running. That is
// what makes it safe to stop an action, unschedule a timer or remove a node from inside its own
// call-back.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "engine/director.h"
#include "engine/input.h"
#include "engine/node.h"

namespace eng {

class ParticleSystem;

namespace internal {

// Time that counts as having reached a timer's interval: absorbs the rounding of float intervals
// such as 1/48 s (0.020833334f) against float frames of 1/60 s.
constexpr double kTimerEpsilon = 1e-6;

struct TimerEntry {
    Node* node = nullptr;
    std::string key;
    float interval = 0;
    unsigned repeatsLeft = 0;  // extra firings still due, or kRepeatForever
    float delay = 0;
    bool delayPending = false;
    double elapsed = 0;
    bool dead = false;
    TimerFn fn;
};

struct ActionEntry {
    Node* node = nullptr;
    ActionPtr action;
    bool dead = false;
};

enum class ListenerKind { Touch, Key, Custom };

struct ListenerEntry {
    Node* owner = nullptr;
    ListenerKind kind = ListenerKind::Touch;
    uint64_t order = 0;  // registration order
    bool dead = false;
    TouchListener touch;
    KeyListener key;
    std::string eventName;
    std::function<void()> custom;
};

// Per node: its live entries, in the order they were added.
struct NodeRecord {
    std::vector<TimerEntry*> timers;
    std::vector<ActionEntry*> actions;
    std::vector<ListenerEntry*> listeners;
    bool empty() const { return timers.empty() && actions.empty() && listeners.empty(); }
};

}  // namespace internal

class Director::Impl {
  public:
    explicit Impl(Director& d) : d_(d) {}

    // The director's bookkeeping while the director exists. Node destructors reach it through
    // this rather than through Director::instance(), which must not be re-entered while the
    // director itself is being destroyed at exit.
    static Impl& current();
    static Impl* live;

    // ---- ownership ----
    void listFloating(Node* n);
    void unlistFloating(Node* n);
    void bury(Node* n);
    void unbury(Node* n);
    void deleteGraveyard();
    void deleteFloating();
    uint64_t nextArrival() { return ++arrivalCounter_; }

    // ---- per-node clean-up ----
    void removeAllEntries(Node* n);  // timers, actions and listeners
    void releaseRecordIfEmpty(Node* n);

    // ---- timers (scheduler.cpp) ----
    void schedule(Node* n, const std::string& key, float interval, TimerFn fn, unsigned repeat, float delay);
    void unschedule(Node* n, const std::string& key);
    void unscheduleAll(Node* n);
    bool isScheduled(const Node* n, const std::string& key) const;
    void fireTimers(float dt, const Scene* running);

    // ---- actions (scheduler.cpp) ----
    Action* runAction(Node* n, ActionPtr a);
    void stopAction(Node* n, Action* a);
    void stopActionByTag(Node* n, int tag);
    void stopAllActions(Node* n);
    size_t actionCount(const Node* n) const;
    void stepActions(float dt, const Scene* running);

    // ---- particles ----
    void registerParticles(ParticleSystem* p);
    void unregisterParticles(ParticleSystem* p);
    void simulateParticles(float dt, const Scene* running);

    // ---- input (director_input.cpp) ----
    void addListener(Node* owner, std::unique_ptr<internal::ListenerEntry> e);
    void removeListeners(Node* owner);
    void touchBegan(Vec2 p, const Scene* running);
    void touchMoved(Vec2 p, const Scene* running);
    void touchFinished(Vec2 p, const Scene* running, bool cancelled);
    void keyEvent(Key k, bool pressed, const Scene* running);
    void customEvent(const std::string& name, const Scene* running);

    // Drops dead entries of every list; only when no pass or dispatch is running.
    void compact();
    // Forgets every entry and node list (the nodes themselves must be gone already).
    void clearAll();

    // ---- scene switches (director.cpp) ----
    enum class SceneOpKind { Replace, Push, Pop };
    struct SceneOp {
        SceneOpKind kind;
        Scene* scene;
    };
    void requestSceneOp(SceneOpKind kind, Scene* s);
    void runFirstScene(Scene* s);
    // Applies queued scene switches, then deletes removed nodes. Only when not busy.
    void settle();
    std::deque<SceneOp> pendingOps;
    int busy = 0;  // depth of frame steps, dispatches and scene switches in progress

    // ---- scene release listeners (director.cpp); kept through reset() ----
    void sceneReleased(const Scene& s);
    struct ReleaseListener {
        int id;
        SceneReleasedFn fn;
    };
    std::vector<ReleaseListener> releaseListeners;
    int lastReleaseListenerId = 0;

  private:
    void claimScene(Scene* s);
    void applySceneOp(const SceneOp& op);
    internal::NodeRecord& recordOf(Node* n);
    static bool isActive(const Node* n, const Scene* running);
    void killTimer(internal::TimerEntry* t);
    void killAction(internal::ActionEntry* e);
    void killListener(internal::ListenerEntry* e);
    bool fireOnce(internal::TimerEntry& t, float arg, const Scene* running);
    void advanceTimer(internal::TimerEntry& t, float dt, const Scene* running);
    std::vector<internal::ListenerEntry*> touchCandidates(const Scene* running) const;

    Director& d_;
    uint64_t arrivalCounter_ = 0;
    uint64_t listenerCounter_ = 0;
    std::vector<Node*> floating_;
    std::vector<Node*> graveyard_;

    std::vector<std::unique_ptr<internal::TimerEntry>> timers_;
    std::vector<std::unique_ptr<internal::ActionEntry>> actions_;
    std::vector<std::unique_ptr<internal::ListenerEntry>> listeners_;
    bool timersDirty_ = false, actionsDirty_ = false, listenersDirty_ = false;
    int passDepth_ = 0;  // timer/action passes and dispatches running: no compaction meanwhile

    std::vector<ParticleSystem*> particles_;
    bool particlesDirty_ = false;

    struct TouchState {
        bool held = false;
        Touch touch;
        std::vector<internal::ListenerEntry*> owners;  // listeners that took the touch
    } touch_;
};

}  // namespace eng
