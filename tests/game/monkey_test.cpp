// The monkey that soaks the game: its check for piling-up nodes, its play over the real scenes
// (it cycles through them, never quits the game, and repeats itself exactly from its seed), and
// the --monkey flag of the game binary.
#include "platform/monkey.h"

#include <gtest/gtest.h>

#include <set>

#include "engine/director.h"
#include "engine/layer.h"
#include "engine/random.h"
#include "engine/sprite.h"
#include "menus/MainMenuScene.h"
#include "platform/dump.h"
#include "tests/game/binary_support.h"
#include "tests/game/test_support.h"

namespace {

using platform::Monkey;
using platform::MonkeyReport;
using platform::NodeWatch;

// ---- the node check ----

struct Stretch {
    // Stretches that share this string are visits to the same stack: the watch judges their frames
    // together, even when another stack came in between.
    const char* stack;
    int frames;
    int firstNodes;
    int lastNodes;  // counts rise evenly from firstNodes to lastNodes over the stretch
};

// Feeds the watch one made-up count per frame. The integer interpolation gives exactly firstNodes
// on a stretch's first frame and lastNodes on its last: from 100 to 400 over 3000 frames, frame
// 1500 records 100 + 300 * 1500 / 2999 = 250. The max() keeps a stretch of a single frame from
// dividing by zero.
NodeWatch watchOver(const std::vector<Stretch>& stretches) {
    NodeWatch w;
    for (const Stretch& s : stretches)
        for (int f = 0; f < s.frames; ++f)
            w.record(s.stack, s.firstNodes + (s.lastNodes - s.firstNodes) * f / std::max(1, s.frames - 1));
    return w;
}

// The allowance is a tenth of the early count plus fifty nodes. A stack that starts at 200 may end
// at 200 + 20 + 50 = 270, so the two border cases sit at 270 and 271. Each stack is judged against
// its own earlier frames: the step from 60 nodes in List to 500 in List>Game passes, while A going
// from 100 to 400 fails although B was shown in between.
TEST(MonkeyNodeWatch, OnlyAStackThatGrowsBeyondTenPercentAndFiftyNodesFails) {
    const struct {
        const char* what;
        std::vector<Stretch> run;
        bool fails;
    } cases[] = {
        {"steady", {{"A", 3000, 300, 300}}, false},
        {"one node every ten frames", {{"A", 3000, 100, 400}}, true},
        {"just inside the allowance", {{"A", 2700, 200, 200}, {"A", 300, 270, 270}}, false},
        {"just beyond the allowance", {{"A", 2700, 200, 200}, {"A", 300, 271, 271}}, true},
        // A bigger scene later in the run is a different scene, not a leak.
        {"small list, then a big game", {{"List", 1000, 60, 60}, {"List>Game", 2000, 500, 500}}, false},
        // Visits interleave: the last tenth of A's frames come from its last visit.
        {"a scene that grows on each visit",
         {{"A", 500, 100, 100}, {"B", 500, 50, 50}, {"A", 500, 100, 100}, {"A", 500, 400, 400}},
         true},
        {"too short to judge", {{"A", NodeWatch::kMinFrames - 1, 10, 900}}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // growth() is verdict and message in one: an empty string means that nothing piled up.
        const std::string growth = watchOver(c.run).growth();
        EXPECT_EQ(!growth.empty(), c.fails) << growth;
        if (c.fails) {
            // The message must name the stack that grew. The check takes it from the last stretch,
            // so a new failing case has to end with the growing stack.
            EXPECT_NE(growth.find(c.run.back().stack), std::string::npos) << growth;
        }
    }
}

// These two figures ignore the stacks. Of the 1000 frames, the first and the last hundred are both
// List, so the 300 nodes of the game in the middle show up in neither.
TEST(MonkeyNodeWatch, ReportsTheLargestCountsOfTheFirstAndLastTenthOfTheWholeRun) {
    const NodeWatch w =
        watchOver({{"List", 100, 60, 60}, {"List>Game", 800, 300, 300}, {"List", 100, 70, 70}});
    EXPECT_EQ(w.largestInFirstTenth(), 60);
    EXPECT_EQ(w.largestInLastTenth(), 70);
    // A watch with no frames recorded answers 0.
    EXPECT_EQ(NodeWatch().largestInFirstTenth(), 0);
}

// ---- the monkey over real scenes ----

// Hands the monkey's gestures to the director and the fixture's application, as the runner does.
class DirectorHost : public platform::ScriptHost {
  public:
    // The fixture's background() and foreground() are protected, so they come in as callbacks.
    // Both must be set, since calling an empty std::function throws.
    DirectorHost(std::function<void()> bg, std::function<void()> fg)
        : bg_(std::move(bg)), fg_(std::move(fg)) {}
    void touchDown(eng::Vec2 p) override { eng::director().touchBegan(p); }
    void touchMove(eng::Vec2 p) override { eng::director().touchMoved(p); }
    void touchUp(eng::Vec2 p) override { eng::director().touchEnded(p); }
    void touchCancel(eng::Vec2 p) override { eng::director().touchCancelled(p); }
    void backKey(bool down) override {
        if (down)
            eng::director().keyPressed(eng::Key::Back);
        else
            eng::director().keyReleased(eng::Key::Back);
    }
    void background() override { bg_(); }
    void foreground() override { fg_(); }
    void screenshot(const std::string&) override {}
    void dump(const std::string&) override {}
    // Does nothing, because play() learns of a quit from the director's quitRequested() and not
    // from the host.
    void quit() override {}

  private:
    std::function<void()> bg_, fg_;
};

class ScenarioMonkey : public ScenarioFixture {
  protected:
    // Plays `seconds` of game time over the running scene; stacks collects every stack shown.
    MonkeyReport play(uint64_t seed, int homeLevel, float seconds, std::set<std::string>* stacks = nullptr) {
        DirectorHost host([this] { background(); }, [this] { foreground(); });
        Monkey monkey(seed, homeLevel, host);
        // The monkey's own frame count ends the loop, so every pass has to go through
        // beforeFrame() and afterFrame(). 240 seconds make 14400 frames.
        while (monkey.frames() < static_cast<uint64_t>(seconds * 60)) {
            // Gestures go in before the step, so the same frame handles them, and afterFrame()
            // runs on the scenes as that step left them.
            monkey.beforeFrame();
            step();
            monkey.afterFrame();
            // Looked at after every frame, so a game that asked to quit is started again before
            // the next gesture and the run still reaches its full length.
            if (eng::director().quitRequested()) monkey.restartAfterQuit();
            if (stacks) stacks->insert(stackShown());
        }
        return monkey.report();
    }

    // Joins the names from the bottom scene up, as in "SelectLevelScene>Begemot_level". The tests
    // look up these exact strings in the collected set.
    static std::string stackShown() {
        std::string s;
        for (const eng::Scene* scene : eng::director().sceneStack())
            s += (s.empty() ? "" : ">") + platform::sceneName(*scene);
        return s;
    }

    // The monkey takes its seed separately, but the engine's shared generator keeps its state
    // between plays. Without seeding it again, a second run would go on from where the first one
    // stopped and could not be compared with it.
    void startAtTheMainMenu(uint64_t seed) {
        eng::director().reset();
        eng::rng().seed(seed);
        eng::director().runWithScene(MainMenuScene::createScene());
    }
};

// Compares field by field, so a field added to MonkeyReport goes unchecked until it is added here.
bool sameReport(const MonkeyReport& a, const MonkeyReport& b) {
    return a.frames == b.frames && a.scenesEntered == b.scenesEntered && a.panelsReached == b.panelsReached &&
           a.restarts == b.restarts && a.firstTenthNodes == b.firstTenthNodes &&
           a.lastTenthNodes == b.lastTenthNodes && a.growth == b.growth;
}

TEST_F(ScenarioMonkey, CyclesThroughTheScenesNeverQuitsAndRepeatsItselfFromItsSeed) {
    startAtTheMainMenu(11);
    std::set<std::string> stacks;
    const MonkeyReport first = play(11, 2, 240, &stacks);
    EXPECT_EQ(first.frames, 240u * 60);
    EXPECT_EQ(first.restarts, 0) << "the monkey quit the game through the main menu";
    EXPECT_EQ(first.growth, "");
    EXPECT_GE(first.scenesEntered, 10);
    // Into its home game and back out to the list, through replay, next or exit.
    EXPECT_TRUE(stacks.count("SelectLevelScene")) << ::testing::PrintToString(stacks);
    EXPECT_TRUE(stacks.count("SelectLevelScene>Begemot_level")) << ::testing::PrintToString(stacks);

    // The same seeds for the engine and the monkey, the same home level and the same length: a
    // differing report means that something outside the seeds steered the run.
    startAtTheMainMenu(11);
    EXPECT_TRUE(sameReport(play(11, 2, 240), first));
}

// A layer that keeps one more sprite for every touch, the way a forgotten removeFromParent does.
class HoardingLayer : public eng::Layer {
  public:
    // The listener outlives the constructor, so hoards is captured by value.
    explicit HoardingLayer(bool hoards) {
        eng::TouchListener l;
        l.onBegan = [this, hoards](const eng::Touch& t) {
            eng::Sprite* s = add(eng::Sprite::create("AlienLevel/ovca.png"));
            s->setPosition(t.location);
            // The tidy variant adds and removes its sprite within the same touch, so the node
            // count is back where it was before the frame ends.
            if (!hoards) s->removeFromParent();
            return true;
        };
        addTouchListener(std::move(l));
    }
};

// The tidy round is the control: it shows that touches alone do not trip the check, so the growth
// in the other round comes from the sprites that are kept.
TEST_F(ScenarioMonkey, NodesThatPileUpFailTheRunAndNameTheScene) {
    for (const bool hoards : {false, true}) {
        SCOPED_TRACE(hoards ? "hoarding" : "tidy");
        eng::director().reset();
        eng::Scene* scene = eng::Scene::create();
        scene->addChild(new HoardingLayer(hoards));
        eng::director().runWithScene(scene);
        const MonkeyReport r = play(5, -1, 60);
        if (hoards) {
            // The scene is a plain eng::Scene, so the name in the report comes from the layer it
            // holds.
            EXPECT_NE(r.growth.find("HoardingLayer"), std::string::npos) << r.growth;
            EXPECT_GT(r.lastTenthNodes, r.firstTenthNodes + 50);
        } else {
            EXPECT_EQ(r.growth, "");
        }
    }
}

// A layer that quits the game at the first touch, as the main menu does after a long hold.
class QuittingLayer : public eng::Layer {
  public:
    QuittingLayer() {
        eng::TouchListener l;
        l.onBegan = [](const eng::Touch&) {
            eng::director().end();
            return true;
        };
        addTouchListener(std::move(l));
    }
};

// The frame count runs on across the restart, hence the full 1200 frames. The quitting layer goes
// with its scene, which is why one restart is expected and not one for each touch.
TEST_F(ScenarioMonkey, AGameThatQuitsItselfStartsAgainFromTheMainMenu) {
    eng::Scene* scene = eng::Scene::create();
    scene->addChild(new QuittingLayer());
    eng::director().runWithScene(scene);
    std::set<std::string> stacks;
    const MonkeyReport r = play(3, -1, 20, &stacks);
    EXPECT_EQ(r.frames, 20u * 60);
    EXPECT_EQ(r.restarts, 1);
    EXPECT_TRUE(stacks.count("MainMenuScene")) << ::testing::PrintToString(stacks);
}

// ---- the flag ----

class BinaryMonkey : public binary_test::BinaryFixture {};

// 2.5 seconds at 60 frames each make the 150 frames. The other lines are matched only up to their
// number, which depends on how the play went.
TEST_F(BinaryMonkey, PlaysForTheGameTimeAskedAndPrintsItsReport) {
    const binary_test::RunResult r = run({"--headless", "--monkey", "2.5", "--seed", "9", "--level", "4",
                                          "--data-dir", (dir_ / "d").string()});
    ASSERT_EQ(r.status, 0) << r.err;
    for (const char* line :
         {"monkey: frames 150\n", "monkey: scenes entered ", "monkey: panels reached ",
          "monkey: largest node count in the first tenth ", "monkey: largest node count in the last tenth "})
        EXPECT_NE(r.out.find(line), std::string::npos) << line << " in:\n" << r.out;
}

TEST_F(BinaryMonkey, BadValuesAndAScriptAreRefused) {
    // The script is valid in itself, so the refusal has to come from combining it with --monkey.
    binary_test::writeFile(dir_ / "s.txt", "wait 1\n");
    const std::vector<std::vector<std::string>> cases = {
        {"--monkey", "0"},
        {"--monkey", "-3"},
        {"--monkey", "ten"},
        {"--monkey", "1e9"},
        {"--monkey", "5", "--script", "s.txt"},
    };
    for (const auto& args : cases) {
        SCOPED_TRACE(::testing::PrintToString(args));
        std::vector<std::string> all{"--headless"};
        all.insert(all.end(), args.begin(), args.end());
        const binary_test::RunResult r = run(all);
        EXPECT_EQ(r.status, 2);
        // rfind() with position 0 can only match at the very start, which makes this a check of
        // how the message begins.
        EXPECT_EQ(r.err.rfind("tinymeadow: --monkey", 0), 0u) << r.err;
        EXPECT_NE(r.err.find("try --help"), std::string::npos) << r.err;
    }
}

}  // namespace
