#include "engine/clipping_node.h"

#include <cassert>

#include "engine/internal/director_impl.h"

namespace eng {

// The stencil hangs on the clipping node without being one of its children: it is not drawn, but
// its transform is relative to the clipping node, it shares the clipping node's scene (so actions
// and timers on it run) and it is released with it.
ClippingNode* ClippingNode::create(Node* stencil) {
    ClippingNode* c = new ClippingNode();
    if (stencil) {
        assert(!stencil->parent_ && "The stencil must not be in a tree already.");
        Director::Impl& m = Director::Impl::current();
        m.unlistFloating(stencil);
        stencil->floating_ = false;
        stencil->parent_ = c;
        stencil->setSceneRecursive(c->scene_);
        c->stencil_ = stencil;
        c->companion_ = stencil;
    }
    return c;
}

ClippingNode::~ClippingNode() {
    if (Node* s = stencil_) {
        companion_ = nullptr;
        stencil_ = nullptr;
        s->parent_ = nullptr;
        delete s;
    }
}

}  // namespace eng
