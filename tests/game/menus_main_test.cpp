// The main menu driven headless: entry animation, buttons, the cat, and hold-to-quit.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "app/child_lock.h"
#include "app/globals.h"
#include "engine/clipping_node.h"
#include "engine/director.h"
#include "engine/settings.h"
#include "menus/MainMenuScene.h"
#include "menus/SelectLevelScene.h"
#include "menus/parent_gate.h"
#include "menus/url_opener.h"
#include "tests/game/gate_support.h"
#include "tests/game/test_support.h"

namespace {

// Drives the real main menu without a window: each test starts the scene, advances frames, sends
// touches or keys at fixed screen points, then reads back sprites, audio state, settings and the
// quit flag. The fixture replaces the URL opener with one that records into a list, so web buttons
// can be checked without a browser. Sprites are looked up by picture path in the running scene on
// each use, which keeps lookups valid after a test swaps the scene. Time passes only through step
// calls at 60 frames a second, so the order of touch, step and expectation matters.
constexpr float kPlayX = 900, kPlayY = 404;
constexpr float kMusicX = 60, kSoundX = 173, kSwitchY = 706;
constexpr float kCloseX = 1220, kCloseY = 706;
constexpr float kMoreX = 111, kMoreY = 62;
constexpr float kPrivX = 640, kPrivY = 54;
constexpr float kNowhereX = 640, kNowhereY = 384;  // sky between the cat and the play button

// Shared base of the menu tests. Its lookups need a running scene, so start() or runWithScene
// comes before pic(), gate() or a tap helper.
class ScenarioMainMenu : public ScenarioFixture {
  protected:
    void SetUp() override {
        ScenarioFixture::SetUp();
        // The lambda holds this fixture's pointer, so TearDown has to take it out again before the
        // fixture is destroyed.
        setUrlOpener([this](const std::string& url) { opened.push_back(url); });
    }
    void TearDown() override {
        setUrlOpener(nullptr);
        ScenarioFixture::TearDown();
    }

    // Runs a new main menu and lets the 0.2 s drop-in finish.
    void start() {
        eng::director().runWithScene(MainMenuScene::createScene());
        // A quarter second leaves a margin over the drop-in, so positions and scales can be
        // compared exactly afterwards.
        stepSeconds(0.25f);
    }
    // Callers use the result without a null check, so the path must belong to a sprite in the
    // running scene.
    eng::Sprite* pic(const char* path) { return findByPicture(runningScene(), path); }
    // Position and scale are read from the parent because the group moves and grows as a whole,
    // while the face sprites inside it only swap visibility.
    eng::Node* catGroup() { return pic("MainMenu/kot.png")->parent(); }
    eng::Node* exitMask() {
        // The red bar's parent must be a clipping node: the cast is unchecked. The stencil is the
        // part that slides to reveal the bar.
        return static_cast<eng::ClippingNode*>(pic("MainMenu/close_but3.png")->parent())->stencil();
    }
    bool layerIs(const char* which) {
        // The menu layer is taken to be the scene's first child. Any name other than
        // "MainMenuScene" is tested as SelectLevelScene, so a new layer needs its own branch here.
        eng::Node* layer = runningScene()->children().front();
        if (std::string(which) == "MainMenuScene") return dynamic_cast<MainMenuScene*>(layer) != nullptr;
        return dynamic_cast<SelectLevelScene*>(layer) != nullptr;
    }
    // Touches the cat where it is now (its face sits at its group's origin).
    void tapCat() {
        const eng::Vec2 at = catGroup()->position();
        tap(at.x, at.y);
    }
    // Both faces exist at once, so checking that one is shown and the other hidden also catches a
    // state with both or neither visible.
    bool purring() { return pic("MainMenu/kot2.png")->isVisible() && !pic("MainMenu/kot.png")->isVisible(); }
    ParentGate* gate() { return gatetest::findGate(runningScene()); }
    // Taps the parent gate's keys in the order it asks.
    void answerTheGate() {
        // A failed ASSERT returns from this helper only, not from the test that called it.
        ASSERT_NE(gate(), nullptr);
        // The numbers are copied first because the taps in the loop can close the gate they came
        // from.
        const std::array<int, ParentGate::kAsked> asked = gate()->asked();
        for (int n : asked) {
            const eng::Vec2 at = gatetest::keyAt(gate(), n);
            tap(at.x, at.y);
        }
    }

    // Addresses in the order they were opened. Nothing clears the list within a test, so a second
    // page is found at index 1.
    std::vector<std::string> opened;
};

TEST_F(ScenarioMainMenu, EntryDropsTheButtonsInAndStartsTheMenuMusic) {
    start();
    EXPECT_EQ(pic("MainMenu/music_on.png")->position(), eng::Vec2(60, 706));
    // The hidden "off" picture is checked on purpose: it must sit where the visible "on" picture
    // does, or the switch would jump when flipped.
    EXPECT_EQ(pic("MainMenu/sound_off_but.png")->position(), eng::Vec2(173, 706));
    EXPECT_EQ(pic("MainMenu/close_but.png")->position(), eng::Vec2(1220, 706));
    EXPECT_EQ(pic("MainMenu/more_games_but.png")->position(), eng::Vec2(111, 62));
    EXPECT_EQ(pic("MainMenu/priv.png")->position(), eng::Vec2(640, 54));
    EXPECT_FLOAT_EQ(catGroup()->scale(), 0.7f);
    EXPECT_TRUE(pic("MainMenu/music_on.png")->isVisible());
    EXPECT_FALSE(pic("MainMenu/music_off.png")->isVisible());
    EXPECT_EQ(musicName(), "MysticalJourney");
    EXPECT_EQ(musicState(), eng::PlayState::Playing);
    EXPECT_FALSE(pic("MainMenu/close_but3.png")->isVisible());
    EXPECT_FALSE(pic("MainMenu/close_but2.png")->isVisible());
}

TEST_F(ScenarioMainMenu, StoredSwitchesShowAtEntry) {
    // The flags must be set before start(), since the test checks what the menu shows on entry
    // without touching a switch.
    isMusicOn = false;
    isSoundOn = false;
    eng::audio().stopBackgroundMusic();  // the recorder outlives earlier tests
    start();
    EXPECT_FALSE(pic("MainMenu/music_on.png")->isVisible());
    EXPECT_TRUE(pic("MainMenu/music_off.png")->isVisible());
    EXPECT_FALSE(pic("MainMenu/sound_on_but.png")->isVisible());
    EXPECT_TRUE(pic("MainMenu/sound_off_but.png")->isVisible());
    EXPECT_NE(musicState(), eng::PlayState::Playing);  // music off: the track is only recorded
    EXPECT_EQ(curr_music, "MysticalJourney");
}

// Only the play button compensates the exact-fit stretch, so it stays round on any screen.
TEST_F(ScenarioMainMenu, PlayButtonEndsAtTheAspectFactors) {
    struct Row {
        const char* screen;
        float scX, scY;
    };
    // The factors come from the 1280x768 design ratio, 5:3. On 16:9 the width is stretched more,
    // so x shrinks by (5/3)/(16/9) = 0.9375; on 4:3 the height is, so y shrinks by (4/3)/(5/3) =
    // 0.8.
    const Row rows[] = {{"1280x768", 1, 1}, {"16:9", 0.9375f, 1}, {"4:3", 1, 0.8f}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.screen);
        // Each row needs a new director and a new menu, and the factors must be set before the
        // entry animation that ends at them.
        eng::director().reset();
        gl_scX = r.scX;
        gl_scY = r.scY;
        start();
        EXPECT_FLOAT_EQ(pic("MainMenu/play_but.png")->scaleX(), r.scX);
        EXPECT_FLOAT_EQ(pic("MainMenu/play_but.png")->scaleY(), r.scY);
        EXPECT_FLOAT_EQ(catGroup()->scaleX(), 0.7f);
        EXPECT_FLOAT_EQ(catGroup()->scaleY(), 0.7f);
    }
}

TEST_F(ScenarioMainMenu, PlayPressedAndReleasedElsewhereDoesNothing) {
    start();
    down(kPlayX, kPlayY);
    step();
    // The dimmed picture proves that the press reached the button, so the missing "ding" later is
    // due to where the touch ended.
    EXPECT_EQ(pic("MainMenu/play_but.png")->opacity(), 150);
    up(kNowhereX, kNowhereY);
    step();
    EXPECT_EQ(pic("MainMenu/play_but.png")->opacity(), 255);
    EXPECT_TRUE(layerIs("MainMenuScene"));
    EXPECT_EQ(countEffect("ding"), 0);
}

TEST_F(ScenarioMainMenu, PlayOpensTheLevelListAndTheMusicPlaysOn) {
    start();
    tap(kPlayX, kPlayY);
    step();
    EXPECT_EQ(countEffect("ding"), 1);
    // A stack of one shows that the level list replaced the menu instead of being pushed on top of
    // it.
    ASSERT_EQ(eng::director().sceneStack().size(), 1u);
    EXPECT_TRUE(layerIs("SelectLevelScene"));
    EXPECT_EQ(musicName(), "MysticalJourney");
    EXPECT_EQ(musicState(), eng::PlayState::Playing);
}

TEST_F(ScenarioMainMenu, SwitchesFlipTheirFlagStoreItAndSwapPictures) {
    struct Row {
        const char* name;
        float x;
        // A pointer to the global flag lets both rows share one loop body and still read the value
        // after each tap.
        bool* flag;
        const char* key;
        const char* onPicture;
        const char* offPicture;
    };
    const Row rows[] = {
        {"music", kMusicX, &isMusicOn, kMusicOnKey, "MainMenu/music_on.png", "MainMenu/music_off.png"},
        {"sound", kSoundX, &isSoundOn, kSoundOnKey, "MainMenu/sound_on_but.png",
         "MainMenu/sound_off_but.png"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        eng::director().reset();
        // Both flags must be true here. The second tap of each row turns its flag back on, which
        // leaves the globals as the next row expects them.
        start();
        down(r.x, kSwitchY);
        // Both pictures shrink on the press, the hidden one too, and the flag flips only on
        // release.
        EXPECT_FLOAT_EQ(pic(r.onPicture)->scale(), 0.7f);
        EXPECT_FLOAT_EQ(pic(r.offPicture)->scale(), 0.7f);
        up(r.x, kSwitchY);
        EXPECT_FALSE(*r.flag);
        // The default is the opposite of the expected value, so a key that was never stored fails
        // the check. The later read with false works the same way.
        EXPECT_FALSE(eng::settings().getBool(r.key, true));
        EXPECT_FALSE(pic(r.onPicture)->isVisible());
        EXPECT_TRUE(pic(r.offPicture)->isVisible());
        EXPECT_FLOAT_EQ(pic(r.onPicture)->scale(), 1);
        tap(r.x, kSwitchY);
        EXPECT_TRUE(*r.flag);
        EXPECT_TRUE(eng::settings().getBool(r.key, false));
        EXPECT_TRUE(pic(r.onPicture)->isVisible());
        EXPECT_FALSE(pic(r.offPicture)->isVisible());
    }
}

TEST_F(ScenarioMainMenu, MusicSwitchPausesThenRestartsTheMenuTrack) {
    start();
    tap(kMusicX, kSwitchY);
    // Switching off pauses the track and does not stop it; switching on has to leave the same
    // track playing.
    EXPECT_EQ(musicState(), eng::PlayState::Paused);
    tap(kMusicX, kSwitchY);
    EXPECT_EQ(musicName(), "MysticalJourney");
    EXPECT_EQ(musicState(), eng::PlayState::Playing);
}

// Both pages open only after the parent gate's right answer (its own tests go through the
// question); here the gate is answered the short way, to check the addresses.
TEST_F(ScenarioMainMenu, WebButtonsOpenTheHomePageAndTheShippedPrivacyPage) {
    start();
    tap(kMoreX, kMoreY);
    EXPECT_TRUE(opened.empty());
    answerTheGate();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], "https://tinymeadow.example/");
    EXPECT_FLOAT_EQ(pic("MainMenu/more_games_but.png")->scale(), 1);

    // One frame lets the answered gate leave the scene, so the next tap reaches the privacy button
    // underneath.
    step();
    tap(kPrivX, kPrivY);
    answerTheGate();
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[1], fileUrl(std::string(TM_RESOURCES_DIR) + "/privacy.html"));
    // rfind with start position 0 can match only at the beginning, so this is a prefix test: three
    // slashes mean a local file with an empty host.
    EXPECT_EQ(opened[1].rfind("file:///", 0), 0u);
}

TEST_F(ScenarioMainMenu, AButtonReleasedOnAnotherButtonDoesNothing) {
    start();
    // The first pair crosses the two web buttons, the second the two switches. Neither the button
    // pressed nor the one released on may act.
    down(kMoreX, kMoreY);
    up(kPrivX, kPrivY);
    down(kSoundX, kSwitchY);
    up(kMusicX, kSwitchY);
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(isMusicOn);
    EXPECT_TRUE(isSoundOn);
    // The pressed switch must return to full size even though its action was dropped.
    EXPECT_FLOAT_EQ(pic("MainMenu/sound_on_but.png")->scale(), 1);
}

// Until it has grown in, the cat has no area to touch.
TEST_F(ScenarioMainMenu, TheCatCannotBeTouchedBeforeItAppears) {
    eng::director().runWithScene(MainMenuScene::createScene());
    // No frame has run since the scene was set, so the cat has not started to grow. The point is
    // where it will stand.
    tap(400, 474);
    EXPECT_EQ(countEffect("catpurr"), 0);
    stepSeconds(0.25f);
    tapCat();
    // A count of one, not two, also proves that the early tap was not kept and played later.
    EXPECT_EQ(countEffect("catpurr"), 1);
}

TEST_F(ScenarioMainMenu, TouchesAwayFromEveryButtonAreNotTaken) {
    start();
    tap(kNowhereX, kNowhereY);
    EXPECT_TRUE(effectNames().empty());
    EXPECT_FALSE(purring());
}

TEST_F(ScenarioMainMenu, ThreeTouchesPurrAndTheFourthMeowsAndRunsAcross) {
    start();
    // Each touch flips the face, so purring alternates. The fourth lands on the calm face and also
    // sets off the meow and the run.
    const bool purringAfter[] = {true, false, true, false};
    for (int touch = 0; touch < 4; ++touch) {
        SCOPED_TRACE(touch + 1);
        tapCat();
        EXPECT_EQ(countEffect("catpurr"), touch + 1);
        EXPECT_EQ(purring(), purringAfter[touch]);
        EXPECT_EQ(countEffect("meow"), touch == 3 ? 1 : 0);
        // The pause is far below the two seconds after which the cat calms down, so the flips come
        // from touches alone.
        stepSeconds(0.2f);
    }
    stepSeconds(1.0f);  // 1.2 s into the 1.3 s run to the right
    // The screen is 1280 wide, so the group's origin has passed the right edge.
    EXPECT_GT(catGroup()->x(), 1300);
    stepSeconds(1.2f);  // back in from the left
    EXPECT_FLOAT_EQ(catGroup()->x(), 400);

    // The count started again: three more purrs, and the next meow only on the fourth.
    for (int touch = 0; touch < 3; ++touch) {
        tapCat();
        stepSeconds(0.2f);
    }
    EXPECT_EQ(countEffect("meow"), 1);
    tapCat();
    EXPECT_EQ(countEffect("meow"), 2);
    // The meowing touch plays a purr as well: two rounds of four touches give eight purrs and two
    // meows.
    EXPECT_EQ(countEffect("catpurr"), 8);
}

TEST_F(ScenarioMainMenu, TheCatCalmsDownTwoSecondsAfterTheLastTouch) {
    start();
    tapCat();
    ASSERT_TRUE(purring());
    stepSeconds(1.0f);
    tapCat();  // flips back to the calm face, and restarts the two seconds
    tapCat();
    ASSERT_TRUE(purring());
    stepSeconds(1.5f);
    // 2.5 s after the first touch but 1.5 s after the last: still purring only if later touches
    // restart the timer. The next 0.6 s brings it to 2.1 s and past the limit.
    EXPECT_TRUE(purring());
    stepSeconds(0.6f);
    EXPECT_FALSE(purring());
    EXPECT_TRUE(pic("MainMenu/kot.png")->isVisible());
}

// The tail wags four times as fast while the cat purrs.
TEST_F(ScenarioMainMenu, PurringWagsTheTailFaster) {
    start();
    auto tailTurnOverOneSecond = [&] {
        eng::Node* tail = pic("MainMenu/hvost.png")->parent();
        float travelled = 0, last = tail->rotation();
        for (int f = 0; f < 60; ++f) {
            step();
            // Absolute changes are summed frame by frame because the tail swings back and forth,
            // and a start-to-end difference could come out near zero at any speed.
            travelled += std::fabs(tail->rotation() - last);
            last = tail->rotation();
        }
        return travelled;
    };
    const float calm = tailTurnOverOneSecond();
    tapCat();
    const float purr = tailTurnOverOneSecond();
    // Twice is well under the real factor of four, which leaves room for where in its swing each
    // measured second begins.
    EXPECT_GT(purr, 2 * calm);
}

TEST_F(ScenarioMainMenu, ReleasingTheCloseButtonEarlyCancelsTheExit) {
    start();
    down(kCloseX, kCloseY);
    EXPECT_TRUE(pic("MainMenu/close_but3.png")->isVisible());
    EXPECT_TRUE(pic("MainMenu/close_but2.png")->isVisible());
    stepSeconds(0.5f);
    EXPECT_LT(exitMask()->x(), -50);  // the mask slides left, uncovering the bar
    EXPECT_GT(exitMask()->x(), -160);
    up(kCloseX, kCloseY);
    EXPECT_EQ(exitMask()->position(), eng::Vec2(0, 0));
    EXPECT_FALSE(pic("MainMenu/close_but3.png")->isVisible());
    EXPECT_FALSE(pic("MainMenu/close_but2.png")->isVisible());
    // Two seconds is about twice the hold that quits, so a countdown left running after the
    // release would show up here.
    stepSeconds(2);
    EXPECT_FALSE(eng::director().quitRequested());
}

TEST_F(ScenarioMainMenu, HoldingTheCloseButtonAboutASecondQuits) {
    start();
    down(kCloseX, kCloseY);
    // 57 frames at 60 a second. With the next 4 the hold reaches 61 frames, so the quit must fall
    // between 0.95 s and about 1.02 s.
    step(57);  // 0.95 s: the bar is not yet fully uncovered
    EXPECT_FALSE(eng::director().quitRequested());
    step(4);
    EXPECT_TRUE(eng::director().quitRequested());
    step(30);  // holding on keeps asking to quit, harmlessly
    EXPECT_TRUE(eng::director().quitRequested());
}

TEST_F(ScenarioMainMenu, HoldingTheBackKeyQuitsWithoutShowingTheBar) {
    start();
    eng::director().keyPressed(eng::Key::Back);
    step(36);
    EXPECT_FALSE(pic("MainMenu/close_but3.png")->isVisible());
    eng::director().keyReleased(eng::Key::Back);  // lets go at 0.6 s: the hold starts again
    EXPECT_EQ(exitMask()->position(), eng::Vec2(0, 0));
    eng::director().keyPressed(eng::Key::Back);
    // The two holds add up to 72 frames, enough to quit if the release had not reset the count.
    // The 30 after them make the second hold 66 frames by itself.
    step(36);
    EXPECT_FALSE(eng::director().quitRequested());
    step(30);
    EXPECT_TRUE(eng::director().quitRequested());
    EXPECT_FALSE(pic("MainMenu/close_but3.png")->isVisible());
    EXPECT_FALSE(pic("MainMenu/close_but2.png")->isVisible());
}

TEST_F(ScenarioMainMenu, TheMenuKeyDoesNotQuit) {
    start();
    eng::director().keyPressed(eng::Key::Menu);
    // About twice as long as a hold of the back key needs to quit.
    stepSeconds(2);
    EXPECT_FALSE(eng::director().quitRequested());
}

// Under the child lock the back key (Escape on a keyboard) never quits, however long it is held,
// and neither does a hold that a wrong answer or the gate's back key ended.
TEST_F(ScenarioMainMenu, UnderTheChildLockHoldingTheBackKeyNeverQuits) {
    isChildLockOn = true;
    start();
    eng::director().keyPressed(eng::Key::Back);
    // Several times the normal hold, and the mask must still be at its origin: under the lock the
    // hold does not even begin to slide it.
    stepSeconds(5);
    EXPECT_FALSE(eng::director().quitRequested());
    EXPECT_EQ(gate(), nullptr) << "a key does not even ask";
    EXPECT_EQ(exitMask()->position(), eng::Vec2(0, 0));
    eng::director().keyReleased(eng::Key::Back);
    back();
    stepSeconds(2);
    EXPECT_FALSE(eng::director().quitRequested());
    EXPECT_TRUE(layerIs("MainMenuScene"));
}

// The held close button asks the grown-up question; only its right answer quits.
TEST_F(ScenarioMainMenu, UnderTheChildLockTheHeldCloseButtonQuitsOnlyAfterTheRightAnswer) {
    isChildLockOn = true;
    start();
    const auto holdTheCloseButton = [this] {
        down(kCloseX, kCloseY);
        // Longer than the one-second hold, so the question comes up while the finger is still
        // down. The release that follows must not answer or close it.
        stepSeconds(1.5f);
        EXPECT_FALSE(eng::director().quitRequested());
        EXPECT_FALSE(pic("MainMenu/close_but3.png")->isVisible()) << "the bar is gone once it asks";
        up(kCloseX, kCloseY);
        step();
    };
    holdTheCloseButton();
    ASSERT_NE(gate(), nullptr);
    EXPECT_EQ(gate()->purpose(), GatePurpose::QuitGame);
    const std::array<int, ParentGate::kAsked> asked = gate()->asked();
    // Finds the smallest number not in the question: if 1, 2 and 5 are asked, it stops at 3. Three
    // numbers can block at most three tries, so the result is 4 or less and has a key.
    int notAsked = 1;
    while (std::find(asked.begin(), asked.end(), notAsked) != asked.end()) ++notAsked;
    // Both key positions are read before either tap, while the gate is certain to be there.
    const eng::Vec2 wrong = gatetest::keyAt(gate(), notAsked);
    const eng::Vec2 right = gatetest::keyAt(gate(), asked[0]);
    // One right key first, so the wrong one is shown to end an answer already begun.
    tap(right.x, right.y);
    tap(wrong.x, wrong.y);
    step();
    EXPECT_EQ(gate(), nullptr);
    EXPECT_FALSE(eng::director().quitRequested());

    holdTheCloseButton();
    ASSERT_NE(gate(), nullptr);
    back();  // the back key closes the question and quits nothing
    stepSeconds(2);
    EXPECT_EQ(gate(), nullptr);
    EXPECT_FALSE(eng::director().quitRequested());

    holdTheCloseButton();
    answerTheGate();
    // No step in between: the last right key requests the quit at once.
    EXPECT_TRUE(eng::director().quitRequested());
}

TEST_F(ScenarioMainMenu, ComingBackToTheForegroundResumesTheMusic) {
    start();
    background();
    // Checked before returning, so the final state proves a resume and not music that never
    // paused.
    EXPECT_EQ(musicState(), eng::PlayState::Paused);
    foreground();
    EXPECT_EQ(musicState(), eng::PlayState::Playing);
}

}  // namespace
