// The level-complete panel: the best score, the digits, the banner and the next, replay and exit
// buttons.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "app/globals.h"
#include "engine/director.h"
#include "engine/settings.h"
#include "frame/Levele_class.h"
#include "tests/game/test_support.h"

namespace {

class ScenarioPanel : public ScenarioFixture {
  protected:
    // Mini-game `index` ends with `score` points over a stored best of `best` (< 0: none stored).
    LevelLayer* endWith(int index, int score, int best = -1) {
        // The best has to be stored before the level is pushed, because the level reads it at its
        // start. A negative `best` leaves the key unset, which is how a first game looks.
        if (best >= 0) eng::settings().setInt(all_keys_txt[index], best);
        LevelLayer* l = pushLevel(index);
        l->score = score;
        l->is_ending = true;
        l->lev_success();
        return l;
    }
};

TEST_F(ScenarioPanel, ScoreOfSevenDropsInAsFourDigits) {
    LevelLayer* l = endWith(2, 7);
    // At 0.65 s the pop-up is over: the buttons take touches and all four digit labels exist, but
    // they are shown one after another, so the first is visible while the last is still hidden.
    stepSeconds(0.65f);
    Levele_class* p = l->panel;
    ASSERT_TRUE(p->buts_active);
    std::vector<std::string> texts;
    for (eng::Label* d : p->digits) texts.push_back(d->string());
    EXPECT_EQ(texts, (std::vector<std::string>{"0", "0", "0", "7"}));
    EXPECT_TRUE(p->digits[0]->isVisible());
    EXPECT_FALSE(p->digits[3]->isVisible());

    stepSeconds(1.7f);
    int width = 0;
    // The sum is cut to a whole number after every digit, as are the offsets below. Adding as
    // floats and rounding once could shift a digit by a unit and fail the exact position check.
    for (eng::Label* d : p->digits) width = static_cast<int>(width + d->contentSize().width);
    const int start = 650 - (width + 20) / 2;
    int acc = 0;
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        eng::Label* d = p->digits[i];
        // `acc` is the centre of digit i measured from `start`: half its own width, then half the
        // previous digit's plus a gap of 3. With four digits 50 wide, `start` is 650 - 220 / 2 =
        // 540, `acc` runs 25, 78, 131, 184, and the centres are 565, 618, 671 and 724.
        acc = static_cast<int>(acc + d->contentSize().width * 0.5f);
        if (i > 0) acc = static_cast<int>(acc + p->digits[i - 1]->contentSize().width * 0.5f + 3);
        EXPECT_TRUE(d->isVisible());
        EXPECT_FLOAT_EQ(d->scale(), 1);
        EXPECT_EQ(d->position(), eng::Vec2(static_cast<float>(start + acc), 332));
        if (i > 0) {
            EXPECT_GT(d->x(), p->digits[i - 1]->x());
        }
        const eng::Color4B c = d->textColor();
        EXPECT_EQ((eng::Color3B{c.r, c.g, c.b}), eng::Color3B::red());
    }
    // One hit for each digit that lands, leading zeros included.
    EXPECT_EQ(countEffect("hit2"), 4);
    EXPECT_EQ(musicName(), "DanceAndJump");
}

struct BestRow {
    const char* name;
    int score;
    int best;  // < 0: nothing stored before
    bool banner;
    int storedAfter;
};

class ScenarioPanelBest : public ScenarioPanel, public ::testing::WithParamInterface<BestRow> {};

TEST_P(ScenarioPanelBest, BannerAndStoreOnlyForAStrictlyHigherScore) {
    const BestRow row = GetParam();
    LevelLayer* l = endWith(11, row.score, row.best);
    // Read before any frame runs, so the best must be stored by the end call itself and not when
    // the banner appears. The -1 default shows a key that was never written.
    EXPECT_EQ(eng::settings().getInt("KASTR_LEVEL_score", -1), row.storedAfter);
    stepSeconds(3.5f);
    eng::Label* banner = findLabel(l->panel, "New Highscore");
    EXPECT_EQ(banner != nullptr, row.banner);
    if (banner) {
        EXPECT_TRUE(banner->isVisible());
        EXPECT_EQ(banner->position(), eng::Vec2(790, 609));
        EXPECT_FLOAT_EQ(banner->rotation(), 20);
    }
}

// With nothing stored, the score is compared with 0: 7 beats it and is stored, while 0 only equals
// it, so there is no banner and the key stays unset. Equal and Lower check that a stored best is
// not overwritten.
INSTANTIATE_TEST_SUITE_P(Rows, ScenarioPanelBest,
                         ::testing::Values(BestRow{"FirstGame", 7, -1, true, 7},
                                           BestRow{"Beaten", 8, 7, true, 8}, BestRow{"Equal", 7, 7, false, 7},
                                           BestRow{"Lower", 3, 9, false, 9},
                                           BestRow{"FirstGameOfNothing", 0, -1, false, -1}),
                         [](const ::testing::TestParamInfo<BestRow>& p) { return p.param.name; });

// Two copies of the game on one data folder: the other one stores a best of 6 while this one plays;
// this one ends with 2 over the 0 it read at start, and the 6 stays.
TEST_F(ScenarioPanel, ABetterScoreAnotherCopyStoredMeanwhileIsKept) {
    // mkdtemp writes the final name over the X's, so this has to be a writable array and not a
    // pointer to a literal.
    char tmpl[] = "/tmp/tm-panel-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const std::string dir = tmpl;
    eng::settings().open(dir);
    LevelLayer* l = pushLevel(0);
    // The child works on its own copy of memory, so its 6 can reach this process only through the
    // folder; the level here still holds the 0 it read.
    const pid_t other = ::fork();
    ASSERT_GE(other, 0);
    if (other == 0) {
        eng::settings().open(dir);
        eng::settings().setInt("ALIEN_LEVEL_score", 6);
        // _exit ends the child without running the exit handlers it inherited from the test
        // program, and keeps it from carrying on with the rest of the tests.
        _exit(0);
    }
    // Waiting here fixes the order: the 6 is stored before this game ends with 2. The exit code is
    // meaningful only when WIFEXITED holds, so that is tested first.
    int status = 0;
    ::waitpid(other, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    l->score = 2;
    l->is_ending = true;
    l->lev_success();
    eng::settings().open(dir);
    EXPECT_EQ(eng::settings().getInt("ALIEN_LEVEL_score", -1), 6);
    // Settings leave the folder before it is deleted, so later tests don't use a data folder that
    // is gone.
    eng::settings().openInMemory();
    std::filesystem::remove_all(dir);
}

TEST_F(ScenarioPanel, BannerDropsInTwoSecondsAfterTheDigits) {
    LevelLayer* l = endWith(2, 5);
    stepSeconds(0.65f);
    eng::Label* banner = findLabel(l->panel, "New Highscore");
    ASSERT_NE(banner, nullptr);
    EXPECT_FALSE(banner->isVisible());
    // The banner waits above the 768-high screen. From here it travels 40 left and 305 down to its
    // resting place at (790, 609).
    EXPECT_EQ(banner->position(), eng::Vec2(830, 914));
    // These two steps bracket the moment it appears: still hidden at 2.55 s after the end, visible
    // at 2.75 s.
    stepSeconds(1.9f);
    EXPECT_FALSE(banner->isVisible());
    stepSeconds(0.2f);
    EXPECT_TRUE(banner->isVisible());
}

TEST_F(ScenarioPanel, TouchesBeforeThePopUpEndsAreIgnored) {
    LevelLayer* l = endWith(2, 1);
    // Well inside the pop-up. The tap must not even be remembered as a press, hence the check of
    // `pressed` as well as of the level.
    stepSeconds(0.3f);
    tap(kPanelNext.x, kPanelNext.y);
    step();
    EXPECT_EQ(level(), l);
    EXPECT_EQ(l->panel->pressed, -1);
}

TEST_F(ScenarioPanel, NextFromTheLastMiniGameLeadsToTheFirst) {
    // Row 14 is the last, so next has to wrap round to row 0 instead of asking for a row 15.
    endWith(14, 1);
    stepSeconds(0.7f);
    tap(kPanelNext.x, kPanelNext.y);
    step();
    LevelLayer* next = level();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->levelIndex(), 0);
    EXPECT_STREQ(next->className(), "AlienAttack");
    EXPECT_EQ(curr_level, 0);
    EXPECT_EQ(eng::director().sceneStack().size(), 2u);
    EXPECT_EQ(eng::director().sceneStack().front(), baseScene());
    EXPECT_EQ(musicName(), "FlyingMeSoftly");
    EXPECT_EQ(countEffect("item1"), 1);
}

TEST_F(ScenarioPanel, ReplayStartsTheSameMiniGameAfresh) {
    endWith(5, 3);
    stepSeconds(0.7f);
    tap(kPanelReplay.x, kPanelReplay.y);
    step();
    ASSERT_NE(level(), nullptr);
    EXPECT_EQ(level()->levelIndex(), 5);
    EXPECT_FALSE(level()->is_finished);
    // A fresh level has no panel yet; one left here would mean the finished game had been reused.
    EXPECT_EQ(level()->panel, nullptr);
    EXPECT_EQ(eng::director().sceneStack().size(), 2u);
}

TEST_F(ScenarioPanel, ExitPopsBackToTheList) {
    endWith(3, 3);
    stepSeconds(0.7f);
    tap(kPanelExit.x, kPanelExit.y);
    step(5);
    EXPECT_EQ(runningScene(), baseScene());
    EXPECT_EQ(eng::director().sceneStack().size(), 1u);
    EXPECT_EQ(musicName(), "MysticalJourney");
}

TEST_F(ScenarioPanel, PressOnOneButtonReleasedOnAnotherDoesNothing) {
    LevelLayer* l = endWith(2, 1);
    stepSeconds(1.2f);
    down(kPanelNext.x, kPanelNext.y);
    EXPECT_EQ(l->panel->pressed, 1);
    EXPECT_FLOAT_EQ(l->panel->but_next->scale(), 0.7f);
    up(kPanelReplay.x, kPanelReplay.y);
    step();
    EXPECT_EQ(level(), l);
    EXPECT_EQ(l->panel->pressed, -1);
    EXPECT_FLOAT_EQ(l->panel->but_next->scale(), 1);
    // An accepted button sounds "item1", as the test of next shows, so a count of 0 means neither
    // button acted.
    EXPECT_EQ(countEffect("item1"), 0);
}

}  // namespace
