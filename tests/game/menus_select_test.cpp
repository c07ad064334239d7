// The level list driven headless: the strip's layout, drags and swipes, side taps, arrows, the
// snap, launching a game and coming back to it.
#include <cmath>
#include <sstream>
#include <string>

#include "app/globals.h"
#include "app/level_registry.h"
#include "engine/director.h"
#include "engine/settings.h"
#include "menus/MainMenuScene.h"
#include "menus/SelectLevelScene.h"
#include "menus/level_strip.h"
#include "tests/game/test_support.h"

namespace {

int countLines(const std::string& text, const std::string& needle) {
    int n = 0;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) n += line.find(needle) != std::string::npos;
    return n;
}

constexpr float kStripRowY = 384;
constexpr float kRightThirdX = 1000, kLeftThirdX = 200, kCentreX = 640;
constexpr float kRightArrowX = 1190, kLeftArrowX = 90, kArrowY = 90;
constexpr float kBackX = 50, kBackY = 718;

class ScenarioSelectLevel : public ScenarioFixture {
  protected:
    void start() {
        select_ = SelectLevelScene::createScene();
        eng::director().runWithScene(select_);
        step();
    }
    // A fresh director and level list, for tables whose rows each need their own.
    void restart() {
        eng::director().reset();
        start();
    }
    eng::Sprite* box(int i) { return findByPicture(select_, all_lev_w[i]); }
    eng::Label* scoreLabel(int i) {
        for (eng::Node* child : box(i)->children())
            if (auto* label = dynamic_cast<eng::Label*>(child)) return label;
        return nullptr;
    }
    float box0x() { return box(0)->x(); }
    void settle() { stepSeconds(2); }
    // Brings box k to the centre one right-hand tap at a time.
    void goTo(int k) {
        for (int i = 0; i < k; ++i) {
            tap(kRightThirdX, kStripRowY);
            settle();
        }
        ASSERT_EQ(box0x(), centringX(k));
    }
    void drag(float fromX, float toX) {
        down(fromX, kStripRowY);
        step();
        move((fromX + toX) / 2, kStripRowY);
        step();
        move(toX, kStripRowY);
        step();
        up(toX, kStripRowY);
    }
    // The box now centred, with every box at its place and scale.
    void expectCentred(int sel) {
        EXPECT_EQ(box0x(), centringX(sel));
        for (int k = 0; k < kLevelCount; ++k) {
            EXPECT_EQ(box(k)->x(), box0x() + kBoxSpacing * k) << "box " << k;
            EXPECT_FLOAT_EQ(box(k)->scale(), k == sel ? 1.0f : 0.7f) << "box " << k;
        }
    }
    size_t scenes() const { return eng::director().sceneStack().size(); }
    bool runningMainMenu() const {
        return dynamic_cast<MainMenuScene*>(runningScene()->children().front()) != nullptr;
    }

    eng::Scene* select_ = nullptr;
};

TEST_F(ScenarioSelectLevel, EntryCentresBoxZeroWithTheOthersSmaller) {
    start();
    expectCentred(0);
    EXPECT_EQ(box(1)->x(), 1091);
    EXPECT_EQ(box(14)->x(), 640 + 451 * 14);
    EXPECT_FLOAT_EQ(findByPicture(select_, "MainMenu/back_but.png")->scale(), 0.8f);
}

TEST_F(ScenarioSelectLevel, EachBoxCarriesItsScoreAndIconAtItsBottomRight) {
    start();
    for (int i = 0; i < kLevelCount; ++i) {
        SCOPED_TRACE(i);
        eng::Label* label = scoreLabel(i);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->string(), "0000");
        EXPECT_EQ(label->fontPath(), "fonts/bambina.ttf");
        EXPECT_FLOAT_EQ(label->fontSize(), 65);
        EXPECT_EQ(label->textColor().r, 255);
        EXPECT_EQ(label->textColor().g, 0);
        EXPECT_FLOAT_EQ(label->x(), box(i)->contentSize().width / 2 + 30);
        EXPECT_FLOAT_EQ(label->y(), 80);
        eng::Sprite* icon = findByPicture(box(i), all_lev_score_spr[i]);
        ASSERT_NE(icon, nullptr);
        EXPECT_FLOAT_EQ(icon->x(), label->boundingBox().minX() - icon->contentSize().width / 2);
        EXPECT_FLOAT_EQ(icon->y(), 85);
    }
}

// A drag that is not a tap moves one, two or three boxes by its length in whole units, never
// past either end of the strip.
TEST_F(ScenarioSelectLevel, DragsMoveByTheirLength) {
    struct Row {
        int from;
        float startX, endX;
        int to;
    };
    const Row rows[] = {
        {0, 1100, 1015, 1},    {0, 1100, 595, 2},     {0, 1100, 295, 3},    // -85, -505, -805
        {7, 200, 285, 6},      {7, 200, 705, 5},      {7, 200, 1005, 4},    // +85, +505, +805
        {7, 1100, 1020, 7},    {7, 1100, 1019, 8},                          // -80 stays, -81 moves
        {7, 1100, 600, 8},     {7, 1100, 599, 9},                           // -500 one, -501 two
        {7, 1100, 300, 9},     {7, 1100, 299, 10},                          // -800 two, -801 three
        {7, 1100.9f, 1020, 7}, {7, 1100, 1180.5f, 7},                       // whole units: -80 and +80
        {7, 1100, 1070, 7},                                                 // -30: settles back
        {0, 200, 285, 0},      {0, 200, 1005, 0},     {1, 200, 705, 0},     // left end
        {14, 1100, 1015, 14},  {13, 1100, 595, 14},   {13, 1100, 295, 14},  // right end
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "from " << r.from << ", " << r.startX << " -> " << r.endX);
        restart();
        goTo(r.from);
        drag(r.startX, r.endX);
        settle();
        expectCentred(r.to);
    }
}

TEST_F(ScenarioSelectLevel, AShortDragIsATapWhereItEnds) {
    start();
    goTo(7);
    drag(1100, 1081);  // -19: a tap on the right-hand third
    settle();
    expectCentred(8);
}

// Box 0 dragged to x 414 and box 1 to 865: neither is inside [415, 865), so the strip settles on
// the box nearest the centre instead of flying to the last one.
TEST_F(ScenarioSelectLevel, ADragLeavingNoBoxInTheMiddleThirdSettlesOnTheNearest) {
    start();
    down(640, kStripRowY);
    step();
    move(414, kStripRowY);
    step();
    up(600, kStripRowY);
    settle();
    expectCentred(1);
}

TEST_F(ScenarioSelectLevel, PullingPastTheFirstBoxShowsItAt740AndSnapsBack) {
    start();
    down(kLeftThirdX, kStripRowY);
    step();
    move(kLeftThirdX + 60, kStripRowY);
    EXPECT_EQ(box0x(), 700);
    move(kLeftThirdX + 100, kStripRowY);
    EXPECT_EQ(box0x(), 740);
    move(kLeftThirdX + 160, kStripRowY);
    EXPECT_EQ(box0x(), 800);
    move(kLeftThirdX + 161, kStripRowY);
    EXPECT_EQ(box0x(), 740);
    move(kLeftThirdX + 900, kStripRowY);
    EXPECT_EQ(box0x(), 740);
    EXPECT_EQ(box(1)->x(), 740 + 451);
    EXPECT_FLOAT_EQ(box(0)->scale(), static_cast<float>(0.7 + 0.3 * (1 - 100.0 / 451)));
    up(kLeftThirdX + 900, kStripRowY);
    stepSeconds(0.1f);
    EXPECT_LT(box0x(), 740);
    EXPECT_GT(box0x(), 640);
    settle();
    expectCentred(0);
}

// The strip follows the finger without limit to the left.
TEST_F(ScenarioSelectLevel, TheStripCanBePulledFarLeftAndComesBackToTheLastBox) {
    start();
    goTo(13);
    down(1270, kStripRowY);
    for (int x = 1200; x >= 10; x -= 100) move(static_cast<float>(x), kStripRowY);
    move(10, kStripRowY);
    EXPECT_EQ(box0x(), centringX(13) - 1260);
    up(10, kStripRowY);
    settle();
    expectCentred(14);
}

TEST_F(ScenarioSelectLevel, SideTapsBringTheNeighbourToTheCentre) {
    start();
    tap(kLeftThirdX, kStripRowY);  // nothing left of the first box
    settle();
    expectCentred(0);
    tap(kRightThirdX, kStripRowY);
    settle();
    expectCentred(1);
    tap(kLeftThirdX, kStripRowY);
    settle();
    expectCentred(0);
    tap(kRightThirdX, 100);  // below the boxes
    settle();
    expectCentred(0);
}

TEST_F(ScenarioSelectLevel, WithTheLastBoxCentredTheRightThirdDoesNothingAndTheCentrePlaysIt) {
    start();
    goTo(14);
    tap(kRightThirdX, kStripRowY);
    settle();
    expectCentred(14);
    EXPECT_EQ(scenes(), 1u);
    tap(kCentreX, kStripRowY);
    stepSeconds(0.3f);
    ASSERT_EQ(scenes(), 2u);
    EXPECT_EQ(curr_level, 14);
}

TEST_F(ScenarioSelectLevel, HoldingAnArrowScrollsToTheEndAndReleaseSnaps) {
    start();
    down(kRightArrowX, kArrowY);
    stepSeconds(1);
    const float afterOneSecond = box0x();
    EXPECT_EQ(std::fmod(640 - afterOneSecond, 50.0f), 0);  // 50 units a tick
    EXPECT_NEAR(640 - afterOneSecond, 36 * 50, 50);        // 36 ticks a second
    stepSeconds(3);
    EXPECT_EQ(box0x(), kLastBoxCentredX);
    EXPECT_EQ(findByPicture(select_, "MainMenu/right_but.png")->opacity(), 170);
    up(kRightArrowX, kArrowY);
    EXPECT_EQ(findByPicture(select_, "MainMenu/right_but.png")->opacity(), 255);
    settle();
    expectCentred(14);

    down(kLeftArrowX, kArrowY);
    stepSeconds(4);
    EXPECT_EQ(box0x(), 640);
    up(640, 384);  // released away from the arrow: it still snaps
    settle();
    expectCentred(0);
}

TEST_F(ScenarioSelectLevel, ReleasingAnArrowMidwaySnapsToTheBoxNearTheCentre) {
    start();
    down(kRightArrowX, kArrowY);
    stepSeconds(0.5f);  // about 18 ticks: box 2 is within 300 units of the centre
    up(kRightArrowX, kArrowY);
    settle();
    expectCentred(2);
}

// A press on an arrow too short to scroll a whole box, down to a click that ends before the
// scroll's first tick, steps one box that way; never past either end.
TEST_F(ScenarioSelectLevel, ATapOnAnArrowStepsOneBox) {
    struct Press {
        const char* name;
        float arrowX;
        int from, frames, to;
    } presses[] = {
        {"right click", kRightArrowX, 0, 0, 1},     {"right tap", kRightArrowX, 3, 1, 4},
        {"right press", kRightArrowX, 5, 12, 6},    {"left click", kLeftArrowX, 4, 0, 3},
        {"left press", kLeftArrowX, 4, 12, 3},      {"at the last box", kRightArrowX, 14, 0, 14},
        {"at the first box", kLeftArrowX, 0, 1, 0},
    };
    for (const Press& p : presses) {
        SCOPED_TRACE(p.name);
        restart();
        goTo(p.from);
        down(p.arrowX, kArrowY);
        step(p.frames);
        up(p.arrowX, kArrowY);
        settle();
        expectCentred(p.to);
    }
    // Clicks in a row walk the list box by box.
    restart();
    for (int k = 1; k <= 4; ++k) {
        down(kRightArrowX, kArrowY);
        up(kRightArrowX, kArrowY);
        settle();
        expectCentred(k);
    }
}

// A touch that begins while the strip is snapping is not followed: it neither drags, taps nor
// swipes, and the buttons ignore it.
TEST_F(ScenarioSelectLevel, ATouchDuringASnapIsIgnored) {
    struct Gesture {
        const char* name;
        float downX, downY, moveX, upX, upY;
        float holdSeconds;
    };
    const Gesture gestures[] = {
        {"swipe", 1100, kStripRowY, 200, 200, kStripRowY, 0},
        {"centre tap", kCentreX, kStripRowY, kCentreX, kCentreX, kStripRowY, 0},
        {"left tap", kLeftThirdX, kStripRowY, kLeftThirdX, kLeftThirdX, kStripRowY, 0},
        {"right arrow", kRightArrowX, kArrowY, kRightArrowX, kRightArrowX, kArrowY, 1},
        {"back button", kBackX, kBackY, kBackX, kBackX, kBackY, 0},
    };
    for (const Gesture& g : gestures) {
        SCOPED_TRACE(g.name);
        restart();
        tap(kRightThirdX, kStripRowY);  // starts the snap to box 1
        step(2);
        ASSERT_GT(box0x(), centringX(1));
        down(g.downX, g.downY);
        step();
        move(g.moveX, g.downY);
        EXPECT_GE(box0x(), centringX(1));  // still on its way to box 1, not following the finger
        stepSeconds(g.holdSeconds);
        up(g.upX, g.upY);
        settle();
        expectCentred(1);
        EXPECT_EQ(scenes(), 1u);
        EXPECT_FALSE(runningMainMenu());
        EXPECT_EQ(countEffect("ding"), 0);
    }
}

TEST_F(ScenarioSelectLevel, TappingTheCentreBoxSquashesItThenPushesItsGame) {
    start();
    goTo(3);
    tap(kCentreX, kStripRowY);
    EXPECT_EQ(countEffect("ding"), 1);
    stepSeconds(0.1f);
    EXPECT_GT(box(3)->scaleY(), 1.05f);
    EXPECT_FLOAT_EQ(box(3)->scaleX(), 1);
    EXPECT_EQ(scenes(), 1u);
    stepSeconds(0.15f);
    ASSERT_EQ(scenes(), 2u);
    EXPECT_EQ(curr_level, 3);
    EXPECT_EQ(eng::director().sceneStack().front(), select_);
}

// One tap plays one game: a second tap during the squash is ignored. Once the game is left, the
// list takes taps again.
TEST_F(ScenarioSelectLevel, ASecondTapDuringTheLaunchPushesNoSecondGame) {
    start();
    tap(kCentreX, kStripRowY);
    step(3);
    tap(kCentreX, kStripRowY);
    tap(kRightThirdX, kStripRowY);
    drag(1100, 200);
    stepSeconds(1);
    EXPECT_EQ(scenes(), 2u);
    EXPECT_EQ(countEffect("ding"), 1);

    eng::director().popScene();
    step();
    expectCentred(0);
    tap(kCentreX, kStripRowY);
    stepSeconds(0.3f);
    EXPECT_EQ(scenes(), 2u);
    EXPECT_EQ(countEffect("ding"), 2);
}

// Hand-edited best scores that no game could have stored read as no score yet, with one warning
// each, and the next game's score replaces them.
TEST_F(ScenarioSelectLevel, BestScoresOutsideTheCounterReadAsNone) {
    eng::settings().setInt(all_keys_txt[0], -5);
    eng::settings().setInt(all_keys_txt[1], 2147483647);
    eng::settings().setBool(all_keys_txt[2], true);
    eng::settings().setInt(all_keys_txt[3], 10000);
    eng::settings().setInt(all_keys_txt[4], 9999);
    testing::internal::CaptureStderr();
    start();
    const std::string err = testing::internal::GetCapturedStderr();
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(scoreLabel(i)->string(), "0000") << i;
        EXPECT_EQ(countLines(err, all_keys_txt[i]), 1) << err;
    }
    EXPECT_EQ(scoreLabel(4)->string(), "9999");

    LevelLayer* game = (level_picked_push(1), step(), level());
    ASSERT_NE(game, nullptr);
    game->score = 1;
    game->lev_success();
    EXPECT_EQ(eng::settings().getInt(all_keys_txt[1], 0), 1);
}

TEST_F(ScenarioSelectLevel, ABestScoreStoredWhileAGameRanShowsOnItsBoxOnReturn) {
    eng::settings().setInt(all_keys_txt[0], 7);
    start();
    EXPECT_EQ(scoreLabel(0)->string(), "0007");
    eng::director().pushScene(eng::Scene::create());
    step();
    eng::settings().setInt(all_keys_txt[4], 123);
    eng::settings().setInt(all_keys_txt[14], 9999);
    eng::director().popScene();
    step();
    EXPECT_EQ(scoreLabel(4)->string(), "0123");
    EXPECT_EQ(scoreLabel(14)->string(), "9999");
    EXPECT_EQ(scoreLabel(0)->string(), "0007");
    EXPECT_EQ(scoreLabel(1)->string(), "0000");
}

TEST_F(ScenarioSelectLevel, BackButtonAndBackKeysReturnToANewMainMenu) {
    enum class Way { Button, BackKey, MenuKey };
    for (Way way : {Way::Button, Way::BackKey, Way::MenuKey}) {
        SCOPED_TRACE(static_cast<int>(way));
        restart();
        if (way == Way::Button) {
            tap(kBackX, kBackY);
        } else {
            const eng::Key key = way == Way::BackKey ? eng::Key::Back : eng::Key::Menu;
            eng::director().keyPressed(key);
            step();
            EXPECT_FALSE(runningMainMenu());  // the list goes on the key's release
            eng::director().keyReleased(key);
        }
        step();
        ASSERT_EQ(scenes(), 1u);
        EXPECT_TRUE(runningMainMenu());
        EXPECT_EQ(musicName(), "MysticalJourney");
    }
}

TEST_F(ScenarioSelectLevel, BackButtonReleasedElsewhereStays) {
    start();
    down(kBackX, kBackY);
    EXPECT_EQ(findByPicture(select_, "MainMenu/back_but.png")->opacity(), 170);
    up(kCentreX, kStripRowY);
    step();
    EXPECT_FALSE(runningMainMenu());
    EXPECT_EQ(findByPicture(select_, "MainMenu/back_but.png")->opacity(), 255);
    EXPECT_EQ(countEffect("ding"), 0);  // the release on the centre box is not a tap
}

}  // namespace
