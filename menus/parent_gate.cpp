#include "menus/parent_gate.h"

#include <algorithm>
#include <cmath>

#include "engine/draw_node.h"
#include "engine/input.h"
#include "engine/label.h"
#include "engine/random.h"
#include "menus/parent_gate_words.h"

namespace {

// ---- layout (design units; the board is centred on the 1280 x 768 screen) ----
constexpr float kBoardLeft = 250, kBoardBottom = 40, kBoardRight = 1030, kBoardTop = 728;
constexpr float kBorderWidth = 6;
constexpr eng::Vec2 kHeadingPos{640, 676};
constexpr eng::Vec2 kQuestionPos{640, 612};
constexpr float kHeadingSize = 30, kQuestionSize = 40, kDigitSize = 56;
// Nine square keys 1-9 in three rows, as on a telephone: 1 2 3 at the top.
constexpr float kKeySide = 112, kKeyPitch = 132;
constexpr eng::Vec2 kTopLeftKey{508, 442};
// Three marks under the question fill as the keys are tapped right.
constexpr eng::Vec2 kProgressPos{640, 548};
constexpr float kMarkSide = 22, kMarkPitch = 44;
// The close button sits in the board's top-right corner.
constexpr eng::Vec2 kClosePos{990, 688};
constexpr float kCloseSide = 56, kCrossInset = 16, kCrossWidth = 6;
// Widest lines (centred): the heading stays clear of the close button beside it.
constexpr float kTextWidth = kBoardRight - kBoardLeft - 2 * 40;
constexpr float kHeadingWidth = 2 * (kClosePos.x - kCloseSide / 2 - 20 - kHeadingPos.x);
constexpr float kPressedScale = 0.7f;

// ---- colours ----
const eng::Color4F kDimming{0, 0, 0, 0.45f};  // over the whole scene: it is not for touching now
const eng::Color4F kBoardColour{1.0f, 0.945f, 0.79f, 1};
const eng::Color4F kBorderColour{0.55f, 0.4f, 0.25f, 1};
const eng::Color4F kKeyColour{0.48f, 0.42f, 0.94f, 1};
const eng::Color4F kMarkEmpty{0.82f, 0.76f, 0.62f, 1};
const eng::Color4F kMarkDone{0.3f, 0.66f, 0.3f, 1};
const eng::Color4F kCloseColour{0.88f, 0.38f, 0.38f, 1};
const eng::Color4F kWhite{1, 1, 1, 1};
const eng::Color4B kTextColour{70, 50, 30, 255};
const eng::Color4B kDigitColour{255, 255, 255, 255};

constexpr const char* kFont = "fonts/bambina.ttf";  // the digits: every language writes them so
constexpr int kNone = -1;
constexpr int kClose = ParentGate::kKeys;

eng::Vec2 keyCentre(int key) {
    return {kTopLeftKey.x + (key % 3) * kKeyPitch, kTopLeftKey.y - (key / 3) * kKeyPitch};
}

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

ParentGate* ParentGate::open(eng::Node* parent, GatePurpose purpose, std::function<void()> onRightAnswer,
                             std::function<void()> onClosed) {
    ParentGate* gate = new ParentGate();
    gate->purpose_ = purpose;
    gate->onRightAnswer_ = std::move(onRightAnswer);
    gate->onClosed_ = std::move(onClosed);
    gate->askThreeNumbers();
    gate->build();
    // Above every child the parent has (the menu adds its nodes at z 0).
    parent->addChild(gate, 10000);
    return gate;
}

// Three different numbers 1-9: a repeated one would read like a slip of the writer.
void ParentGate::askThreeNumbers() {
    for (int i = 0; i < kAsked; ++i) {
        int n;
        do {
            n = eng::rng().intIn(1, kKeys);
        } while (std::find(asked_.begin(), asked_.begin() + i, n) != asked_.begin() + i);
        asked_[i] = n;
    }
}

void ParentGate::build() {
    eng::DrawNode* backdrop = eng::DrawNode::create();
    backdrop->drawSolidRect({0, 0}, {1280, 768}, kDimming);
    backdrop->drawSolidRect({kBoardLeft - kBorderWidth, kBoardBottom - kBorderWidth},
                            {kBoardRight + kBorderWidth, kBoardTop + kBorderWidth}, kBorderColour);
    backdrop->drawSolidRect({kBoardLeft, kBoardBottom}, {kBoardRight, kBoardTop}, kBoardColour);
    addChild(backdrop);

    addText(gate_words::heading(purpose_), kHeadingSize, kHeadingPos, kHeadingWidth);
    addText(gate_words::question(asked_), kQuestionSize, kQuestionPos, kTextWidth);
    progress_ = eng::DrawNode::create();
    addChild(progress_);
    drawProgress();
    addKeys();
    addCloseButton();

    eng::TouchListener touch;
    touch.swallow = true;
    touch.onBegan = [this](const eng::Touch& t) { return onTouchBegan(t); };
    touch.onMoved = [](const eng::Touch&) {};
    touch.onEnded = [this](const eng::Touch& t) { onTouchEnded(t); };
    touch.onCancelled = [this](const eng::Touch&) { releaseButtons(); };
    addTouchListener(std::move(touch));
}

void ParentGate::addKeys() {
    for (int i = 0; i < kKeys; ++i) {
        keys_[i] = squareButton(keyCentre(i), kKeySide, kKeyColour);
        addChild(keys_[i]);
        eng::Label* digit = eng::Label::createWithTTF(std::to_string(i + 1), kFont, kDigitSize);
        digit->setTextColor(kDigitColour);
        digit->setPosition(kKeySide / 2, kKeySide / 2);
        keys_[i]->addChild(digit);
    }
}

void ParentGate::addCloseButton() {
    closeButton_ = squareButton(kClosePos, kCloseSide, kCloseColour);
    const float lo = kCrossInset, hi = kCloseSide - kCrossInset;
    closeButton_->drawSegment({lo, lo}, {hi, hi}, kCrossWidth, kWhite);
    closeButton_->drawSegment({lo, hi}, {hi, lo}, kCrossWidth, kWhite);
    addChild(closeButton_);
}

void ParentGate::drawProgress() {
    progress_->clear();
    for (int i = 0; i < kAsked; ++i) {
        const float x = kProgressPos.x + (i - 1) * kMarkPitch - kMarkSide / 2;
        const float y = kProgressPos.y - kMarkSide / 2;
        progress_->drawSolidRect({x, y}, {x + kMarkSide, y + kMarkSide},
                                 i < tappedRight_ ? kMarkDone : kMarkEmpty);
    }
}

eng::Label* ParentGate::addText(const std::string& text, float size, eng::Vec2 pos, float widest) {
    eng::Label* l = eng::Label::createWithTTF(text, gate_words::font(), size);
    l->setTextColor(kTextColour);
    l->setPosition(pos);
    // Some languages say it at greater length: such a line shrinks to stay on the board.
    const float width = l->contentSize().width;
    if (width > widest) l->setScale(widest / width);
    addChild(l);
    return l;
}

// Every touch is taken, on the panel or beside it: the scene underneath must not see it.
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
        if (within(keyCentre(i), kKeySide)) return i;
    return kNone;
}

// The first wrong key closes the panel: a child gets no second guess at the same question.
void ParentGate::answer(int key) {
    if (key + 1 != asked_[tappedRight_]) {
        close();
        return;
    }
    ++tappedRight_;
    drawProgress();
    if (tappedRight_ == kAsked) pass();
}

void ParentGate::pass() {
    // Kept before close(): the owner may forget the gate in onClosed.
    const std::function<void()> guarded = onRightAnswer_;
    close();
    if (guarded) guarded();
}

void ParentGate::close() {
    if (closed_) return;
    closed_ = true;
    const std::function<void()> closed = onClosed_;
    removeFromParent();  // deleted after this frame step, so this call may finish
    if (closed) closed();
}
