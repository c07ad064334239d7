// The parent gate: a small panel over a scene that asks a grown-up to tap three numbers, given in
// words, in the order asked ("Tap seven, then two, then five."), among nine keys 1-9. Three right
// keys in a row close the panel and run the action it guards; the first wrong key, the close
// button or the back key (forwarded by the owner) only close it. While it is up it takes every
// touch, so the scene underneath takes none. A child tapping keys at random gets through once in
// 729 tries at best (1/9 per key), and each miss closes the panel.
//
//   gate = ParentGate::open(this, GatePurpose::OpenWebPage, [] { openUrl(kPage); },
//                           [this] { gate = nullptr; });
//
// The panel is drawn from plain shapes, not pictures: it is for grown-ups, who read its text and
// digits, so it needs no art of its own. Its words live in menus/parent_gate_words.cpp.
#pragma once

#include <array>
#include <functional>
#include <string>

#include "engine/math.h"
#include "engine/node.h"

namespace eng {
class DrawNode;
class Label;
struct Touch;
}  // namespace eng

// What the right answer leads to; the heading tells the grown-up.
enum class GatePurpose { OpenWebPage, QuitGame, MorePlayTime };

class ParentGate : public eng::Node {
  public:
    static constexpr int kKeys = 9;   // the numbers 1-9
    static constexpr int kAsked = 3;  // how many of them, in order

    // Adds the gate to parent above everything it holds. onRightAnswer runs once the gate has
    // closed on the third right key; onClosed (may be empty) runs whenever it closes, before
    // onRightAnswer.
    static ParentGate* open(eng::Node* parent, GatePurpose purpose, std::function<void()> onRightAnswer,
                            std::function<void()> onClosed);

    // Closes without an answer (the back key). Closing twice is harmless.
    void close();

    GatePurpose purpose() const { return purpose_; }
    // The three numbers asked, in the order they must be tapped; all different.
    const std::array<int, kAsked>& asked() const { return asked_; }
    // How many of them have been tapped so far.
    int tappedRight() const { return tappedRight_; }

  private:
    ParentGate() = default;
    void askThreeNumbers();
    void build();
    void addKeys();
    void addCloseButton();
    void drawProgress();
    // A centred line of the grown-ups' words, shrunk to at most `widest` design units.
    eng::Label* addText(const std::string& text, float size, eng::Vec2 pos, float widest);
    bool onTouchBegan(const eng::Touch& t);
    void onTouchEnded(const eng::Touch& t);
    void releaseButtons();
    int buttonAt(eng::Vec2 p) const;
    void answer(int key);
    void pass();

    GatePurpose purpose_ = GatePurpose::OpenWebPage;
    std::function<void()> onRightAnswer_, onClosed_;
    std::array<int, kAsked> asked_{};
    int tappedRight_ = 0;
    std::array<eng::DrawNode*, kKeys> keys_{};
    eng::DrawNode* closeButton_ = nullptr;
    eng::DrawNode* progress_ = nullptr;
    int pressed_ = -1;  // 0-8 a key (showing 1-9), kKeys the close button, -1 none
    bool closed_ = false;
};
