// The parent gate in front of the main menu's two web pages, driven headless as a grown-up and a
// child would: the question read off the screen, the keys tapped where their digits are drawn.
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/globals.h"
#include "engine/director.h"
#include "engine/random.h"
#include "menus/MainMenuScene.h"
#include "menus/SelectLevelScene.h"
#include "menus/parent_gate.h"
#include "menus/url_opener.h"
#include "tests/game/test_support.h"

namespace {

constexpr float kMoreX = 111, kMoreY = 62;
constexpr float kPrivX = 640, kPrivY = 54;
constexpr float kGateCloseX = 900, kGateCloseY = 524;
constexpr float kOnTheBoardX = 640, kOnTheBoardY = 370;  // between the question and the keys

const std::string kHomePage = "https://tinymeadow.example/";
const std::string kPrivacyPage = fileUrl(std::string(TM_RESOURCES_DIR) + "/privacy.html");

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

    ParentGate* gate() {
        ParentGate* found = nullptr;
        runningScene()->walkSubtree([&](eng::Node* n) {
            if (!found) found = dynamic_cast<ParentGate*>(n);
        });
        return found;
    }

    // The sum as a grown-up reads it: "What is seven plus five?".
    int askedSum() {
        static const std::vector<std::string> words = {"zero", "one", "two",   "three", "four",
                                                       "five", "six", "seven", "eight", "nine"};
        eng::Label* question = nullptr;
        runningScene()->walkSubtree([&](eng::Node* n) {
            auto* l = dynamic_cast<eng::Label*>(n);
            if (l && l->string().rfind("What is ", 0) == 0) question = l;
        });
        if (!question) return -1;
        std::istringstream in(question->string().substr(8));
        std::string a, plus, b;
        in >> a >> plus >> b;
        if (!b.empty() && b.back() == '?') b.pop_back();
        const auto value = [&](const std::string& w) {
            for (size_t i = 0; i < words.size(); ++i)
                if (words[i] == w) return static_cast<int>(i);
            return -100;
        };
        return plus == "plus" ? value(a) + value(b) : -1;
    }

    // The numbers on the keys, left to right, as drawn.
    std::vector<int> keysShown() {
        std::vector<int> shown;
        for (eng::Node* n : gate()->children())
            for (eng::Node* c : n->children())
                if (auto* l = dynamic_cast<eng::Label*>(c)) shown.push_back(std::stoi(l->string()));
        return shown;
    }

    // Taps the key that shows n, where its digits are drawn.
    void tapKey(int n) {
        eng::Label* digits = findLabel(gate(), std::to_string(n));
        ASSERT_NE(digits, nullptr) << "no key shows " << n;
        const eng::Vec2 at = digits->parent()->convertToWorldSpace(digits->position());
        tap(at.x, at.y);
    }
    int aWrongAnswer() {
        for (int n : keysShown())
            if (n != askedSum()) return n;
        return -1;
    }

    std::vector<std::string> opened;
};

TEST_F(ScenarioParentGate, EachWebButtonAsksFirstAndTheRightAnswerOpensItsPage) {
    const struct {
        const char* button;
        float x, y;
        const std::string& page;
    } rows[] = {{"store page", kMoreX, kMoreY, kHomePage}, {"privacy", kPrivX, kPrivY, kPrivacyPage}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.button);
        opened.clear();
        tap(r.x, r.y);
        ASSERT_NE(gate(), nullptr);
        EXPECT_TRUE(opened.empty()) << "nothing opens before the answer";
        EXPECT_FLOAT_EQ(findByPicture(runningScene(), "MainMenu/more_games_but.png")->scale(), 1);
        tapKey(askedSum());
        EXPECT_EQ(opened, std::vector<std::string>{r.page});
        step();
        EXPECT_EQ(gate(), nullptr);
    }
    // The menu is itself again: the music switch answers.
    tap(60, 706);
    EXPECT_FALSE(isMusicOn);
}

// Keys 6-18, all different, in rising order, the right sum among them; the two numbers 3-9 each.
TEST_F(ScenarioParentGate, EveryQuestionOffersItsAnswerOnceAmongFourDifferentSums) {
    std::set<int> sumsAsked;
    for (int round = 0; round < 200; ++round) {
        tap(kMoreX, kMoreY);
        ASSERT_NE(gate(), nullptr);
        const int sum = askedSum();
        const std::vector<int> keys = keysShown();
        ASSERT_EQ(keys.size(), 4u);
        EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
        EXPECT_EQ(std::set<int>(keys.begin(), keys.end()).size(), 4u);
        EXPECT_EQ(std::count(keys.begin(), keys.end(), sum), 1) << "sum " << sum;
        EXPECT_GE(keys.front(), 6);
        EXPECT_LE(keys.back(), 18);
        EXPECT_EQ(sum, gate()->sum());
        sumsAsked.insert(sum);
        back();
        step();
    }
    EXPECT_EQ(sumsAsked.size(), 13u) << "every sum 6-18 comes up";
    EXPECT_TRUE(opened.empty());
}

TEST_F(ScenarioParentGate, WhileTheGateIsUpTheMenuUnderneathTakesNoTouches) {
    tap(kPrivX, kPrivY);
    ASSERT_NE(gate(), nullptr);
    const float elsewhere[][2] = {{900, 404}, {60, 706},        {173, 706},
                                  {400, 430}, {kMoreX, kMoreY}, {kOnTheBoardX, kOnTheBoardY}};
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

TEST_F(ScenarioParentGate, AWrongAnswerTheCloseButtonOrTheBackKeyOnlyClose) {
    const struct {
        const char* way;
        std::function<void()> close;
    } ways[] = {
        {"a wrong number", [this] { tapKey(aWrongAnswer()); }},
        {"the close button", [this] { tap(kGateCloseX, kGateCloseY); }},
        {"the back key", [this] { back(); }},
    };
    for (const auto& w : ways) {
        SCOPED_TRACE(w.way);
        tap(kMoreX, kMoreY);
        ASSERT_NE(gate(), nullptr);
        w.close();
        step();
        EXPECT_EQ(gate(), nullptr);
        EXPECT_TRUE(opened.empty());
        // The next question is a new one, and its right answer still opens the page.
    }
    tap(kMoreX, kMoreY);
    tapKey(askedSum());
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
    eng::Label* right = findLabel(gate(), std::to_string(askedSum()));
    const eng::Vec2 at = right->parent()->convertToWorldSpace(right->position());
    down(at.x, at.y);
    EXPECT_FLOAT_EQ(right->parent()->scale(), 0.7f);
    up(kOnTheBoardX, kOnTheBoardY);
    EXPECT_FLOAT_EQ(right->parent()->scale(), 1);
    EXPECT_NE(gate(), nullptr);
    EXPECT_TRUE(opened.empty());
    down(at.x, at.y);
    cancel(at.x, at.y);
    EXPECT_NE(gate(), nullptr);
    EXPECT_TRUE(opened.empty());
}

}  // namespace
