#include "menus/hold_to_quit.h"

#include <utility>

#include "app/child_lock.h"
#include "engine/clipping_node.h"
#include "engine/director.h"
#include "engine/draw_node.h"
#include "engine/sprite.h"
#include "menus/menu_nodes.h"
#include "menus/parent_gate.h"

using menus::addSprite;

namespace {

// The bar is 160 units long and uncovers 7 units per tick: about a second of holding.
constexpr float kExitBarLength = 160;
constexpr float kExitStep = 7;
constexpr eng::Vec2 kExitPos{1070, 706};

}  // namespace

// The bar lives in a clipping node inverted around a mask the size of the bar: at rest the mask
// hides it all, and sliding the mask left uncovers the bar from its right end.
void HoldToQuit::addTo(eng::Node* parent, std::function<void()> askAGrownUp) {
    askAGrownUp_ = std::move(askAGrownUp);
    exit_mask = eng::DrawNode::create();
    exit_mask->drawSolidRect({-kExitBarLength / 2, -25}, {kExitBarLength / 2, 25}, {0, 1, 0, 1});
    exit_mask->setPosition(0, 0);
    exit_clip = eng::ClippingNode::create(exit_mask);
    exit_clip->setInverted(true);
    exit_clip->setPosition(kExitPos);
    parent->addChild(exit_clip);
    exit_bar = addSprite(exit_clip, "MainMenu/close_but3.png", {0, 0});
    exit_bar->setAnchorPoint({0.5f, 0.5f});
    exit_bar->setVisible(false);

    exit_back = addSprite(parent, "MainMenu/close_but2.png", kExitPos);
    exit_back->setVisible(false);
    but_close = addSprite(parent, "MainMenu/close_but.png", kButtonRest);
}

void HoldToQuit::startHold(bool showBar) {
    if (!showBar && isChildLockOn) return;
    if (showBar) {
        exit_progress = 0;
        exit_back->setVisible(true);
        exit_bar->setVisible(true);
    }
    exit_hold = true;
}

void HoldToQuit::cancel() {
    exit_progress = 0;
    exit_hold = false;
    exit_mask->setPosition(0, 0);
    exit_back->setVisible(false);
    exit_bar->setVisible(false);
}

void HoldToQuit::tick() {
    if (!exit_hold) return;
    exit_mask->setPosition(-exit_progress, 0);
    if (exit_progress < kExitBarLength) {
        exit_progress += kExitStep;
    } else if (isChildLockOn && askAGrownUp_) {
        cancel();  // the hold is over either way: only the right answer ends the run
        askAGrownUp_();
    } else {
        quitGame();
    }
}

void HoldToQuit::quitGame() {
    eng::director().end();
}

ParentGate* HoldToQuit::askBeforeQuitting(eng::Node* parent, std::function<void()> onClosed) {
    return ParentGate::open(parent, GatePurpose::QuitGame, quitGame, std::move(onClosed));
}
