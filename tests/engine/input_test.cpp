// Touch, key and custom-event dispatch.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/sprite.h"
#include "tests/engine/engine_fixture.h"

using namespace eng;
using enginetest::EngineTest;

namespace {

using Log = std::vector<std::string>;

// A listener that logs every phase under a name and takes the touch when told to.
TouchListener logging(Log& log, const std::string& name, bool take, bool swallow = true) {
    // The handlers keep their own copy of name, because the argument is usually a temporary string
    // that is gone before any touch arrives. The log is held by reference, so it must outlive the
    // listener.
    TouchListener l;
    l.onBegan = [&log, name, take](const Touch& t) {
        log.push_back(name + " began " + std::to_string(int(t.location.x)));
        return take;
    };
    l.onMoved = [&log, name](const Touch& t) {
        // A move logs three x values: the previous point, the current one and where the touch
        // began. From 1 to 2 gives "moved 1->2 from 1"; the casts drop any fraction.
        log.push_back(name + " moved " + std::to_string(int(t.previousLocation.x)) + "->" +
                      std::to_string(int(t.location.x)) + " from " + std::to_string(int(t.startLocation.x)));
    };
    l.onEnded = [&log, name](const Touch& t) {
        log.push_back(name + " ended " + std::to_string(int(t.location.x)));
    };
    l.onCancelled = [&log, name](const Touch&) { log.push_back(name + " cancelled"); };
    l.swallow = swallow;
    return l;
}

}  // namespace

// Drawing order here is back (0), middle (5), underParent (-1 inside front), then front (10), and
// a touch is offered in reverse. Front declines, so it logs only its began. UnderParent takes the
// touch without swallowing it, so the offer goes on through middle2 and middle to back, which
// takes and swallows it. Moves and the end then reach just the two takers, in the order they were
// offered the touch.
TEST_F(EngineTest, TouchesAreOfferedTopmostDrawnFirstAndSwallowed) {
    Layer* layer = runLayer();
    Node* back = layer->addChild(Node::create(), 0);
    Node* front = layer->addChild(Node::create(), 10);
    Node* middle = layer->addChild(Node::create(), 5);
    Node* underParent = front->addChild(Node::create(), -1);  // drawn before its parent
    Log log;
    back->addTouchListener(logging(log, "back", true));
    front->addTouchListener(logging(log, "front", false));
    underParent->addTouchListener(logging(log, "underParent", true, false));
    middle->addTouchListener(logging(log, "middle", false));
    middle->addTouchListener(logging(log, "middle2", false));  // same owner: the later one first

    director().touchBegan({1, 1});
    director().touchMoved({2, 2});
    director().touchEnded({3, 3});
    EXPECT_EQ(log, (Log{"front began 1", "underParent began 1", "middle2 began 1", "middle began 1",
                        "back began 1", "underParent moved 1->2 from 1", "back moved 1->2 from 1",
                        "underParent ended 3", "back ended 3"}));
}

// Points beyond the design area (a mouse held past the window's edge, a script's stray numbers)
// arrive on its edge, in every phase.
TEST_F(EngineTest, TouchPointsAreClampedIntoTheDesignArea) {
    Layer* layer = runLayer();
    std::vector<Vec2> seen;
    TouchListener l;
    l.onBegan = [&](const Touch& t) {
        seen.push_back(t.location);
        return true;
    };
    l.onMoved = [&](const Touch& t) { seen.push_back(t.location); };
    l.onEnded = [&](const Touch& t) { seen.push_back(t.location); };
    l.onCancelled = [&](const Touch& t) { seen.push_back(t.location); };
    layer->addTouchListener(std::move(l));

    // Each coordinate is clamped on its own: (-5, 800) becomes (0, 768), while (1580, 384) keeps
    // its y and becomes (1280, 384).
    director().touchBegan({-5, 800});
    director().touchMoved({1580, 384});
    director().touchMoved({640, -1e6f});
    director().touchEnded({1e9f, 1e9f});
    // The far corner itself counts as inside the area and arrives unchanged. This second touch can
    // begin because the first has ended.
    director().touchBegan({1280, 768});
    director().touchCancelled({-1, -1});
    EXPECT_EQ(seen, (std::vector<Vec2>{{0, 768}, {1280, 384}, {640, 0}, {1280, 768}, {1280, 768}, {0, 0}}));
}

// In the second half b, added after a, is offered the touch first and swallows it, so a logs
// nothing although its listener is still registered.
TEST_F(EngineTest, UntakenTouchGetsNoFurtherPhasesAndASecondFingerIsIgnored) {
    Layer* layer = runLayer();
    Log log;
    Node* a = layer->add(Node::create());
    a->addTouchListener(logging(log, "a", false));
    director().touchBegan({1, 1});
    director().touchMoved({2, 2});
    director().touchEnded({3, 3});
    EXPECT_EQ(log, (Log{"a began 1"}));

    log.clear();
    Node* b = layer->add(Node::create());
    b->addTouchListener(logging(log, "b", true));
    director().touchBegan({4, 4});
    // The second began is dropped, not queued or treated as a restart: b logs neither "began 5"
    // nor a cancel for its first touch.
    director().touchBegan({5, 5});  // a second finger while one is down
    director().touchCancelled({6, 6});
    director().touchMoved({7, 7});  // no touch is down any more
    EXPECT_EQ(log, (Log{"b began 4", "b cancelled"}));
}

TEST_F(EngineTest, PausedOrHiddenOwnersKeepTheirListeners) {
    Layer* layer = runLayer();
    Log log;
    layer->addTouchListener(logging(log, "layer", true));
    int backs = 0, events = 0;
    KeyListener k;
    // The comparison adds 1 for Back and 0 for any other key. Only the release is counted, so the
    // press sent before it leaves the total alone.
    k.onReleased = [&](Key key) { backs += key == Key::Back; };
    layer->addKeyListener(k);
    layer->addCustomListener("my_event_resume", [&] { ++events; });
    layer->pause();
    layer->setVisible(false);

    director().touchBegan({1, 1});
    director().touchEnded({1, 1});
    director().keyPressed(Key::Back);
    director().keyReleased(Key::Back);
    director().dispatchCustomEvent("my_event_resume");
    // An event with another name must not reach the listener, so the count stays at 1.
    director().dispatchCustomEvent("something_else");
    EXPECT_EQ(log, (Log{"layer began 1", "layer ended 1"}));
    EXPECT_EQ(backs, 1);
    EXPECT_EQ(events, 1);
}

TEST_F(EngineTest, ListenerOfARemovedOwnerHearsNothingMore) {
    Layer* layer = runLayer();
    Log log;
    Node* button = layer->add(Node::create());
    TouchListener l = logging(log, "button", true);
    // This replaces the logging move handler with one that removes its own owner while the touch
    // is being dispatched. The later move, the end and the custom event must then find no
    // listener, and the removal itself must not log "button cancelled".
    l.onMoved = [&](const Touch&) {
        log.push_back("button moved");
        button->removeFromParent();
    };
    button->addTouchListener(l);
    button->addCustomListener("ping", [&] { log.push_back("button ping"); });
    director().touchBegan({1, 1});
    director().touchMoved({2, 2});
    director().touchMoved({3, 3});
    director().touchEnded({4, 4});
    director().dispatchCustomEvent("ping");
    EXPECT_EQ(log, (Log{"button began 1", "button moved"}));
}

TEST_F(EngineTest, OnlyTheRunningSceneHearsInput) {
    Layer* below = runLayer();
    Log log;
    below->addTouchListener(logging(log, "below", true));
    below->addCustomListener("my_event_resume", [&] { log.push_back("below resume"); });
    KeyListener k;
    k.onPressed = [&](Key) { log.push_back("below key"); };
    below->addKeyListener(k);

    Scene* top = Scene::create();
    Node* topLayer = top->add(Layer::create());
    topLayer->addCustomListener("my_event_resume", [&] { log.push_back("top resume"); });
    // No frame is stepped between the push and the input, so the test also needs the new scene to
    // receive events at once. The same holds for the pop below.
    director().pushScene(top);
    director().touchBegan({1, 1});
    director().touchEnded({1, 1});
    director().keyPressed(Key::Back);
    director().dispatchCustomEvent("my_event_resume");
    // The touch and the key press leave no entry: the top scene has no listener for them, and they
    // do not fall through to the scene below.
    EXPECT_EQ(log, (Log{"top resume"}));

    director().popScene();
    director().dispatchCustomEvent("my_event_resume");
    director().keyPressed(Key::Menu);
    EXPECT_EQ(log, (Log{"top resume", "below resume", "below key"}));
}

TEST_F(EngineTest, ListenersRunInRegistrationOrderAndNewOnesWaitForTheNextEvent) {
    Layer* layer = runLayer();
    Log log;
    Node* a = layer->add(Node::create());
    Node* b = layer->add(Node::create());
    // b registers before a although a was added to the layer first, so the expected "b", "a" shows
    // that registration decides the order, not the place in the tree.
    b->addCustomListener("e", [&] { log.push_back("b"); });
    a->addCustomListener("e", [&] {
        log.push_back("a");
        // On the first event the log holds "b" and "a" here, size 2, so a2 is added but does not
        // run yet. On the second the size is 4, so no further copy is added and a2 runs once,
        // last.
        if (log.size() < 3) a->addCustomListener("e", [&] { log.push_back("a2"); });
    });
    director().dispatchCustomEvent("e");
    director().dispatchCustomEvent("e");
    EXPECT_EQ(log, (Log{"b", "a", "b", "a", "a2"}));
}
