// The root of a node tree shown by the director. A scene may own a physics world.
#pragma once

#include <memory>

#include "engine/node.h"

namespace eng {

class PhysicsWorld;

class Scene : public Node {
  public:
    static Scene* create();
    // A scene whose physics world steps with every frame (gravity (0, -98), speed 1).
    static Scene* createWithPhysics();
    ~Scene() override;
    const char* typeName() const override { return "Scene"; }

    PhysicsWorld* physicsWorld() const { return world_.get(); }

    // The pictures this scene draws stay loaded after it is left (for screens the player comes
    // back to again and again); otherwise the renderer frees those no scene on the stack uses.
    void setKeepsPictures(bool keep) { keepsPictures_ = keep; }
    bool keepsPictures() const { return keepsPictures_; }

  protected:
    Scene();

  private:
    std::unique_ptr<PhysicsWorld> world_;
    bool keepsPictures_ = false;
};

}  // namespace eng
