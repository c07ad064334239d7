#include "engine/scene.h"

#include "engine/director.h"
#include "engine/internal/director_impl.h"
#include "engine/physics.h"

namespace eng {

Scene* Scene::create() {
    return new Scene();
}

Scene* Scene::createWithPhysics() {
    Scene* s = new Scene();
    s->world_ = std::make_unique<PhysicsWorld>();
    return s;
}

// A scene is the root of its own tree and fills the design area with its origin at the
// bottom-left corner, so scene space is design space.
Scene::Scene() {
    setAnchorPoint({0, 0});
    setContentSize(director().designSize());
    scene_ = this;
}

Scene::~Scene() {
    Director::Impl::current().sceneReleased(*this);
    // The tree goes first, while the physics world its bodies belong to still exists.
    deleteChildren();
    scene_ = nullptr;
}

}  // namespace eng
