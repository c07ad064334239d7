// Ownership of nodes that no parent owns (made but not yet added, or removed and waiting for the
// end of the frame step), the per-node records, particle registration and compaction.
#include <algorithm>

#include "engine/internal/director_impl.h"
#include "engine/internal/hooks.h"
#include "engine/particle_system.h"
#include "engine/scene.h"

namespace eng {

using internal::NodeRecord;

// The slot number kept in the node lets unlistFloating find its entry without a search. A node
// that is still listed only gets its flag set again, so it never holds two slots.
void Director::Impl::listFloating(Node* n) {
    n->floating_ = true;
    if (n->floatingSlot_ != Node::kNotListed) return;
    n->floatingSlot_ = floating_.size();
    floating_.push_back(n);
}

// The slot is blanked, not erased, because the other listed nodes keep their own indices into this
// vector. floating_ is left as it is; a caller that takes the node over clears it itself, as
// claimScene does.
void Director::Impl::unlistFloating(Node* n) {
    if (n->floatingSlot_ == Node::kNotListed) return;
    floating_[n->floatingSlot_] = nullptr;
    n->floatingSlot_ = Node::kNotListed;
}

void Director::Impl::bury(Node* n) {
    // A second entry for the same node would make deleteGraveyard delete it twice.
    if (n->buried_) return;
    n->buried_ = true;
    graveyard_.push_back(n);
}

void Director::Impl::unbury(Node* n) {
    if (!n->buried_) return;
    n->buried_ = false;
    auto it = std::find(graveyard_.begin(), graveyard_.end(), n);
    if (it != graveyard_.end()) *it = nullptr;
}

// Both lists are walked in place, not swapped out: deleting one node deletes its children, whose
// destructors clear their own slots here if they are listed too.
void Director::Impl::deleteGraveyard() {
    // The size is read again on each turn, so a node buried by a destructor during the walk is
    // deleted in the same walk.
    for (size_t i = 0; i < graveyard_.size(); ++i) {
        Node* n = graveyard_[i];
        if (!n) continue;
        graveyard_[i] = nullptr;
        n->buried_ = false;
        delete n;
    }
    graveyard_.clear();
}

void Director::Impl::deleteFloating() {
    for (size_t i = 0; i < floating_.size(); ++i) {
        Node* n = floating_[i];
        if (!n) continue;
        floating_[i] = nullptr;
        n->floatingSlot_ = Node::kNotListed;
        // A node whose floating_ was cleared while it stayed listed has been taken over, so it
        // only leaves the list.
        if (n->floating_) delete n;
    }
    floating_.clear();
}

NodeRecord& Director::Impl::recordOf(Node* n) {
    if (!n->record_) n->record_ = new NodeRecord();
    return *n->record_;
}

void Director::Impl::releaseRecordIfEmpty(Node* n) {
    if (n->record_ && n->record_->empty()) {
        delete n->record_;
        n->record_ = nullptr;
    }
}

void Director::Impl::removeAllEntries(Node* n) {
    if (!n->record_) return;
    unscheduleAll(n);
    stopAllActions(n);
    // This frees the record once it is empty, so a reference from recordOf must not be held across
    // the call.
    removeListeners(n);
}

// ---------------------------------------------------------------------------------------------
// Particles

void Director::Impl::registerParticles(ParticleSystem* p) {
    particles_.push_back(p);
}

// Blanking the slot keeps the indices in simulateParticles valid when a system goes away during
// the pass; compact() drops the blanks later.
void Director::Impl::unregisterParticles(ParticleSystem* p) {
    auto it = std::find(particles_.begin(), particles_.end(), p);
    if (it == particles_.end()) return;
    *it = nullptr;
    particlesDirty_ = true;
}

void Director::Impl::simulateParticles(float dt, const Scene* running) {
    ++passDepth_;
    // Systems registered during the pass start with the next one.
    const size_t n = particles_.size();
    for (size_t i = 0; i < n; ++i) {
        ParticleSystem* p = particles_[i];
        if (p && isActive(p, running)) p->simulate(dt);
    }
    --passDepth_;
}

// ---------------------------------------------------------------------------------------------

template <class T>
static void dropDead(std::vector<std::unique_ptr<T>>& v) {
    // Only the owning pointers move, so raw pointers to the surviving entries stay valid and their
    // order is kept.
    v.erase(std::remove_if(v.begin(), v.end(), [](const std::unique_ptr<T>& e) { return e->dead; }), v.end());
}

void Director::Impl::compact() {
    // A pass still walks these lists by index. The dirty flags stay set, so a later call does the
    // work.
    if (passDepth_ > 0) return;
    if (timersDirty_) dropDead(timers_);
    if (actionsDirty_) dropDead(actions_);
    if (listenersDirty_) {
        auto& owners = touch_.owners;
        // The held touch has raw pointers to listeners, so dead ones must go before dropDead frees
        // them.
        owners.erase(std::remove_if(owners.begin(), owners.end(),
                                    [](const internal::ListenerEntry* e) { return e->dead; }),
                     owners.end());
        dropDead(listeners_);
    }
    if (particlesDirty_)
        particles_.erase(std::remove(particles_.begin(), particles_.end(), nullptr), particles_.end());
    timersDirty_ = actionsDirty_ = listenersDirty_ = particlesDirty_ = false;
}

// Nodes and queued scenes are not deleted here, only forgotten, so reset() deletes them first.
// Zeroing busy also undoes the increment reset() made.
void Director::Impl::clearAll() {
    timers_.clear();
    actions_.clear();
    listeners_.clear();
    particles_.clear();
    floating_.clear();
    graveyard_.clear();
    pendingOps.clear();
    touch_ = TouchState{};
    timersDirty_ = actionsDirty_ = listenersDirty_ = particlesDirty_ = false;
    passDepth_ = 0;
    busy = 0;
}

namespace internal {

void registerParticleSystem(ParticleSystem* p) {
    Director::Impl::current().registerParticles(p);
}

void unregisterParticleSystem(ParticleSystem* p) {
    Director::Impl::current().unregisterParticles(p);
}

}  // namespace internal
}  // namespace eng
