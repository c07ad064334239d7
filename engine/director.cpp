// The scene stack, the frame step and the input entry points.
//
// Everything that can run game code (a frame step, a dispatch, a scene switch) counts as busy.
// While busy, scene switches are queued and applied when the outermost one returns, so no layer
// is destroyed while its own code is on the stack; removed nodes are deleted at the same point.
#include "engine/director.h"

#include <algorithm>
#include <cassert>

#include "engine/internal/director_impl.h"
#include "engine/physics.h"
#include "engine/scene.h"

namespace eng {

namespace {

// A stretch of work during which scene switches wait.
class BusyScope {
  public:
    explicit BusyScope(Director::Impl& m) : m_(m) { ++m_.busy; }
    ~BusyScope() { --m_.busy; }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

  private:
    Director::Impl& m_;
};

}  // namespace

Director& Director::instance() {
    static Director d;
    return d;
}

Director::Impl* Director::Impl::live = nullptr;

Director::Impl& Director::Impl::current() {
    if (!live) instance();  // the first node made constructs the director
    return *live;
}

Director::Director() : impl_(new Impl(*this)) {
    Impl::live = impl_;
}

// Releases every scene and node at exit, so leak checkers see a clean heap.
Director::~Director() {
    reset();
    Impl::live = nullptr;
    delete impl_;
    impl_ = nullptr;
}

Scene* Director::runningScene() const {
    return stack_.empty() ? nullptr : stack_.back();
}

// ---------------------------------------------------------------------------------------------
// Scene stack

void Director::Impl::claimScene(Scene* s) {
    assert(s && "A scene switch needs a scene: pass the result of Scene::create().");
    assert(!s->parent() && "A scene cannot be shown while it is the child of another node.");
    unlistFloating(s);
    s->floating_ = false;
}

void Director::Impl::requestSceneOp(SceneOpKind kind, Scene* s) {
    if (s) claimScene(s);
    pendingOps.push_back({kind, s});
    if (busy == 0) settle();
}

void Director::Impl::runFirstScene(Scene* s) {
    claimScene(s);
    {
        BusyScope scope(*this);
        d_.stack_.push_back(s);
        s->enterSubtree();
    }
    if (busy == 0) settle();
}

void Director::Impl::applySceneOp(const SceneOp& op) {
    auto& stack = d_.stack_;
    switch (op.kind) {
        case SceneOpKind::Replace:
            if (!stack.empty()) {
                if (stack.back() == op.scene) return;
                Scene* old = stack.back();
                old->exitSubtree();
                stack.pop_back();
                delete old;
            }
            stack.push_back(op.scene);
            op.scene->enterSubtree();
            break;
        case SceneOpKind::Push:
            if (!stack.empty()) stack.back()->exitSubtree();
            stack.push_back(op.scene);
            op.scene->enterSubtree();
            break;
        case SceneOpKind::Pop: {
            if (stack.empty()) return;
            Scene* old = stack.back();
            old->exitSubtree();
            stack.pop_back();
            delete old;
            // Popping the last scene leaves nothing to show: the main loop ends.
            if (stack.empty())
                d_.quitRequested_ = true;
            else
                stack.back()->enterSubtree();
            break;
        }
    }
}

void Director::Impl::settle() {
    while (!pendingOps.empty()) {
        BusyScope scope(*this);
        const SceneOp op = pendingOps.front();
        pendingOps.pop_front();
        applySceneOp(op);
    }
    deleteGraveyard();
    compact();
}

void Director::runWithScene(Scene* s) {
    // The first scene starts at once, even from inside a dispatch: there is nothing to replace.
    if (stack_.empty() && impl_->pendingOps.empty())
        impl_->runFirstScene(s);
    else
        impl_->requestSceneOp(Impl::SceneOpKind::Replace, s);
}

void Director::replaceScene(Scene* s) {
    impl_->requestSceneOp(Impl::SceneOpKind::Replace, s);
}

void Director::pushScene(Scene* s) {
    impl_->requestSceneOp(Impl::SceneOpKind::Push, s);
}

void Director::popScene() {
    impl_->requestSceneOp(Impl::SceneOpKind::Pop, nullptr);
}

int Director::addSceneReleasedListener(SceneReleasedFn fn) {
    const int id = ++impl_->lastReleaseListenerId;
    impl_->releaseListeners.push_back({id, std::move(fn)});
    return id;
}

void Director::removeSceneReleasedListener(int id) {
    auto& all = impl_->releaseListeners;
    all.erase(
        std::remove_if(all.begin(), all.end(), [id](const Impl::ReleaseListener& l) { return l.id == id; }),
        all.end());
}

// A copy, so a listener may remove itself.
void Director::Impl::sceneReleased(const Scene& s) {
    const std::vector<ReleaseListener> listeners = releaseListeners;
    for (const ReleaseListener& l : listeners) l.fn(s);
}

// ---------------------------------------------------------------------------------------------
// Frame step

void Director::step(float dt) {
    if (!animating_) return;
    Impl& m = *impl_;
    const bool outermost = m.busy == 0;
    if (outermost) m.settle();
    {
        BusyScope scope(m);
        if (Scene* running = runningScene()) {
            m.stepActions(dt, running);
            m.fireTimers(dt, running);
            m.simulateParticles(dt, running);
            if (PhysicsWorld* world = running->physicsWorld()) world->step(dt);
        }
    }
    if (outermost) {
        m.settle();
        m.deleteFloating();
        m.compact();
    }
    ++frames_;
    time_ += dt;
}

// ---------------------------------------------------------------------------------------------
// Design space and input

Vec2 Director::pixelToDesign(Vec2 px) const {
    const float fw = frameSize_.width > 0 ? frameSize_.width : designSize_.width;
    const float fh = frameSize_.height > 0 ? frameSize_.height : designSize_.height;
    return {px.x * designSize_.width / fw, (fh - px.y) * designSize_.height / fh};
}

namespace {

template <class F>
void dispatch(Director& d, F&& deliver) {
    Director::Impl& m = d.impl();
    {
        BusyScope scope(m);
        deliver(m, d.runningScene());
    }
    if (m.busy == 0) m.settle();
}

}  // namespace

// A mouse held past the window's edge (or a script's stray number) goes on reporting points
// outside the design area; the game only ever sees the nearest point on its edge, so nothing it
// drags can end up out of reach.
Vec2 Director::clampToDesign(Vec2 p) const {
    return {std::clamp(p.x, 0.0f, designSize_.width), std::clamp(p.y, 0.0f, designSize_.height)};
}

void Director::touchBegan(Vec2 p) {
    p = clampToDesign(p);
    dispatch(*this, [p](Impl& m, Scene* s) { m.touchBegan(p, s); });
}

void Director::touchMoved(Vec2 p) {
    p = clampToDesign(p);
    dispatch(*this, [p](Impl& m, Scene* s) { m.touchMoved(p, s); });
}

void Director::touchEnded(Vec2 p) {
    p = clampToDesign(p);
    dispatch(*this, [p](Impl& m, Scene* s) { m.touchFinished(p, s, false); });
}

void Director::touchCancelled(Vec2 p) {
    p = clampToDesign(p);
    dispatch(*this, [p](Impl& m, Scene* s) { m.touchFinished(p, s, true); });
}

void Director::keyPressed(Key k) {
    dispatch(*this, [k](Impl& m, Scene* s) { m.keyEvent(k, true, s); });
}

void Director::keyReleased(Key k) {
    dispatch(*this, [k](Impl& m, Scene* s) { m.keyEvent(k, false, s); });
}

void Director::dispatchCustomEvent(const std::string& name) {
    dispatch(*this, [&name](Impl& m, Scene* s) { m.customEvent(name, s); });
}

// ---------------------------------------------------------------------------------------------

void Director::reset() {
    Impl& m = *impl_;
    ++m.busy;  // nothing deleted below may switch scenes
    for (const Impl::SceneOp& op : m.pendingOps) delete op.scene;
    m.pendingOps.clear();
    while (!stack_.empty()) {
        Scene* s = stack_.back();
        stack_.pop_back();
        delete s;
    }
    m.deleteGraveyard();
    m.deleteFloating();
    m.clearAll();
    animating_ = true;
    quitRequested_ = false;
    interval_ = 1.0f / 60;
    frames_ = 0;
    time_ = 0;
    frameSize_ = {1280, 768};
    designSize_ = {1280, 768};
}

}  // namespace eng
