// The daily play-time budget driven through real scenes: what counts, what is stored, the day it
// belongs to, the game that plays on to its panel, the resting scene and the grown-up's extra time.
#include "app/play_budget.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>

#include "app/globals.h"
#include "app/level_registry.h"
#include "engine/director.h"
#include "engine/settings.h"
#include "frame/Levele_class.h"
#include "frame/Menu1.h"
#include "menus/MainMenuScene.h"
#include "menus/RestScene.h"
#include "menus/SelectLevelScene.h"
#include "menus/parent_gate.h"
#include "tests/game/gate_support.h"
#include "tests/game/test_support.h"

namespace {

constexpr int kHamel = 12;  // a 20 s clock game that starts with a tap
constexpr int kBegemot = 2;
const eng::Vec2 kStartTap{640, 700};
const eng::Vec2 kGrownUpButton{1210, 62};
const eng::Vec2 kCloseButton{1220, 706};
const eng::Vec2 kStripCentre{640, 384};

class ScenarioPlayBudget : public ScenarioFixture {
  protected:
    // The budget is process-wide: no later suite may start on a spent day.
    void TearDown() override {
        eng::settings().openInMemory();
        playBudget().load(today());
        ScenarioFixture::TearDown();
    }

    // A budget of `minutes` with `played` seconds already counted on `date` (0: today).
    void storeBudget(int minutes, int played, CalendarDate date = 0) {
        eng::Settings& s = eng::settings();
        s.setInt(kDailyMinutesKey, minutes);
        s.setInt(kPlayedTodayKey, played);
        s.setInt(kPlayedTodayDateKey, date ? date : today());
        playBudget().load(today());
    }
    double played() const { return playBudget().playedSeconds(); }
    int stored(const char* key) const { return eng::settings().getInt(key, -1); }

    template <class Layer>
    static Layer* layerOf(eng::Scene* s) {
        return s && !s->children().empty() ? dynamic_cast<Layer*>(s->children().front()) : nullptr;
    }
    bool resting() const { return layerOf<RestScene>(runningScene()) != nullptr; }
    size_t scenes() const { return eng::director().sceneStack().size(); }

    // The resting scene pushed over an empty stand-in for the level list, as a pick there does.
    void restOverTheList() {
        pushLevel(kBegemot);  // the budget is spent: the pick brings the resting scene instead
        step();
        ASSERT_TRUE(resting());
    }

    // Opens the gate with the grown-up button and taps the three keys asked, or a wrong first one.
    void answerTheGate(bool right) {
        tap(kGrownUpButton.x, kGrownUpButton.y);
        ParentGate* g = gatetest::findGate(runningScene());
        ASSERT_NE(g, nullptr);
        const std::array<int, ParentGate::kAsked> asked = g->asked();
        if (!right) {
            const int wrong = asked[0] == 1 ? 2 : 1;
            const eng::Vec2 at = gatetest::keyAt(g, wrong);
            tap(at.x, at.y);
            step();
            return;
        }
        for (int n : asked) {
            const eng::Vec2 at = gatetest::keyAt(g, n);
            ASSERT_GE(at.x, 0) << "no key shows " << n;
            tap(at.x, at.y);
            step();
        }
    }
};

TEST_F(ScenarioPlayBudget, AGameWhoseBudgetRunsOutPlaysToItsPanelThenTheRestFollows) {
    storeBudget(1, 50);
    LevelLayer* l = pushLevel(kHamel);
    stepSeconds(1);
    tap(kStartTap.x, kStartTap.y);
    stepSeconds(12);  // the minute ran out about ten seconds into the game
    ASSERT_TRUE(playBudget().spent());
    // Nothing warns or interrupts the game: it plays on with its music, and is not over yet.
    EXPECT_EQ(level(), l);
    EXPECT_TRUE(l->is_running);
    EXPECT_FALSE(l->is_ending);
    EXPECT_FALSE(l->menu->isVisible());
    EXPECT_EQ(musicName(), "desert");

    ASSERT_TRUE(stepUntil([&] { return l->is_finished; }, 60 * 20));
    stepSeconds(1);
    // The score drops in as after every game, but the buttons stay away and take no touch.
    Levele_class* panel = l->panel;
    EXPECT_TRUE(panel->digits[0]->isVisible());
    EXPECT_FALSE(panel->buts_active);
    for (eng::Sprite* b : {panel->but_next, panel->but_replay, panel->but_exit})
        EXPECT_FLOAT_EQ(b->scale(), 0);
    tap(kPanelNext.x, kPanelNext.y);
    EXPECT_EQ(level(), l);
    EXPECT_EQ(countEffect("item1"), 0);

    stepSeconds(3);
    EXPECT_EQ(level(), l) << "the score is seen out first";
    stepSeconds(1);
    ASSERT_TRUE(resting());
    EXPECT_EQ(scenes(), 2u) << "the level list stays underneath";
    EXPECT_EQ(eng::director().sceneStack().front(), baseScene());
    EXPECT_EQ(musicName(), "Lullaby");
}

TEST_F(ScenarioPlayBudget, StartingAgainTheSameDayRestsAndSoDoesEveryGameStart) {
    storeBudget(30, 30 * 60);
    eng::director().runWithScene(createFirstScene());
    step();
    EXPECT_TRUE(resting());

    // Whatever starts a game (the level list, next, replay, --level) brings the resting scene.
    curr_level = 5;
    level_picked_replace(3);
    step();
    EXPECT_TRUE(resting());
    EXPECT_EQ(scenes(), 1u);
    EXPECT_EQ(curr_level, 5) << "no game was started";
}

TEST_F(ScenarioPlayBudget, ABudgetSpentInAMenuRestsWhenTheNextGameIsPicked) {
    storeBudget(1, 55);
    eng::director().runWithScene(SelectLevelScene::createScene());
    stepSeconds(8);
    ASSERT_TRUE(playBudget().spent());
    EXPECT_NE(layerOf<SelectLevelScene>(runningScene()), nullptr) << "a menu is not interrupted either";

    tap(kStripCentre.x, kStripCentre.y);
    stepSeconds(0.5f);
    EXPECT_TRUE(resting());
    EXPECT_EQ(scenes(), 2u);
    EXPECT_EQ(level(), nullptr);
}

TEST_F(ScenarioPlayBudget, GamesAndMenusCountButAPauseTheBackgroundAndTheRestDoNot) {
    storeBudget(10, 0);
    LevelLayer* l = pushLevel(kBegemot);
    stepSeconds(10);
    EXPECT_NEAR(played(), 10, 0.05);

    tap(kPauseButton.x, kPauseButton.y);
    ASSERT_TRUE(l->menu->isVisible());
    stepSeconds(30);
    EXPECT_NEAR(played(), 10, 0.05) << "behind the pause menu";
    back();  // plays on
    stepSeconds(5);
    EXPECT_NEAR(played(), 15, 0.05);

    background();
    stepSeconds(30);
    foreground();  // the game comes back behind its pause menu
    stepSeconds(30);
    EXPECT_NEAR(played(), 15, 0.05) << "in the background and behind the menu it brings up";
    EXPECT_TRUE(l->menu->isVisible());

    eng::director().replaceScene(MainMenuScene::createScene());
    stepSeconds(5);
    EXPECT_NEAR(played(), 20, 0.05) << "a menu on screen counts";

    storeBudget(1, 60);  // spent: the rest itself is not play
    eng::director().replaceScene(createFirstScene());
    step();
    ASSERT_TRUE(resting());
    const double before = played();
    stepSeconds(30);
    EXPECT_DOUBLE_EQ(played(), before);
}

TEST_F(ScenarioPlayBudget, PlayedTimeIsStoredEveryFifteenSecondsAndWhenCountingStops) {
    storeBudget(10, 100);
    eng::director().runWithScene(MainMenuScene::createScene());
    stepSeconds(14);
    EXPECT_EQ(stored(kPlayedTodayKey), 100);
    stepSeconds(2);
    EXPECT_EQ(stored(kPlayedTodayKey), 115);
    stepSeconds(3);
    background();
    step();
    EXPECT_EQ(stored(kPlayedTodayKey), 119);
    EXPECT_EQ(stored(kPlayedTodayDateKey), 20270104);
    foreground();

    // Without a budget nothing is counted or written.
    playBudget().setDailyMinutes(0, today());
    EXPECT_EQ(stored(kDailyMinutesKey), -1);
    stepSeconds(20);
    EXPECT_EQ(stored(kPlayedTodayKey), 119);
    EXPECT_FALSE(playBudget().spent());
}

TEST_F(ScenarioPlayBudget, ANewDayStartsFromZero) {
    storeBudget(1, 60);
    ASSERT_TRUE(playBudget().spent());
    eng::director().runWithScene(MainMenuScene::createScene());
    setToday(20270105);
    step();
    EXPECT_FALSE(playBudget().spent());
    EXPECT_LT(played(), 0.1);
    EXPECT_EQ(stored(kPlayedTodayDateKey), 20270105);
    EXPECT_EQ(stored(kPlayedTodayKey), 0);

    // A run started on the new day reads yesterday's count as over.
    storeBudget(1, 60, 20270104);
    EXPECT_FALSE(playBudget().spent());
    eng::director().replaceScene(createFirstScene());
    step();
    EXPECT_NE(layerOf<MainMenuScene>(runningScene()), nullptr);
}

TEST_F(ScenarioPlayBudget, AClockSetBackGivesNoExtraTime) {
    // A stored day after today is today: the count stands, and so does its date.
    storeBudget(1, 60, 20270110);
    EXPECT_TRUE(playBudget().spent());
    eng::director().runWithScene(createFirstScene());
    step();
    EXPECT_TRUE(resting());
    EXPECT_EQ(stored(kPlayedTodayDateKey), 20270110);

    // The clock going back during a run neither.
    storeBudget(1, 30);
    eng::director().replaceScene(MainMenuScene::createScene());
    stepSeconds(10);
    setToday(20270103);
    stepSeconds(25);
    EXPECT_TRUE(playBudget().spent());
    EXPECT_NEAR(played(), 65, 0.05);
    EXPECT_EQ(stored(kPlayedTodayDateKey), 20270104);
}

TEST_F(ScenarioPlayBudget, TheRightAnswerGivesFifteenMoreMinutesAndGoesBackToTheList) {
    storeBudget(1, 75);  // a quarter of a minute past the budget already
    restOverTheList();

    answerTheGate(false);
    EXPECT_TRUE(resting()) << "a wrong answer only closes the question";
    EXPECT_TRUE(playBudget().spent());

    answerTheGate(true);
    EXPECT_EQ(playBudget().allowedSeconds(), 75 + 15 * 60);
    EXPECT_EQ(stored(kExtraTodayKey), 15 + 15 * 60);
    EXPECT_EQ(scenes(), 1u);
    EXPECT_EQ(runningScene(), baseScene());
    EXPECT_EQ(musicName(), "MysticalJourney");

    // The fifteen minutes are play like any other (here on the list), and then the rest comes again.
    stepSeconds(15 * 60 - 2);
    EXPECT_FALSE(playBudget().spent());
    stepSeconds(3);
    EXPECT_TRUE(playBudget().spent());
}

TEST_F(ScenarioPlayBudget, AfterARestAtStartUpTheRightAnswerOpensTheMainMenu) {
    storeBudget(5, 400);
    eng::director().runWithScene(createFirstScene());
    step();
    ASSERT_TRUE(resting());
    answerTheGate(true);
    EXPECT_NE(layerOf<MainMenuScene>(runningScene()), nullptr);
    EXPECT_EQ(scenes(), 1u);
}

TEST_F(ScenarioPlayBudget, TheRestingSceneAnswersNoChildsTouchButItsCloseButtonQuits) {
    storeBudget(1, 60);
    restOverTheList();
    for (eng::Vec2 p : {eng::Vec2{640, 200}, eng::Vec2{230, 600}, eng::Vec2{20, 20}, eng::Vec2{900, 700}}) {
        tap(p.x, p.y);
        stepSeconds(0.5f);
    }
    EXPECT_TRUE(resting());
    EXPECT_EQ(gatetest::findGate(runningScene()), nullptr);
    EXPECT_TRUE(effectNames().empty());

    // The back key closes the gate and starts no hold.
    tap(kGrownUpButton.x, kGrownUpButton.y);
    ASSERT_NE(gatetest::findGate(runningScene()), nullptr);
    eng::director().keyPressed(eng::Key::Back);
    step();
    EXPECT_EQ(gatetest::findGate(runningScene()), nullptr);
    stepSeconds(2);
    eng::director().keyReleased(eng::Key::Back);
    EXPECT_FALSE(eng::director().quitRequested());

    // The main menu's close button: let go early and nothing happens, hold it and the game quits.
    down(kCloseButton.x, kCloseButton.y);
    EXPECT_TRUE(findByPicture(runningScene(), "MainMenu/close_but3.png")->isVisible());
    stepSeconds(0.5f);
    up(kCloseButton.x, kCloseButton.y);
    stepSeconds(1);
    EXPECT_FALSE(eng::director().quitRequested());
    down(kCloseButton.x, kCloseButton.y);
    stepSeconds(1.1f);
    EXPECT_TRUE(eng::director().quitRequested());
}

TEST_F(ScenarioPlayBudget, BadStoredValuesAreOneWarningEach) {
    const struct {
        const char* key;
        eng::Settings::Value value;
        bool limited;
        double played;
    } cases[] = {
        {kDailyMinutesKey, true, false, 120}, {kDailyMinutesKey, 0, false, 120},
        {kDailyMinutesKey, 601, false, 120},  {kDailyMinutesKey, -30, false, 120},
        {kPlayedTodayKey, -3, true, 0},       {kPlayedTodayKey, false, true, 0},
        {kExtraTodayKey, -900, true, 120},    {kPlayedTodayDateKey, 2027, true, 120},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + (std::holds_alternative<bool>(c.value) ? " (a bool)" : ""));
        eng::settings().openInMemory();
        eng::settings().setInt(kDailyMinutesKey, 30);
        eng::settings().setInt(kPlayedTodayKey, 120);
        if (std::holds_alternative<bool>(c.value))
            eng::settings().setBool(c.key, std::get<bool>(c.value));
        else
            eng::settings().setInt(c.key, std::get<int>(c.value));
        testing::internal::CaptureStderr();
        playBudget().load(today());
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_NE(err.find(c.key), std::string::npos) << err;
        EXPECT_EQ(playBudget().limited(), c.limited);
        EXPECT_DOUBLE_EQ(played(), c.played);
        EXPECT_EQ(eng::settings().all().at(c.key), c.value)
            << "the stored value is left for a grown-up to mend";
    }
    // A good budget says nothing.
    eng::settings().openInMemory();
    eng::settings().setInt(kDailyMinutesKey, 600);
    testing::internal::CaptureStderr();
    playBudget().load(today());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(playBudget().allowedSeconds(), 600 * 60);
}

}  // namespace
