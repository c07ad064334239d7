// The application core: aspect factors, the audio switches, level navigation and the overlap boxes.
#include <gtest/gtest.h>

#include "app/application.h"
#include "app/globals.h"
#include "app/level_registry.h"
#include "app/overlap.h"
#include "app/sound.h"
#include "engine/director.h"
#include "engine/settings.h"
#include "tests/game/test_support.h"

namespace {

// ---- aspect factors ----

struct AspectRow {
    float w, h;
    float scX, scY;
};

class AppAspect : public ::testing::TestWithParam<AspectRow> {};

// With the design ratio 1280 / 768 = 1.6667, a 1920x1080 frame has 1.7778, so scX = 1.6667 /
// 1.7778 = 0.9375. A 1024x768 frame has 1.3333, so scY = 1.3333 / 1.6667 = 0.8. EXPECT_FLOAT_EQ
// allows four units in the last place.
TEST_P(AppAspect, FactorsCancelTheStretch) {
    const AspectRow row = GetParam();
    const AspectFactors f = computeAspectFactors(row.w, row.h);
    EXPECT_FLOAT_EQ(f.scX, row.scX);
    EXPECT_FLOAT_EQ(f.scY, row.scY);
}

INSTANTIATE_TEST_SUITE_P(Screens, AppAspect,
                         ::testing::Values(AspectRow{1280, 768, 1.0f, 1.0f},      // the design shape
                                           AspectRow{1920, 1080, 0.9375f, 1.0f},  // 16:9
                                           AspectRow{2560, 1440, 0.9375f, 1.0f},
                                           AspectRow{2340, 1080, 0.7692308f, 1.0f},  // 19.5:9
                                           AspectRow{1024, 768, 1.0f, 0.8f}));       // 4:3

TEST(AppAspectExact, DesignShapeIsNotWide) {
    // (1280 / 768) / 1.6666666 is exactly 1 in single precision, so the narrow branch keeps scX.
    EXPECT_EQ(computeAspectFactors(1280, 768).scY, 1.0f);
    // Compared exactly: the single-precision result is one step below 0.9375, a difference the
    // tolerant comparison in the table test lets through.
    EXPECT_EQ(computeAspectFactors(1920, 1080).scX, 0.93749994f);
}

// ---- audio switches ----

class AppAudio : public ScenarioFixture {};

TEST_F(AppAudio, SoundOffStartsNothingAndStoppingNothingIsHarmless) {
    isSoundOn = false;
    EXPECT_EQ(PlaySound("item1", false), 0u);
    StopSound(0);
    EXPECT_TRUE(effectNames().empty());
    isSoundOn = true;
    EXPECT_NE(PlaySound("item1", false), 0u);
    EXPECT_EQ(effectNames(), std::vector<std::string>{"item1"});
    EXPECT_EQ(eng::audio().effects().front().path, "sfx/item1.ogg");
}

TEST_F(AppAudio, MusicSwitchPausesThenRestartsTheLastTrack) {
    changeMusic("Theme1");
    EXPECT_EQ(eng::audio().musicPath(), "mfx/Theme1.ogg");
    EXPECT_EQ(musicState(), eng::PlayState::Playing);

    isMusicOn = false;
    // MusicOnOff does not flip isMusicOn; it applies and stores the value already set, so the flag
    // has to be assigned first.
    MusicOnOff();
    EXPECT_EQ(musicState(), eng::PlayState::Paused);
    // The fallback is the opposite of the expected value, so a key that was never written fails
    // the check.
    EXPECT_FALSE(eng::settings().getBool(kMusicOnKey, true));

    changeMusic("copycat");  // only recorded while music is off
    EXPECT_EQ(curr_music, "copycat");
    EXPECT_EQ(musicName(), "Theme1");
    EXPECT_EQ(musicState(), eng::PlayState::Paused);

    isMusicOn = true;
    // Resuming the paused player would bring Theme1 back; curr_music decides, so the track chosen
    // while music was off starts instead.
    MusicOnOff();
    EXPECT_EQ(musicName(), "copycat");
    EXPECT_EQ(musicState(), eng::PlayState::Playing);
    EXPECT_TRUE(eng::settings().getBool(kMusicOnKey, false));
}

TEST_F(AppAudio, SoundSwitchIsStored) {
    isSoundOn = false;
    SoundOnOff();
    EXPECT_FALSE(eng::settings().getBool(kSoundOnKey, true));
}

TEST_F(AppAudio, NothingStartsInTheBackgroundButTheTrackIsRecorded) {
    changeMusic("Theme1");
    background();
    EXPECT_EQ(musicState(), eng::PlayState::Paused);
    EXPECT_EQ(PlaySound("item1", false), 0u);
    // In the background changeMusic behaves as with music switched off: curr_music takes the new
    // name while the player keeps Theme1 paused.
    changeMusic("desert");
    EXPECT_EQ(curr_music, "desert");
    EXPECT_EQ(musicName(), "Theme1");
    EXPECT_EQ(musicState(), eng::PlayState::Paused);
    foreground();
    EXPECT_FALSE(_is_pause);
    EXPECT_NE(PlaySound("item1", false), 0u);
}

TEST_F(AppAudio, NoStoredSettingsMeansEverythingOnAndNoBestScores) {
    EXPECT_TRUE(eng::settings().getBool(kMusicOnKey, true));
    EXPECT_TRUE(eng::settings().getBool(kSoundOnKey, true));
    for (const char* key : all_keys_txt) EXPECT_EQ(eng::settings().getInt(key, 0), 0) << key;
}

// ---- navigation ----

class AppNavigation : public ScenarioFixture, public ::testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(AppNavigation, NextReplacesWithTheFollowingMiniGame) {
    const auto [from, to] = GetParam();
    pushLevel(from);
    nex_lev();
    step();
    EXPECT_EQ(curr_level, to);
    ASSERT_NE(level(), nullptr);
    EXPECT_EQ(level()->levelIndex(), to);
    // Two entries mean the top scene was swapped: a push would leave three, and the base scene
    // must still be at the bottom.
    EXPECT_EQ(eng::director().sceneStack().size(), 2u);
    EXPECT_EQ(eng::director().sceneStack().front(), baseScene());
}

INSTANTIATE_TEST_SUITE_P(Order, AppNavigation,
                         ::testing::Values(std::pair{0, 1}, std::pair{13, 14}, std::pair{14, 0}));

class AppNavigationRange : public ScenarioFixture, public ::testing::WithParamInterface<int> {};

TEST_P(AppNavigationRange, IndexOutsideTheTableChangesNothing) {
    LevelLayer* l = pushLevel(4);
    // Comparing scene and layer pointers catches a level 4 that was rebuilt, which the index alone
    // would not show.
    eng::Scene* running = runningScene();
    level_picked_replace(GetParam());
    level_picked_push(GetParam());
    step();
    EXPECT_EQ(curr_level, 4);
    EXPECT_EQ(runningScene(), running);
    EXPECT_EQ(level(), l);
    EXPECT_EQ(eng::director().sceneStack().size(), 2u);
    EXPECT_FALSE(isValidLevel(GetParam()));
}

// -1 and 15 lie directly outside the valid range 0 to 14, where an off-by-one bounds check would
// show.
INSTANTIATE_TEST_SUITE_P(Outside, AppNavigationRange, ::testing::Values(-1, 15, 1000));

TEST(AppRegistry, EveryRowNamesItsOwnIndex) {
    for (int i = 0; i < kLevelCount; ++i) {
        EXPECT_TRUE(isValidLevel(i));
        EXPECT_EQ(levelInfo(i).index, i);
    }
}

// ---- overlap boxes ----

class AppOverlap : public ::testing::Test {
  protected:
    void SetUp() override { eng::director().reset(); }
    void TearDown() override { eng::director().reset(); }
    // A picture-sized container: the boxes use only position, anchor, content size and scale.
    static eng::Sprite* box(eng::Size size, eng::Vec2 pos, eng::Vec2 anchor = {0.5f, 0.5f}) {
        eng::Sprite* s = eng::Sprite::create();
        s->setContentSize(size);
        s->setPosition(pos);
        s->setAnchorPoint(anchor);
        return s;
    }
};

TEST_F(AppOverlap, HalfSizeBoxTouchingEdgeCounts) {
    // Only half the content size counts: 100 x 100 around (500, 500) gives a box from 475 to 525
    // on both axes. If the scale of 3 applied, the box would reach 575 and the row at 525.5 would
    // hit.
    eng::Sprite* s = box({100, 100}, {500, 500});
    s->setScale(3);  // ignored
    s->setRotation(45);
    struct Row {
        eng::Rect r;
        bool hit;
    } rows[] = {
        {{525, 475, 10, 10}, true},      // touches the right edge at 525
        {{525.5f, 475, 10, 10}, false},  // just beyond it
        {{465, 465, 10, 10}, true},      // touches the bottom-left corner (475, 475)
        {{464, 464, 10, 10}, false},    {{490, 490, 1, 1}, true},  // inside
    };
    for (const Row& row : rows) EXPECT_EQ(collidesWithRect(s, row.r), row.hit) << row.r.origin.x;
}

TEST_F(AppOverlap, GroupsMoveTheirPicturesButTheirScalesAreIgnored) {
    eng::Sprite* pa = box({0, 0}, {0, 0});
    eng::Sprite* pb = box({0, 0}, {0, 0});
    // collidesWith uses the full content size, not the half used by collidesWithRect: a spans 100
    // ± 50 and b 160 ± 10, so they meet at x = 150.
    eng::Sprite* a = box({100, 50}, {100, 100});
    eng::Sprite* b = box({20, 20}, {160, 100});
    pa->addChild(a);
    pb->addChild(b);
    EXPECT_TRUE(collidesWith(a, pa, b, pb));  // a reaches x = 150, b starts at 150
    pb->setPosition(0.5f, 0);
    EXPECT_FALSE(collidesWith(a, pa, b, pb));
    pa->setPosition(10, 0);
    // The offset of 10 takes a's right edge to 160, past b's left edge at 150.5. If the group's
    // scale of 0.1 counted, a would end at x = 25 and miss.
    pa->setScale(0.1f);
    EXPECT_TRUE(collidesWith(a, pa, b, pb));
}

TEST_F(AppOverlap, FigureBoxRunsFromTheBodysBottomToHalfTheHeadAboveIt) {
    eng::Sprite* p = box({0, 0}, {0, 0});
    eng::Sprite* head = box({40, 30}, {10, 80});
    eng::Sprite* body = box({60, 50}, {5, 40});
    p->addChild(head);
    p->addChild(body);
    eng::Rect r = MakeMyRect(p, head, body);
    // Left edge and width come from the head: 10 - 20 = -10 and 40, though the body is 60 wide.
    // The bottom is 40 - 25 = 15 and the height 15 + 50 = 65, so the top lies at 80.
    EXPECT_FLOAT_EQ(r.origin.x, 10 - 40 * 0.5f);
    EXPECT_FLOAT_EQ(r.origin.y, 40 - 50 * 0.5f);
    EXPECT_FLOAT_EQ(r.size.width, 40);
    EXPECT_FLOAT_EQ(r.size.height, 30 / 2.0f + 50);

    // The group's position and scale apply; B's content height (not its box) sets the bottom.
    p->setPosition(100, 200);
    p->setScale(2);
    // The body's own scale counts in the height only: 30 + 300 = 330. The bottom stays at 200 + 80
    // - 50 = 230; using the stretched height there would give 130.
    body->setScale(1, 3);
    r = MakeMyRect(p, head, body);
    EXPECT_FLOAT_EQ(r.origin.x, 100 + 10 * 2 - 40 * 2 * 0.5f);
    EXPECT_FLOAT_EQ(r.origin.y, 200 + 40 * 2 - 50 * 2 * 0.5f);
    EXPECT_FLOAT_EQ(r.size.width, 80);
    EXPECT_FLOAT_EQ(r.size.height, 30 * 2 * 0.5f + 150 * 2);
}

}  // namespace
