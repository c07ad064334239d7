// Input listeners and their dispatch. Only listeners whose owner is in the running scene hear
// anything; pause and visibility do not matter (a paused level still needs its pause menu).
#include <algorithm>
#include <unordered_map>

#include "engine/internal/director_impl.h"
#include "engine/scene.h"

namespace eng {

using internal::ListenerEntry;
using internal::ListenerKind;

void Director::Impl::addListener(Node* owner, std::unique_ptr<ListenerEntry> e) {
    e->owner = owner;
    e->order = ++listenerCounter_;
    recordOf(owner).listeners.push_back(e.get());
    listeners_.push_back(std::move(e));
}

void Director::Impl::killListener(ListenerEntry* e) {
    if (e->dead) return;
    e->dead = true;
    listenersDirty_ = true;
}

void Director::Impl::removeListeners(Node* owner) {
    if (!owner->record_) return;
    for (ListenerEntry* e : owner->record_->listeners) killListener(e);
    owner->record_->listeners.clear();
    releaseRecordIfEmpty(owner);
}

namespace {

bool hears(const ListenerEntry& e, const Scene* running) {
    return !e.dead && running && e.owner->scene() == running;
}

// Draw position of every node of the tree: children with a negative z before their parent, the
// rest after it, siblings by (z, order added) - the order the renderer draws in.
void rankInDrawOrder(const Node* n, std::unordered_map<const Node*, size_t>& rank) {
    const auto& kids = n->children();
    size_t i = 0;
    for (; i < kids.size() && kids[i]->localZOrder() < 0; ++i) rankInDrawOrder(kids[i], rank);
    rank.emplace(n, rank.size());
    for (; i < kids.size(); ++i) rankInDrawOrder(kids[i], rank);
}

}  // namespace

// Touch listeners of the running scene, the topmost-drawn owner first; for one owner the listener
// registered last comes first.
std::vector<ListenerEntry*> Director::Impl::touchCandidates(const Scene* running) const {
    std::vector<ListenerEntry*> out;
    for (const auto& e : listeners_)
        if (e->kind == ListenerKind::Touch && hears(*e, running)) out.push_back(e.get());
    if (out.empty()) return out;
    std::unordered_map<const Node*, size_t> rank;
    rankInDrawOrder(running, rank);
    auto rankOf = [&rank](const Node* n) {
        auto it = rank.find(n);
        return it == rank.end() ? size_t(0) : it->second;  // a stencil: under everything
    };
    std::stable_sort(out.begin(), out.end(), [&](const ListenerEntry* a, const ListenerEntry* b) {
        const size_t ra = rankOf(a->owner), rb = rankOf(b->owner);
        if (ra != rb) return ra > rb;
        return a->order > b->order;
    });
    return out;
}

void Director::Impl::touchBegan(Vec2 p, const Scene* running) {
    // One finger at a time: a second touch while one is down is ignored.
    if (touch_.held) return;
    touch_.held = true;
    touch_.touch = Touch{p, p, p};
    touch_.owners.clear();
    ++passDepth_;
    for (ListenerEntry* e : touchCandidates(running)) {
        if (!hears(*e, running) || !e->touch.onBegan) continue;
        const bool taken = e->touch.onBegan(touch_.touch);
        if (!taken || e->dead) continue;
        touch_.owners.push_back(e);
        if (e->touch.swallow) break;
    }
    --passDepth_;
}

void Director::Impl::touchMoved(Vec2 p, const Scene* running) {
    if (!touch_.held) return;
    touch_.touch.previousLocation = touch_.touch.location;
    touch_.touch.location = p;
    ++passDepth_;
    const auto owners = touch_.owners;
    for (ListenerEntry* e : owners)
        if (hears(*e, running) && e->touch.onMoved) e->touch.onMoved(touch_.touch);
    --passDepth_;
}

void Director::Impl::touchFinished(Vec2 p, const Scene* running, bool cancelled) {
    if (!touch_.held) return;
    touch_.touch.previousLocation = touch_.touch.location;
    touch_.touch.location = p;
    // The touch is over before the handlers run, so a handler may start the next one.
    const Touch t = touch_.touch;
    const auto owners = touch_.owners;
    touch_.held = false;
    touch_.owners.clear();
    ++passDepth_;
    for (ListenerEntry* e : owners) {
        if (!hears(*e, running)) continue;
        const auto& fn = cancelled ? e->touch.onCancelled : e->touch.onEnded;
        if (fn) fn(t);
    }
    --passDepth_;
}

void Director::Impl::keyEvent(Key k, bool pressed, const Scene* running) {
    ++passDepth_;
    const size_t n = listeners_.size();  // listeners added meanwhile hear the next key
    for (size_t i = 0; i < n; ++i) {
        ListenerEntry& e = *listeners_[i];
        if (e.kind != ListenerKind::Key || !hears(e, running)) continue;
        const auto& fn = pressed ? e.key.onPressed : e.key.onReleased;
        if (fn) fn(k);
    }
    --passDepth_;
}

void Director::Impl::customEvent(const std::string& name, const Scene* running) {
    ++passDepth_;
    const size_t n = listeners_.size();
    for (size_t i = 0; i < n; ++i) {
        ListenerEntry& e = *listeners_[i];
        if (e.kind != ListenerKind::Custom || e.eventName != name || !hears(e, running)) continue;
        if (e.custom) e.custom();
    }
    --passDepth_;
}

}  // namespace eng
