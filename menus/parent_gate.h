// The parent gate: a small panel over the main menu that asks a grown-up a sum in words ("What is
// seven plus five?") before a web page opens. It offers four numbers as keys and a close button.
// The right number closes the panel and opens the page; a wrong one, the close button or the back
// key (forwarded by the menu) only close it. While it is up it takes every touch, so the menu
// underneath takes none. A child who cannot read has one chance in four, and then a closed panel.
//
//   gate = ParentGate::open(this, [] { openUrl(kPage); }, [this] { gate = nullptr; });
//
// The panel is drawn from plain shapes, not pictures: it is for grown-ups, who read its text and
// digits, so it needs no art of its own.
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

class ParentGate : public eng::Node {
  public:
    static constexpr int kKeys = 4;

    // Adds the gate to parent above everything it holds. onRightAnswer runs once the gate has
    // closed on the right number; onClosed runs whenever it closes, before onRightAnswer.
    static ParentGate* open(eng::Node* parent, std::function<void()> onRightAnswer,
                            std::function<void()> onClosed);

    // Closes without an answer (the back key). Closing twice is harmless.
    void close();

    int sum() const { return first_ + second_; }
    const std::array<int, kKeys>& offered() const { return offered_; }

  private:
    ParentGate() = default;
    void askASum();
    void build();
    eng::Label* addText(const std::string& text, float size, eng::Vec2 pos, eng::Color4B colour);
    bool onTouchBegan(const eng::Touch& t);
    void onTouchEnded(const eng::Touch& t);
    void releaseButtons();
    int buttonAt(eng::Vec2 p) const;
    void answer(int key);

    std::function<void()> onRightAnswer_, onClosed_;
    int first_ = 0, second_ = 0;
    std::array<int, kKeys> offered_{};
    std::array<eng::DrawNode*, kKeys> keys_{};
    eng::DrawNode* closeButton_ = nullptr;
    int pressed_ = -1;  // 0-3 a key, kKeys the close button, -1 none
    bool closed_ = false;
};
