// The parent gate in front of the main menu's two web pages, driven headless as a grown-up and a
// child would: the question read off the screen, the keys tapped where their digits are drawn.
#include <algorithm>
#include <cstdio>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/globals.h"
#include "engine/director.h"
#include "engine/random.h"
#include "menus/MainMenuScene.h"
#include "menus/parent_gate.h"
#include "menus/url_opener.h"
#include "tests/game/gate_support.h"
#include "tests/game/test_support.h"

namespace {

using gatetest::findGate;
using gatetest::keyAt;

constexpr float kMoreX = 111, kMoreY = 62;
constexpr float kPrivX = 640, kPrivY = 54;
constexpr float kGateCloseX = 990, kGateCloseY = 688;
constexpr float kOnTheBoardX = 300, kOnTheBoardY = 300;  // on the board, beside the keys

const std::string kHomePage = "https://tinymeadow.example/";
const std::string kPrivacyPage = fileUrl(std::string(TM_RESOURCES_DIR) + "/privacy.html");

// The labels' texts under root.
std::vector<std::string> textsOf(eng::Node* root) {
    std::vector<std::string> texts;
    root->walkSubtree([&](eng::Node* n) {
        if (auto* l = dynamic_cast<eng::Label*>(n)) texts.push_back(l->string());
    });
    return texts;
}

class ScenarioParentGate : public ScenarioFixture {
  protected:
    void SetUp() override {
        ScenarioFixture::SetUp();
        setUrlOpener([this](const std::string& url) { opened.push_back(url); });
        eng::director().runWithScene(MainMenuScene::createScene());
        stepSeconds(0.25f);  // the buttons have dropped in
    }
    void TearDown() override {
        setUrlOpener(nullptr);
        ScenarioFixture::TearDown();
    }

    ParentGate* gate() { return findGate(runningScene()); }

    // The numbers as a grown-up reads them: "Tap seven, then two, then five.".
    std::vector<int> askedNumbers() {
        static const std::vector<std::string> words = {"one", "two",   "three", "four", "five",
                                                       "six", "seven", "eight", "nine"};
        std::vector<int> asked;
        for (const std::string& text : textsOf(gate())) {
            if (text.rfind("Tap ", 0) != 0) continue;
            std::string w;
            std::istringstream in(text.substr(4));
            while (in >> w) {
                while (!w.empty() && (w.back() == ',' || w.back() == '.')) w.pop_back();
                const auto it = std::find(words.begin(), words.end(), w);
                if (it != words.end()) asked.push_back(static_cast<int>(it - words.begin()) + 1);
            }
        }
        return asked;
    }
    // The numbers on the keys, as drawn.
    std::vector<int> keysShown() {
        std::vector<int> shown;
        for (eng::Node* n : gate()->children())
            for (eng::Node* c : n->children())
                if (auto* l = dynamic_cast<eng::Label*>(c)) shown.push_back(std::stoi(l->string()));
        return shown;
    }
    void tapKey(int n) {
        const eng::Vec2 at = keyAt(gate(), n);
        ASSERT_GE(at.x, 0) << "no key shows " << n;
        tap(at.x, at.y);
    }
    void answerRight() {
        for (int n : askedNumbers()) tapKey(n);
    }
    int aNumberNotAsked() {
        const std::vector<int> asked = askedNumbers();
        for (int n = 1; n <= 9; ++n)
            if (std::find(asked.begin(), asked.end(), n) == asked.end()) return n;
        return -1;
    }

    std::vector<std::string> opened;
};

TEST_F(ScenarioParentGate, EachWebButtonAsksFirstAndTheRightAnswerOpensItsPage) {
    const struct {
        const char* button;
        float x, y;
        const std::string& page;
    } rows[] = {{"developer's page", kMoreX, kMoreY, kHomePage}, {"privacy", kPrivX, kPrivY, kPrivacyPage}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.button);
        opened.clear();
        tap(r.x, r.y);
        ASSERT_NE(gate(), nullptr);
        EXPECT_EQ(gate()->purpose(), GatePurpose::OpenWebPage);
        const std::vector<std::string> texts = textsOf(gate());
        EXPECT_NE(std::find(texts.begin(), texts.end(), "For a grown-up: to open a web page"), texts.end());
        EXPECT_TRUE(opened.empty()) << "nothing opens before the answer";
        EXPECT_FLOAT_EQ(findByPicture(runningScene(), "MainMenu/more_games_but.png")->scale(), 1);
        const std::vector<int> asked = askedNumbers();
        ASSERT_EQ(asked.size(), 3u);
        tapKey(asked[0]);
        tapKey(asked[1]);
        EXPECT_TRUE(opened.empty()) << "two of three right is not enough";
        EXPECT_EQ(gate()->tappedRight(), 2);
        tapKey(asked[2]);
        EXPECT_EQ(opened, std::vector<std::string>{r.page});
        step();
        EXPECT_EQ(gate(), nullptr);
    }
    // The menu is itself again: the music switch answers.
    tap(60, 706);
    EXPECT_FALSE(isMusicOn);
}

// Nine keys 1-9, each once; three different numbers asked, every number coming up in every place.
TEST_F(ScenarioParentGate, EveryQuestionAsksThreeDifferentNumbersAmongNineKeys) {
    std::set<int> seenAt[3];
    for (int round = 0; round < 200; ++round) {
        tap(kMoreX, kMoreY);
        ASSERT_NE(gate(), nullptr);
        std::vector<int> keys = keysShown();
        std::sort(keys.begin(), keys.end());
        EXPECT_EQ(keys, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
        const std::vector<int> asked = askedNumbers();
        ASSERT_EQ(asked.size(), 3u);
        EXPECT_EQ(std::set<int>(asked.begin(), asked.end()).size(), 3u);
        EXPECT_TRUE(std::equal(asked.begin(), asked.end(), gate()->asked().begin()));
        for (int i = 0; i < 3; ++i) seenAt[i].insert(asked[i]);
        back();
        step();
    }
    for (const auto& s : seenAt) EXPECT_EQ(s.size(), 9u);
    EXPECT_TRUE(opened.empty());
}

TEST_F(ScenarioParentGate, WhileTheGateIsUpTheMenuUnderneathTakesNoTouches) {
    tap(kPrivX, kPrivY);
    ASSERT_NE(gate(), nullptr);
    const float elsewhere[][2] = {{1150, 404}, {60, 706},        {173, 706},
                                  {100, 430},  {kMoreX, kMoreY}, {kOnTheBoardX, kOnTheBoardY}};
    for (const auto& p : elsewhere) tap(p[0], p[1]);
    down(1220, 706);  // the menu's close button, held for two seconds
    stepSeconds(2);
    up(1220, 706);
    EXPECT_FALSE(eng::director().quitRequested());
    EXPECT_TRUE(dynamic_cast<MainMenuScene*>(runningScene()->children().front()));
    EXPECT_TRUE(effectNames().empty()) << "no ding, no purr";
    EXPECT_TRUE(isMusicOn);
    EXPECT_TRUE(isSoundOn);
    EXPECT_TRUE(opened.empty());
    EXPECT_NE(gate(), nullptr) << "touches beside the keys leave the question up";
}

// A wrong key closes the gate at any point of the answer, and a new question comes next time.
TEST_F(ScenarioParentGate, AWrongKeyTheCloseButtonOrTheBackKeyOnlyClose) {
    const struct {
        const char* way;
        int rightFirst;  // keys answered right before the way out
        std::function<void()> close;
    } ways[] = {
        {"a wrong first key", 0, [this] { tapKey(aNumberNotAsked()); }},
        {"a wrong second key", 1, [this] { tapKey(aNumberNotAsked()); }},
        {"the first key again, third", 2, [this] { tapKey(askedNumbers()[0]); }},
        {"the close button", 2, [this] { tap(kGateCloseX, kGateCloseY); }},
        {"the back key", 1, [this] { back(); }},
    };
    for (const auto& w : ways) {
        SCOPED_TRACE(w.way);
        tap(kMoreX, kMoreY);
        ASSERT_NE(gate(), nullptr);
        const std::vector<int> asked = askedNumbers();
        for (int i = 0; i < w.rightFirst; ++i) tapKey(asked[i]);
        ASSERT_NE(gate(), nullptr);
        w.close();
        step();
        EXPECT_EQ(gate(), nullptr);
        EXPECT_TRUE(opened.empty());
    }
    tap(kMoreX, kMoreY);
    answerRight();
    EXPECT_EQ(opened, std::vector<std::string>{kHomePage});
}

// The back key that closes the gate is not also the start of the menu's hold-to-quit.
TEST_F(ScenarioParentGate, HoldingTheBackKeyThatClosedTheGateDoesNotQuit) {
    tap(kMoreX, kMoreY);
    eng::director().keyPressed(eng::Key::Back);
    stepSeconds(2);
    EXPECT_EQ(gate(), nullptr);
    EXPECT_FALSE(eng::director().quitRequested());
    eng::director().keyReleased(eng::Key::Back);
    eng::director().keyPressed(eng::Key::Back);  // a fresh hold quits as always
    stepSeconds(1.2f);
    EXPECT_TRUE(eng::director().quitRequested());
}

// Like every button: it acts only when the touch ends on the key it began on.
TEST_F(ScenarioParentGate, AKeyPressedAndReleasedElsewhereAnswersNothing) {
    tap(kMoreX, kMoreY);
    const int first = askedNumbers()[0];
    const eng::Vec2 at = keyAt(gate(), first);
    eng::Node* key = nullptr;
    for (eng::Node* n : gate()->children())
        if (n->boundingBox().containsPoint(at)) key = n;
    ASSERT_NE(key, nullptr);
    down(at.x, at.y);
    EXPECT_FLOAT_EQ(key->scale(), 0.7f);
    up(kOnTheBoardX, kOnTheBoardY);
    EXPECT_FLOAT_EQ(key->scale(), 1);
    EXPECT_EQ(gate()->tappedRight(), 0);
    down(at.x, at.y);
    cancel(at.x, at.y);
    EXPECT_EQ(gate()->tappedRight(), 0);
    EXPECT_NE(gate(), nullptr);
    EXPECT_TRUE(opened.empty());
}

// 10,000 children, each tapping keys at random until the gate closes (the worst case: every tap
// lands on a key; taps beside them or on the close button only lower the rate). At 1/9 a key
// about 14 get through; the bound is one in a hundred.
TEST_F(ScenarioParentGate, ARandomTapperPassesAtMostOnceInAHundred) {
    constexpr int kTappers = 10000;
    eng::Node* under = runningScene();
    int passed = 0;
    for (int child = 0; child < kTappers; ++child) {
        bool open = true;
        ParentGate* g = ParentGate::open(
            under, GatePurpose::OpenWebPage, [&] { ++passed; }, [&] { open = false; });
        while (open) {
            const eng::Vec2 at = keyAt(g, eng::rng().intIn(1, 9));
            down(at.x, at.y);
            up(at.x, at.y);
        }
        step();  // the closed gate is released
    }
    std::printf("parent gate: %d of %d random tappers passed (%.2f%%)\n", passed, kTappers,
                100.0 * passed / kTappers);
    EXPECT_LE(passed, kTappers / 100);
}

}  // namespace
