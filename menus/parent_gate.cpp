#include "menus/parent_gate.h"

#include <algorithm>
#include <cmath>

#include "engine/draw_node.h"
#include "engine/input.h"
#include "engine/label.h"
#include "engine/random.h"
#include "engine/text_catalogue.h"

namespace {

// ---- the question ----
// Each number of the sum is 3-9, so the answer is 6-18 and never a single finger count.
constexpr int kSmallest = 3, kLargest = 9;
constexpr int kLowestOffer = 2 * kSmallest, kHighestOffer = 2 * kLargest;
// Written in words so that the question needs reading; each comes from the user's language.
constexpr const char* kNumberContext = "number";
const char* const kNumberWords[] = {TRC_NOOP("number", "zero"),  TRC_NOOP("number", "one"),
                                    TRC_NOOP("number", "two"),   TRC_NOOP("number", "three"),
                                    TRC_NOOP("number", "four"),  TRC_NOOP("number", "five"),
                                    TRC_NOOP("number", "six"),   TRC_NOOP("number", "seven"),
                                    TRC_NOOP("number", "eight"), TRC_NOOP("number", "nine")};
std::string numberWord(int n) {
    return eng::tr(kNumberContext, kNumberWords[n]);
}

// ---- layout (design units; the board is centred on the 1280 x 768 screen) ----
constexpr float kBoardLeft = 340, kBoardBottom = 204, kBoardRight = 940, kBoardTop = 564;
constexpr float kBorderWidth = 6;
constexpr eng::Vec2 kHeadingPos{640, 512};
constexpr eng::Vec2 kQuestionPos{640, 440};
constexpr float kTextWidth = kBoardRight - kBoardLeft - 2 * 40;  // a margin each side
constexpr float kHeadingSize = 32, kQuestionSize = 44, kDigitSize = 56;
// Four square keys in a row, 130 apart, centred under the question.
constexpr float kKeyY = 300, kKeySide = 110;
constexpr float kKeyX[ParentGate::kKeys] = {445, 575, 705, 835};
// The close button sits in the board's top-right corner.
constexpr eng::Vec2 kClosePos{900, 524};
constexpr float kCloseSide = 56, kCrossInset = 16, kCrossWidth = 6;
constexpr float kPressedScale = 0.7f;

// ---- colours ----
const eng::Color4F kDimming{0, 0, 0, 0.45f};  // over the whole menu: it is not for touching now
const eng::Color4F kBoardColour{1.0f, 0.945f, 0.79f, 1};
const eng::Color4F kBorderColour{0.55f, 0.4f, 0.25f, 1};
const eng::Color4F kKeyColour{0.48f, 0.42f, 0.94f, 1};
const eng::Color4F kCloseColour{0.88f, 0.38f, 0.38f, 1};
const eng::Color4F kWhite{1, 1, 1, 1};
const eng::Color4B kTextColour{70, 50, 30, 255};
const eng::Color4B kDigitColour{255, 255, 255, 255};

// The game's font carries Latin letters only: a language written in another script names a font
// of the pack that has its letters, as the translation of this text.
constexpr const char* kDigitFont = "fonts/bambina.ttf";
std::string wordsFont() {
    // TRANSLATORS: keep this unless your language is not written in Latin letters; then name a
    // font of the game that has its letters: fonts/words_cyrillic.ttf or fonts/words_cjk.ttf.
    return eng::tr("font of the grown-up texts", "fonts/bambina.ttf");
}
constexpr int kNone = -1;
constexpr int kClose = ParentGate::kKeys;

// A square button of that side centred on pos; it shrinks about its centre when pressed.
eng::DrawNode* squareButton(eng::Vec2 pos, float side, eng::Color4F colour) {
    eng::DrawNode* b = eng::DrawNode::create();
    b->setContentSize({side, side});
    b->setAnchorPoint({0.5f, 0.5f});
    b->setPosition(pos);
    b->drawSolidRect({0, 0}, {side, side}, colour);
    return b;
}

}  // namespace

ParentGate* ParentGate::open(eng::Node* parent, std::function<void()> onRightAnswer,
                             std::function<void()> onClosed) {
    ParentGate* gate = new ParentGate();
    gate->onRightAnswer_ = std::move(onRightAnswer);
    gate->onClosed_ = std::move(onClosed);
    gate->askASum();
    gate->build();
    // Above every child the parent has (the menu adds its nodes at z 0).
    parent->addChild(gate, 10000);
    return gate;
}

// Two numbers 3-9, and three wrong sums 6-18 beside the right one, shown in rising order.
void ParentGate::askASum() {
    first_ = eng::rng().intIn(kSmallest, kLargest);
    second_ = eng::rng().intIn(kSmallest, kLargest);
    offered_[0] = sum();
    for (int i = 1; i < kKeys; ++i) {
        int wrong;
        do {
            wrong = eng::rng().intIn(kLowestOffer, kHighestOffer);
        } while (std::find(offered_.begin(), offered_.begin() + i, wrong) != offered_.begin() + i);
        offered_[i] = wrong;
    }
    std::sort(offered_.begin(), offered_.end());
}

void ParentGate::build() {
    eng::DrawNode* backdrop = eng::DrawNode::create();
    backdrop->drawSolidRect({0, 0}, {1280, 768}, kDimming);
    backdrop->drawSolidRect({kBoardLeft - kBorderWidth, kBoardBottom - kBorderWidth},
                            {kBoardRight + kBorderWidth, kBoardTop + kBorderWidth}, kBorderColour);
    backdrop->drawSolidRect({kBoardLeft, kBoardBottom}, {kBoardRight, kBoardTop}, kBoardColour);
    addChild(backdrop);

    addText(eng::tr("For a grown-up:"), kHeadingSize, kHeadingPos, kTextColour);
    // TRANSLATORS: {a} and {b} are number words ("seven"); keep both, in any order.
    addText(
        eng::fill(eng::tr("What is {a} plus {b}?"), {{"a", numberWord(first_)}, {"b", numberWord(second_)}}),
        kQuestionSize, kQuestionPos, kTextColour);

    for (int i = 0; i < kKeys; ++i) {
        keys_[i] = squareButton({kKeyX[i], kKeyY}, kKeySide, kKeyColour);
        addChild(keys_[i]);
        eng::Label* digits = eng::Label::createWithTTF(std::to_string(offered_[i]), kDigitFont, kDigitSize);
        digits->setTextColor(kDigitColour);
        digits->setPosition(kKeySide / 2, kKeySide / 2);
        keys_[i]->addChild(digits);
    }

    closeButton_ = squareButton(kClosePos, kCloseSide, kCloseColour);
    const float lo = kCrossInset, hi = kCloseSide - kCrossInset;
    closeButton_->drawSegment({lo, lo}, {hi, hi}, kCrossWidth, kWhite);
    closeButton_->drawSegment({lo, hi}, {hi, lo}, kCrossWidth, kWhite);
    addChild(closeButton_);

    eng::TouchListener touch;
    touch.swallow = true;
    touch.onBegan = [this](const eng::Touch& t) { return onTouchBegan(t); };
    touch.onMoved = [](const eng::Touch&) {};
    touch.onEnded = [this](const eng::Touch& t) { onTouchEnded(t); };
    touch.onCancelled = [this](const eng::Touch&) { releaseButtons(); };
    addTouchListener(std::move(touch));
}

eng::Label* ParentGate::addText(const std::string& text, float size, eng::Vec2 pos, eng::Color4B colour) {
    eng::Label* l = eng::Label::createWithTTF(text, wordsFont(), size);
    l->setTextColor(colour);
    l->setPosition(pos);
    // Some languages say it at greater length: such a line shrinks to stay on the board.
    const float width = l->contentSize().width;
    if (width > kTextWidth) l->setScale(kTextWidth / width);
    addChild(l);
    return l;
}

// Every touch is taken, on the panel or beside it: the menu underneath must not see it.
bool ParentGate::onTouchBegan(const eng::Touch& t) {
    pressed_ = buttonAt(t.location);
    if (pressed_ == kClose)
        closeButton_->setScale(kPressedScale);
    else if (pressed_ != kNone)
        keys_[pressed_]->setScale(kPressedScale);
    return true;
}

void ParentGate::onTouchEnded(const eng::Touch& t) {
    const int was = pressed_;
    releaseButtons();
    if (was == kNone || buttonAt(t.location) != was) return;
    if (was == kClose)
        close();
    else
        answer(was);
}

void ParentGate::releaseButtons() {
    pressed_ = kNone;
    for (eng::DrawNode* k : keys_) k->setScale(1);
    closeButton_->setScale(1);
}

// Hit boxes are the buttons' squares at rest, so a pressed (shrunk) key is still hit in full.
int ParentGate::buttonAt(eng::Vec2 p) const {
    auto within = [p](eng::Vec2 centre, float side) {
        return std::abs(p.x - centre.x) <= side / 2 && std::abs(p.y - centre.y) <= side / 2;
    };
    if (within(kClosePos, kCloseSide)) return kClose;
    for (int i = 0; i < kKeys; ++i)
        if (within({kKeyX[i], kKeyY}, kKeySide)) return i;
    return kNone;
}

void ParentGate::answer(int key) {
    const bool right = offered_[key] == sum();
    // Kept before close(): the owner may forget the gate in onClosed.
    const std::function<void()> openPage = right ? onRightAnswer_ : nullptr;
    close();
    if (openPage) openPage();
}

void ParentGate::close() {
    if (closed_) return;
    closed_ = true;
    const std::function<void()> closed = onClosed_;
    removeFromParent();  // deleted after this frame step, so this call may finish
    if (closed) closed();
}
