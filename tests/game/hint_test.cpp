// The hint hand driven in real scenes: when it shows, what it points at, that a touch sends it
// away, that it waits behind the pause menu and the panel, and that the game plays exactly the
// same with and without it.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "app/globals.h"
#include "app/hint_switch.h"
#include "app/level_hints.h"
#include "app/level_registry.h"
#include "engine/director.h"
#include "engine/particle_system.h"
#include "engine/random.h"
#include "engine/settings.h"
#include "frame/LevelLayer.h"
#include "frame/Menu1.h"
#include "frame/hint_finder.h"
#include "frame/hint_layer.h"
#include "levels/Skakalka_level.h"
#include "platform/cli.h"
#include "platform/dump.h"
#include "tests/game/test_support.h"

namespace {

const eng::Vec2 kNeutral{640, 745};  // the top edge by the counter: no game object answers here
const eng::Vec2 kClockCentre{640, 384};

bool near(eng::Vec2 a, eng::Vec2 b, float tolerance = 1) {
    return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance;
}

// The centres of every shown sprite of a picture pattern under root.
std::vector<const eng::Node*> shownWithPicture(const eng::Node* n, const char* pattern) {
    std::vector<const eng::Node*> out;
    if (!n->isVisible()) return out;
    const auto* s = dynamic_cast<const eng::Sprite*>(n);
    if (s && s->hasPicture() && hintPictureMatches(s->picturePath(), pattern)) out.push_back(n);
    for (const eng::Node* c : n->children()) {
        auto more = shownWithPicture(c, pattern);
        out.insert(out.end(), more.begin(), more.end());
    }
    return out;
}

// The hand reads the screen in its own timer, which may run before a level timer that moves
// something later in the same frame: a frame's move is allowed.
constexpr float kOneFrameOfMotion = 15;

const eng::Node* pictureAt(const eng::Node* root, const char* pattern, eng::Vec2 p) {
    for (const eng::Node* n : shownWithPicture(root, pattern))
        if (near(hintWorldCentre(*n), p, kOneFrameOfMotion)) return n;
    return nullptr;
}

}  // namespace

TEST(HintTable, EveryLevelRowNamesItsLevelAndADragHasAnEnd) {
    for (int i = 0; i < kLevelCount; ++i) {
        const HintRow& row = levelHint(i);
        EXPECT_STREQ(row.screen, levelInfo(i).className) << "row " << i;
        EXPECT_NE(row.from.find, HintFind::None) << row.screen;
        EXPECT_EQ(row.gesture == HintGesture::Drag, row.to.find != HintFind::None) << row.screen;
    }
}

TEST(HintTable, PicturePatternsMatchAlternativesAndOneWildcard) {
    struct Case {
        const char* path;
        const char* pattern;
        bool matches;
    };
    const Case cases[] = {
        {"EdyatLevel/riba.png", "EdyatLevel/kost.png|EdyatLevel/riba.png", true},
        {"EdyatLevel/riba.png", "EdyatLevel/kost.png", false},
        {"EdyatLevel/riba.png2", "EdyatLevel/riba.png", false},
        {"PuzyrLevel/candy4.png", "PuzyrLevel/candy*.png", true},
        {"PuzyrLevel/candy4.jpg", "PuzyrLevel/candy*.png", false},
        {"MainMenu/apple_level.png", "MainMenu/*_level.png", true},
        {"MainMenu/back1.png", "MainMenu/*_level.png", false},
        {"MainMenu/_level.png", "MainMenu/*_level.png", true},
        {"a.png", "x.png|*", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(hintPictureMatches(c.path, c.pattern), c.matches) << c.path << " ~ " << c.pattern;
}

TEST(HintCommandLine, NoHintsIsAFlagForOneRun) {
    EXPECT_TRUE(platform::parseCommandLine({"--no-hints"}).options.noHints);
    EXPECT_FALSE(platform::parseCommandLine({}).options.noHints);
    EXPECT_EQ(platform::parseCommandLine({"--no-hints=yes"}).action, platform::CliAction::Error);
    EXPECT_NE(platform::usageText().find("--no-hints"), std::string::npos);
}

class ScenarioHint : public ScenarioFixture {
  protected:
    void TearDown() override {
        setHintsOffForRun(false);
        ScenarioFixture::TearDown();
    }

    HintLayer* hint() const {
        for (eng::Node* n : runningScene()->children())
            if (auto* h = dynamic_cast<HintLayer*>(n)) return h;
        return nullptr;
    }
    bool handVisible() const {
        const eng::Node* h = hint();
        return h->childByName("hand")->isVisible() || h->childByName("hand_down")->isVisible();
    }
    bool waitForPress(int maxFrames = 60 * 8) {
        return stepUntil([this] { return hint()->pressing(); }, maxFrames);
    }
    // Steps frame by frame, failing if the hand is ever seen.
    void expectNoHandFor(float seconds) {
        for (int f = 0; f < std::lround(seconds * 60); ++f) {
            step();
            ASSERT_FALSE(hint()->handShown() || handVisible()) << "frame " << f;
        }
    }
    void touchAt(eng::Vec2 p) { tap(p.x, p.y); }
    // A child copying the hand the moment it presses: down on its target and, for a drag, along to
    // where it would slide (the hand itself goes at the touch), then up.
    void copyTheHand(const HintRow& row) {
        ASSERT_TRUE(waitForPress(60 * 10));
        const eng::Vec2 start = hint()->fingertip();
        eng::Vec2 end = start;
        if (row.gesture == HintGesture::Drag) {
            const HintTarget from{true, start, pictureAt(level(), row.from.picture, start)};
            const HintTarget to = findHintSpot(HintScene{level(), {}}, row.to, from);
            ASSERT_TRUE(to.found);
            end = to.at;
        }
        down(start.x, start.y);
        const int frames = row.gesture == HintGesture::Tap ? 1 : 30;
        for (int f = 1; f <= frames; ++f) {
            step();
            const float u = static_cast<float>(f) / frames;
            move(start.x + (end.x - start.x) * u, start.y + (end.y - start.y) * u);
        }
        up(end.x, end.y);
    }
    void startTheClock() {
        stepSeconds(0.5f);
        touchAt(kClockCentre);
        ASSERT_TRUE(stepUntil([this] { return level()->is_running; }, 120));
    }
};

TEST_F(ScenarioHint, TheHintLayerComesAfterTheLevelLayerAndIsAbsentWhenSwitchedOff) {
    pushLevel(1);
    ASSERT_EQ(runningScene()->children().size(), 2u);
    EXPECT_EQ(runningScene()->children()[0], level());
    EXPECT_EQ(runningScene()->children()[1]->name(), "hint");

    eng::settings().setBool(kHintsKey, false);
    pushLevel(1);
    EXPECT_EQ(runningScene()->children().size(), 1u);
    EXPECT_EQ(hint(), nullptr);

    eng::settings().setBool(kHintsKey, true);
    setHintsOffForRun(true);
    pushLevel(1);
    EXPECT_EQ(hint(), nullptr);
    EXPECT_TRUE(eng::settings().getBool(kHintsKey, false));  // the run's switch stores nothing
}

TEST_F(ScenarioHint, AStoredHintsThatIsNotABoolWarnsOnceAndShowsHints) {
    eng::settings().setInt(kHintsKey, 1);
    testing::internal::CaptureStderr();
    pushLevel(1);
    pushLevel(1);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(hint(), nullptr);
    EXPECT_EQ(err.find("\"hints\""), err.rfind("\"hints\"")) << err;
    EXPECT_NE(err.find("\"hints\""), std::string::npos) << err;
    EXPECT_EQ(eng::settings().getInt(kHintsKey, 0), 1);  // kept as found
}

// Tap: a crawling worm. The hand comes 2 s after entry, presses where the worm is as it crawls,
// goes at the first touch and is back 6 s later.
TEST_F(ScenarioHint, TapFollowsACrawlingWormGoesOnTouchAndComesBack) {
    pushLevel(1);
    stepSeconds(1.95f);
    EXPECT_FALSE(hint()->handShown());
    stepSeconds(0.1f);
    EXPECT_TRUE(hint()->handShown());
    EXPECT_TRUE(handVisible());

    ASSERT_TRUE(waitForPress());
    const char* worm = levelHint(1).from.picture;
    const eng::Node* first = pictureAt(level(), worm, hint()->fingertip());
    ASSERT_NE(first, nullptr) << "the press is not on a worm's head";
    EXPECT_NE(first, level()->score_icon);
    const eng::Vec2 before = hint()->fingertip();
    step(10);
    if (hint()->pressing()) {
        EXPECT_EQ(pictureAt(level(), worm, hint()->fingertip()), first);
        EXPECT_FALSE(near(before, hint()->fingertip(), 0.01f)) << "the worm crawls; the hand follows";
    }

    down(kNeutral.x, kNeutral.y);
    EXPECT_FALSE(hint()->handShown());
    EXPECT_FALSE(handVisible());
    step();
    up(kNeutral.x, kNeutral.y);
    expectNoHandFor(5.9f);
    stepSeconds(0.2f);
    EXPECT_TRUE(hint()->handShown());
}

// While a clock waits for the first touch the hand taps the clock; after that, the drag: a piece
// of food on the belt, slid to the animal that eats it.
TEST_F(ScenarioHint, ClockLevelTapsTheClockThenDragsFoodToItsAnimal) {
    pushLevel(4);
    stepSeconds(2.05f);
    ASSERT_TRUE(waitForPress());
    EXPECT_TRUE(near(hint()->fingertip(), kClockCentre))
        << hint()->fingertip().x << "," << hint()->fingertip().y;

    touchAt(kClockCentre);
    ASSERT_TRUE(stepUntil([this] { return level()->is_running; }, 120));
    stepSeconds(6);
    ASSERT_TRUE(waitForPress(120));
    const eng::Node* food = pictureAt(level(), levelHint(4).from.picture, hint()->fingertip());
    ASSERT_NE(food, nullptr) << "the drag does not start on a piece of food";
    ASSERT_TRUE(stepUntil([this] { return !hint()->pressing(); }, 240));
    // Lifted at the end of the slide: the finger left the animal whose tag is the food's.
    const eng::Vec2 lift = hint()->fingertip();
    bool onItsAnimal = false;
    for (eng::Node* n : level()->children())
        if (n->tag() == food->tag() && !n->children().empty() &&
            std::fabs(hintWorldCentre(*n).x - lift.x) < 40)
            onItsAnimal = true;
    EXPECT_TRUE(onItsAnimal) << "lifted at " << lift.x << "," << lift.y;
}

// Every game whose clock waits for a first touch: the hand's first press is on the clock, and a
// tap where it presses starts the game.
TEST_F(ScenarioHint, WhereAClockWaitsTheHandTapsItAndThatStartsTheGame) {
    for (int index = 0; index < kLevelCount; ++index) {
        if (levelInfo(index).clock != ClockMode::AtEntry) continue;
        eng::director().reset();
        resetGlobals();
        eng::rng().seed(1);
        pushLevel(index);
        ASSERT_TRUE(waitForPress()) << levelInfo(index).className;
        EXPECT_TRUE(near(hint()->fingertip(), kClockCentre)) << levelInfo(index).className;
        touchAt(hint()->fingertip());
        EXPECT_TRUE(stepUntil([this] { return level()->is_running; }, 60)) << levelInfo(index).className;
    }
}

// Hold: the half of the screen that dives or climbs, kept pressed, never a quick tap.
TEST_F(ScenarioHint, HoldPressesTheDiveOrClimbHalfForOverASecond) {
    pushLevel(8);
    stepSeconds(0.5f);  // the clock has popped up
    touchAt(kClockCentre);
    ASSERT_TRUE(stepUntil([this] { return level()->is_running; }, 120));
    stepSeconds(6);
    ASSERT_TRUE(waitForPress(60 * 8)) << "score " << level()->score << " retired " << hint()->retired();
    const eng::Vec2 at = hint()->fingertip();
    EXPECT_TRUE(near(at, {80, 80}) || near(at, {1200, 80})) << at.x << "," << at.y;
    int held = 0;
    while (hint()->pressing() && held < 600) step(), ++held;
    EXPECT_GE(held, 90);
}

TEST_F(ScenarioHint, WaitsBehindThePauseMenuAndNeverShowsOverThePanel) {
    pushLevel(1);
    stepSeconds(1);
    touchAt(level()->pause_but->position());
    ASSERT_TRUE(level()->menu->isVisible());
    expectNoHandFor(10);

    touchAt(kMenuContinue);
    ASSERT_FALSE(level()->menu->isVisible());
    expectNoHandFor(5.9f);
    stepSeconds(0.2f);
    EXPECT_TRUE(hint()->handShown());

    level()->lev_success();
    ASSERT_TRUE(level()->is_finished);
    expectNoHandFor(10);
}

// Taps exactly where the hand presses: a hint that shows the right thing wins points, and after
// the third it stays away for the rest of the game.
TEST_F(ScenarioHint, DoingWhatTheHandShowsScoresAndAfterThreePointsItStaysAway) {
    pushLevel(1);
    int points = 0;
    for (int round = 0; round < 3; ++round) {
        ASSERT_TRUE(waitForPress(60 * 10)) << "round " << round;
        const int before = level()->score;
        touchAt(hint()->fingertip());
        EXPECT_GT(level()->score, before) << "round " << round << ": the hand's worm was not squashed";
        points += level()->score > before;
    }
    EXPECT_EQ(points, 3);
    EXPECT_TRUE(hint()->retired());
    expectNoHandFor(15);
}

// The same seed and the same touches, with the hand and without: the level's nodes, score and
// sounds come out the same, frame for frame.
// Copying the hand works in the games where one gesture answers within seconds: the hand shows a
// gesture that works, on a target that counts. A candy on the left wins nothing yet (it is knocked
// across, to be tapped again on the right), so there the knock's sound is what shows it worked.
TEST_F(ScenarioHint, CopyingTheHandWorks) {
    const struct {
        int level;
        const char* sound;  // null: a point
    } rows[] = {{0, nullptr}, {1, nullptr},  {2, nullptr}, {4, nullptr},
                {9, "klok"},  {12, nullptr}, {13, nullptr}};
    for (const auto& row : rows) {
        pushLevel(row.level);
        if (level()->clock) startTheClock();
        const auto worked = [&] { return row.sound ? countEffect(row.sound) > 0 : level()->score > 0; };
        int tries = 0;
        while (!worked() && tries++ < 3) {
            copyTheHand(levelHint(row.level));
            stepUntil(worked, 60 * 3);
        }
        EXPECT_TRUE(worked()) << levelInfo(row.level).className;
        EXPECT_LE(tries, 2) << levelInfo(row.level).className << ": copying the hand rarely works";
    }
}

// Points the game scores by itself (pinball's bumpers after the launch) are not the child's: the
// hand keeps coming back.
TEST_F(ScenarioHint, PointsTheGameScoresByItselfDoNotSendTheHandAway) {
    pushLevel(7);
    stepSeconds(0.5f);
    touchAt({640, 300});  // the launch
    ASSERT_TRUE(stepUntil([this] { return level()->score >= 15; }, 60 * 30));
    EXPECT_FALSE(hint()->retired());
    EXPECT_TRUE(stepUntil([this] { return hint()->handShown(); }, 60 * 7));
}

// The rope: the hand taps a jump's length before the rope passes under the feet, at whatever
// speed it turns, so a jump started with it clears the rope.
TEST_F(ScenarioHint, ARopeJumpCopiedFromTheHandClearsTheRope) {
    pushLevel(13);
    startTheClock();
    auto* rope = static_cast<Skakalka_level*>(level());
    int cleared = 0, rounds = 0;
    while (rounds < 4) {
        ASSERT_TRUE(waitForPress(60 * 10));
        if (rope->struck) {  // a strike from before is still playing: no jump this round
            ASSERT_TRUE(stepUntil([this] { return !hint()->pressing(); }, 120));
            continue;
        }
        ++rounds;
        touchAt(hint()->fingertip());
        bool struck = false;
        for (int f = 0; f < 28 && !struck; ++f) {  // past the rope's next pass under the feet
            step();
            struck = rope->struck;
        }
        cleared += !struck;
    }
    EXPECT_GE(cleared, 3);
}

TEST_F(ScenarioHint, TheGameIsTheSameWithAndWithoutTheHand) {
    // Not the flying cat or the ice cream: their speed-ups carry over from one game to the next in
    // the same process (the binary test below covers them, one process a run).
    const int levels[] = {1, 2, 4, 13};
    for (int index : levels) {
        std::string dumps[2];
        std::vector<std::string> sounds[2];
        for (int off = 0; off < 2; ++off) {
            setHintsOffForRun(off == 1);
            eng::director().reset();
            eng::audio().clearLog();
            eng::rng().seed(1);
            eng::ParticleSystem::seedAll(1);
            pushLevel(index);
            stepSeconds(2.5f);  // the hand is out, if on
            touchAt(kClockCentre);
            stepSeconds(3);
            down(300, 300);
            move(400, 200);
            stepSeconds(1);
            up(400, 200);
            stepSeconds(7);  // and out again
            dumps[off] = platform::dumpNode(*level()).dump();
            sounds[off] = effectNames();
        }
        EXPECT_TRUE(dumps[0] == dumps[1]) << levelInfo(index).className;
        EXPECT_EQ(sounds[0], sounds[1]) << levelInfo(index).className;
    }
}

TEST_F(ScenarioHint, MenusPointAtThePlayButtonAndTheCentreBox) {
    eng::director().runWithScene(createFirstScene());
    stepSeconds(2.05f);
    ASSERT_TRUE(waitForPress());
    EXPECT_NE(pictureAt(runningScene()->children()[0], "MainMenu/play_but.png", hint()->fingertip()),
              nullptr);

    // The question for grown-ups covers the menu: the hand waits until it is gone.
    stepSeconds(0.5f);
    touchAt({640, 54});  // the privacy button
    expectNoHandFor(10);
    back();
    stepSeconds(6.1f);
    EXPECT_TRUE(hint()->handShown());

    ASSERT_TRUE(waitForPress());
    touchAt(hint()->fingertip());
    step(30);
    ASSERT_EQ(runningScene()->children()[1]->name(), "hint");
    stepSeconds(2.05f);
    ASSERT_TRUE(waitForPress());
    EXPECT_TRUE(near(hint()->fingertip(), {640, 384}, 2))
        << hint()->fingertip().x << "," << hint()->fingertip().y;
}
