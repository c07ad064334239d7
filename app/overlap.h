// Axis-aligned box tests between sprites, used for catching and feeding. Each function builds a
// particular box (smaller or larger than the picture) because that is what makes a catch feel fair.
// Overlap is closed: touching edges count.
#pragma once

#include "engine/math.h"
#include "engine/node.h"

// A box half the picture's size, centred on it when the anchor is the centre; scale and rotation
// of s are ignored.
bool collidesWithRect(const eng::Node* s, const eng::Rect& r);
// a and b are children of the groups pa and pb; each box is the full picture moved by its group's
// position (the groups' scales are ignored).
bool collidesWith(const eng::Node* a, const eng::Node* pa, const eng::Node* b, const eng::Node* pb);
// The box of a figure made of a part A (a head) over a part B (a body) inside the group P, in P's
// parent's coordinates: A's width, from B's bottom edge up to half of A's height above B.
eng::Rect MakeMyRect(const eng::Node* P, const eng::Node* A, const eng::Node* B);
