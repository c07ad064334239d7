// The node tree: transform and bounding boxes, z-order, ownership and entry/exit on add/remove.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/actions.h"
#include "engine/clipping_node.h"
#include "engine/draw_node.h"
#include "engine/label.h"
#include "engine/sprite.h"
#include "tests/engine/engine_fixture.h"

using namespace eng;
using enginetest::EngineTest;

namespace {

// Counts its own destruction and records entry and exit, so tests can see ownership at work.
class Probe : public Node {
  public:
    // Returns a node without an owner: unless it is added to a tree, the director frees it at the
    // end of the next frame step or at reset. A deaths counter is a local of the test, so such
    // probes have to die before the test returns, or the destructor would write to a counter that
    // is gone.
    static Probe* make(std::vector<std::string>* log, const std::string& name, int* deaths = nullptr) {
        Probe* p = new Probe();
        p->log_ = log;
        p->deaths_ = deaths;
        p->setName(name);
        return p;
    }
    ~Probe() override {
        if (deaths_) ++*deaths_;
    }
    // Does not call Node::onEnter, yet children are still entered, so the walk down the tree does
    // not depend on this override. The entry is logged before onEnterFn runs, which puts "enter
    // host" ahead of whatever the hook adds.
    void onEnter() override {
        if (log_) log_->push_back("enter " + name());
        if (onEnterFn) onEnterFn();
    }
    void onExit() override {
        if (log_) log_->push_back("exit " + name());
    }
    std::function<void()> onEnterFn;

  private:
    std::vector<std::string>* log_ = nullptr;
    int* deaths_ = nullptr;
};

// Takes the lower-left corner and the size. The slack of 0.001 absorbs the rounding that turns by
// sine and cosine leave behind.
void expectRectNear(const Rect& r, float x, float y, float w, float h) {
    EXPECT_NEAR(r.minX(), x, 1e-3f);
    EXPECT_NEAR(r.minY(), y, 1e-3f);
    EXPECT_NEAR(r.size.width, w, 1e-3f);
    EXPECT_NEAR(r.size.height, h, 1e-3f);
}

}  // namespace

// A 100 x 50 picture at (200, 300) under each change of transform.
TEST_F(EngineTest, BoundingBoxFollowsScaleRotationSkewAndMirroring) {
    struct Case {
        const char* what;
        std::function<void(Node*)> set;
        Rect expected;
    };
    const float diag = (100 + 50) / std::sqrt(2.0f);  // extent of a 100 x 50 box turned by 45 degrees
    // Expected boxes are x, y, width, height. The default anchor is the centre, so the plain box
    // starts at (200 - 50, 300 - 25). Negative scales still give positive sizes. A skew of 45
    // degrees adds the height to the width, 100 + 50 = 150, centred on 200; a turn of 60 degrees
    // about x halves the height, 50 x cos 60 = 25.
    const Case cases[] = {
        {"plain", [](Node*) {}, {150, 275, 100, 50}},
        {"uniform scale", [](Node* n) { n->setScale(2); }, {100, 250, 200, 100}},
        {"x/y scale", [](Node* n) { n->setScale(3, 0.5f); }, {50, 287.5f, 300, 25}},
        {"mirrored", [](Node* n) { n->setScaleX(-1); }, {150, 275, 100, 50}},
        {"mirrored and scaled", [](Node* n) { n->setScale(-2, -1); }, {100, 275, 200, 50}},
        {"quarter turn", [](Node* n) { n->setRotation(90); }, {175, 250, 50, 100}},
        {"three quarter turns back", [](Node* n) { n->setRotation(-270); }, {175, 250, 50, 100}},
        {"45 degrees", [](Node* n) { n->setRotation(45); }, {200 - diag / 2, 300 - diag / 2, diag, diag}},
        {"bottom-left anchor",
         [](Node* n) {
             n->setAnchorPoint({0, 0});
         },
         {200, 300, 100, 50}},
        {"anchor and scale",
         [](Node* n) {
             // The position marks the lower-right corner, so at twice the size the box reaches 200
             // to the left, from x 0 to 200, and 100 up from y 300.
             n->setAnchorPoint({1, 0});
             n->setScale(2);
         },
         {0, 300, 200, 100}},
        {"x skew 45", [](Node* n) { n->setSkewX(45); }, {125, 275, 150, 50}},
        {"rotation about x by 60", [](Node* n) { n->setRotationX(60); }, {150, 287.5f, 100, 25}},
    };
    Layer* layer = runLayer();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh sprite for each case keeps one case's settings out of the next.
        Sprite* s = layer->add(Sprite::create("pic.png"));
        s->setPosition(200, 300);
        c.set(s);
        const Rect& e = c.expected;
        expectRectNear(s->boundingBox(), e.minX(), e.minY(), e.size.width, e.size.height);
    }
}

TEST_F(EngineTest, TransformCacheNoticesEveryChange) {
    Sprite* s = runLayer()->add(Sprite::create("pic.png"));
    s->setPosition(10, 10);
    // Reading the box here, and again between the changes below, gives a cached transform the
    // chance to go stale; a setter that failed to mark it would then return the old box.
    const Rect before = s->boundingBox();
    s->setPosition(20, 10);
    EXPECT_FLOAT_EQ(s->boundingBox().minX(), before.minX() + 10);
    s->setContentSize({10, 10});
    EXPECT_FLOAT_EQ(s->boundingBox().size.width, 10);
    // With the centre anchor the 10-wide box began at 15; now its left edge is the position
    // itself.
    s->setAnchorPoint({0, 0});
    EXPECT_FLOAT_EQ(s->boundingBox().minX(), 20);
}

TEST_F(EngineTest, WorldAndNodeSpaceConvertThroughNestedParents) {
    Layer* layer = runLayer();
    // A sprite without a picture has size 0 x 0, so its anchor shifts nothing and the group's
    // origin sits exactly at its position.
    Node* group = layer->add(Sprite::create());
    group->setPosition(400, 300);
    group->setScale(2);
    group->setRotation(90);
    Sprite* child = group->add(Sprite::create("pic.png"));  // 100 x 50
    // A position is given in the parent's space, which is why the group, not the child, converts
    // it below.
    child->setPosition(10, 0);

    // (10, 0) in the group: scaled to (20, 0), turned clockwise to (0, -20), moved to (400, 280).
    const Vec2 w = group->convertToWorldSpace(child->position());
    EXPECT_NEAR(w.x, 400, 1e-4f);
    EXPECT_NEAR(w.y, 280, 1e-4f);
    const Vec2 back = group->convertToNodeSpace(w);
    EXPECT_NEAR(back.x, 10, 1e-4f);
    EXPECT_NEAR(back.y, 0, 1e-4f);
    // The child's own centre (anchor 0.5 of 100 x 50) is where it was placed.
    const Vec2 centre = child->convertToWorldSpace({50, 25});
    EXPECT_NEAR(centre.x, 400, 1e-4f);
    EXPECT_NEAR(centre.y, 280, 1e-4f);

    // A group at scale 0 has no inverse: nothing converted through it lies in any box.
    group->setScale(0);
    // The choice of result matters: falling back to (0, 0) would be a false hit, since the child's
    // box runs from -40 to 60 in x and from -25 to 25 in y.
    const Vec2 p = group->convertToNodeSpace({400, 300});
    EXPECT_FALSE(child->boundingBox().containsPoint(p));
}

TEST_F(EngineTest, ChildrenSortByZThenOrderOfAdding) {
    Layer* layer = runLayer();
    Node* a = layer->addChild(Node::create(), 5);
    Node* b = layer->addChild(Node::create(), -1);
    Node* c = layer->addChild(Node::create(), 5);
    // Added without a z, so it gets 0 and sorts between b at -1 and the pair at 5, despite being
    // added last.
    Node* d = layer->addChild(Node::create());
    EXPECT_EQ(layer->children(), (std::vector<Node*>{b, d, a, c}));

    // Changing a z keeps ties in the order of adding.
    d->setLocalZOrder(5);
    EXPECT_EQ(layer->children(), (std::vector<Node*>{b, a, c, d}));
    a->setLocalZOrder(6);
    EXPECT_EQ(layer->children(), (std::vector<Node*>{b, c, d, a}));
}

TEST_F(EngineTest, ChildLookupByTagAndName) {
    Layer* layer = runLayer();
    Node* first = layer->addChild(Node::create(), 0, 7);
    Node* second = layer->addChild(Node::create(), 0, 7);
    second->setName("cat");
    // When a tag is shared, the first child in order wins; a tag or name that is not found gives
    // nullptr, so callers have to check.
    EXPECT_EQ(layer->childByTag(7), first);
    EXPECT_EQ(layer->childByName("cat"), second);
    EXPECT_EQ(layer->childByTag(8), nullptr);
    EXPECT_EQ(layer->childByName("dog"), nullptr);
}

TEST_F(EngineTest, UnownedNodesAreFreedAtTheEndOfTheFrameStep) {
    Layer* layer = runLayer();
    int deaths = 0;
    Probe::make(nullptr, "dropped", &deaths);
    Probe* kept = Probe::make(nullptr, "kept", &deaths);
    layer->addChild(kept);
    Probe* moved = Probe::make(nullptr, "moved", &deaths);
    layer->addChild(moved);
    moved->detachFromParent();
    layer->addChild(moved);  // moved within the frame: still owned
    Probe* detached = Probe::make(nullptr, "detached", &deaths);
    layer->addChild(detached);
    detached->detachFromParent();  // and never re-added
    // Nothing is deleted between steps, so a raw pointer to a node just dropped or detached stays
    // usable until the frame ends. The step then frees "dropped" and "detached", the two without a
    // parent.
    EXPECT_EQ(deaths, 0);
    frames(1);
    EXPECT_EQ(deaths, 2);
    EXPECT_EQ(kept->parent(), layer);
    EXPECT_EQ(moved->parent(), layer);

    Probe::make(nullptr, "left at reset", &deaths);
    director().reset();
    // Two died in the step; reset adds "left at reset", kept and moved.
    EXPECT_EQ(deaths, 5);  // the unowned one, and the tree with the scene
}

TEST_F(EngineTest, RemovedNodeStopsAtOnceAndIsDeletedAfterTheStep) {
    Layer* layer = runLayer();
    int deaths = 0;
    Probe* p = Probe::make(nullptr, "p", &deaths);
    layer->addChild(p);
    Probe* child = Probe::make(nullptr, "child", &deaths);
    p->addChild(child);
    int childTicks = 0;
    // An interval of 0 fires once in each step, so tick counts equal frame counts.
    child->schedule("tick", 0, [&](float) { ++childTicks; });
    // Lasts a full second, so it is still running when the parent is removed in frame 3 and the
    // child is deleted with an action pending.
    child->runAction(act::moveBy(1, {100, 0}));
    int ticks = 0;
    p->schedule("tick", 0, [&](float) {
        // Removal happens inside the node's own callback. Deleting at once would destroy the
        // closure being run, which is why deletion has to wait for the step to end.
        if (++ticks == 3) p->removeFromParent();
        EXPECT_EQ(deaths, 0);  // still alive inside its own timer
    });
    frames(3);
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(deaths, 2);  // deleted with its child right after the step
    EXPECT_TRUE(layer->children().empty());
    // Both probes are gone by now, so only the counters are read; a timer that outlived its node
    // would raise them or use freed memory.
    frames(2);
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(childTicks, 3);  // its last tick came before the parent's in frame 3
}

TEST_F(EngineTest, AddingToARunningSceneEntersTheSubtreeParentFirst) {
    std::vector<std::string> log;
    Layer* layer = runLayer();
    Probe* parent = Probe::make(&log, "parent");
    // The parent is not in a running scene yet, so adding children logs nothing. They are entered
    // when the parent joins the layer.
    parent->addChild(Probe::make(&log, "child"));
    parent->addChild(Probe::make(&log, "second child"));
    layer->addChild(parent);
    // A node added from inside onEnter is entered exactly once.
    Probe* late = Probe::make(&log, "late");
    parent->onEnterFn = nullptr;
    Probe* host = Probe::make(&log, "host");
    // Runs while host is being entered, so late could be entered twice: once by addChild and once
    // by the walk over host's children.
    host->onEnterFn = [&] { host->addChild(late); };
    layer->addChild(host);
    parent->removeFromParent();
    EXPECT_EQ(log,
              (std::vector<std::string>{"enter parent", "enter child", "enter second child", "enter host",
                                        "enter late", "exit parent", "exit child", "exit second child"}));
}

TEST_F(EngineTest, NodeAddedToACoveredSceneIsEnteredWhenUncovered) {
    std::vector<std::string> log;
    Layer* below = runLayer();
    director().pushScene(Scene::create());
    // The layer's scene is covered and not running, so the node joins the tree at once but its
    // entry is held back until popScene.
    below->addChild(Probe::make(&log, "waiting"));
    EXPECT_TRUE(log.empty());
    director().popScene();
    EXPECT_EQ(log, (std::vector<std::string>{"enter waiting"}));
}

TEST_F(EngineTest, SpriteAndLabelSizesComeFromTheAssets) {
    // Paths missing from this map get the fixture's 100 x 50, as "pic.png" does below.
    fakeAssets->sizes["big.png"] = {300, 200};
    Layer* layer = runLayer();
    Sprite* s = layer->add(Sprite::create("big.png"));
    EXPECT_EQ(s->contentSize(), (Size{300, 200}));
    EXPECT_EQ(s->picturePath(), "big.png");
    s->setTexture("pic.png");
    EXPECT_EQ(s->contentSize(), (Size{100, 50}));
    Sprite* box = layer->add(Sprite::create());
    EXPECT_EQ(box->contentSize(), (Size{0, 0}));
    EXPECT_FALSE(box->hasPicture());

    // The estimate: 0.55 x size per code point wide, 1.2 x size high.
    Label* l = layer->add(Label::createWithTTF("0000", "fonts/bambina.ttf", 56));
    // 4 x 0.55 x 56 = 123.2 and 1.2 x 56 = 67.2. Two characters give 61.6, and the expected 62
    // shows that sizes are rounded, not cut.
    EXPECT_EQ(l->contentSize(), (Size{123, 67}));
    const unsigned rev = l->revision();
    l->setString("12");
    EXPECT_EQ(l->contentSize(), (Size{62, 67}));  // right after the change
    EXPECT_GT(l->revision(), rev);
    const unsigned same = l->revision();
    // Setting the same text again leaves the revision alone, so code that compares revisions sees
    // real changes only.
    l->setString("12");
    EXPECT_EQ(l->revision(), same);
}

TEST_F(EngineTest, DrawNodeKeepsItsGeometryUntilCleared) {
    DrawNode* d = runLayer()->add(DrawNode::create(2));
    // Lines take the node's width of 2, while drawSegment below brings its own. Both land in one
    // list in drawing order, hence 720 + 1 segments.
    for (int i = 0; i < 720; ++i) d->drawLine({0, 0}, {float(i), 80}, {1, 0, 0, 1});
    d->drawSegment({0, 0}, {1, 1}, 5, {0, 1, 0, 1});
    d->drawSolidRect({-80, -25}, {80, 25}, {0, 1, 0, 1});
    ASSERT_EQ(d->segments().size(), 721u);
    EXPECT_FLOAT_EQ(d->segments().front().width, 2);
    EXPECT_FLOAT_EQ(d->segments().back().width, 5);
    EXPECT_EQ(d->rects().size(), 1u);
    d->clear();
    EXPECT_TRUE(d->segments().empty());
    EXPECT_TRUE(d->rects().empty());
}

TEST_F(EngineTest, ClippingNodeCarriesItsStencil) {
    Layer* layer = runLayer();
    int deaths = 0;
    Probe* stencil = Probe::make(nullptr, "stencil", &deaths);
    ClippingNode* clip = ClippingNode::create(stencil);
    clip->setInverted(true);
    clip->setPosition(1070, 706);
    layer->addChild(clip);
    EXPECT_EQ(clip->stencil(), stencil);
    EXPECT_TRUE(clip->children().empty());  // the stencil is not drawn as a child

    // The stencil moves relative to the clipping node, and its actions run.
    stencil->runAction(act::moveBy(0.5f, {-100, 0}));
    // 30 frames of 1/60 s cover the whole half second, so the stencil has moved its full 100: 1070
    // - 100 = 970.
    frames(30);
    const Vec2 w = stencil->convertToWorldSpace({0, 0});
    EXPECT_NEAR(w.x, 970, 1e-3f);
    EXPECT_NEAR(w.y, 706, 1e-3f);
    stencil->removeFromParent();  // not a child: the clipping node keeps it
    EXPECT_EQ(clip->stencil(), stencil);

    // The clipping node owns its stencil, so removing it frees both at the end of the step; the
    // count is 1 because only the stencil is a Probe.
    clip->removeFromParent();
    frames(1);
    EXPECT_EQ(deaths, 1);
}
