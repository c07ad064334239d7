// Finding the parent gate on screen and its keys where their digits are drawn, for the tests that
// answer it as a grown-up would.
#pragma once

#include <string>

#include "engine/label.h"
#include "engine/node.h"
#include "menus/parent_gate.h"

namespace gatetest {

inline ParentGate* findGate(eng::Node* root) {
    ParentGate* found = nullptr;
    root->walkSubtree([&](eng::Node* n) {
        if (!found) found = dynamic_cast<ParentGate*>(n);
    });
    return found;
}

// Where the key that shows n is drawn (world space); (-1, -1) when no key shows it.
inline eng::Vec2 keyAt(ParentGate* gate, int n) {
    eng::Label* digit = nullptr;
    for (eng::Node* key : gate->children())
        for (eng::Node* c : key->children())
            if (auto* l = dynamic_cast<eng::Label*>(c); l && l->string() == std::to_string(n)) digit = l;
    if (!digit) return {-1, -1};
    return digit->parent()->convertToWorldSpace(digit->position());
}

}  // namespace gatetest
