/*
 * Turns one spot of a hint row into a world point by searching the tree of shown nodes. Candidates
 * are filtered by picture pattern or tag, then ranked by distance from a reference point, and the
 * winner's centre is used as it is or combined with the row's own point. The cue angle is read
 * through the same walk, so hidden and skipped subtrees are left out of both. Nothing is stored
 * between calls; a caller that wants to stay with one node passes it back as keep.
 */
#include "frame/hint_finder.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>

#include "engine/sprite.h"

namespace {

constexpr float kScreenW = 1280, kScreenH = 768;
constexpr float kMidX = 640;

bool globMatches(const std::string& path, const char* pat, size_t len) {
    const char* star = static_cast<const char*>(std::memchr(pat, '*', len));
    if (!star) return path.size() == len && path.compare(0, len, pat, len) == 0;
    const size_t head = static_cast<size_t>(star - pat), tail = len - head - 1;
    return path.size() >= head + tail && path.compare(0, head, pat, head) == 0 &&
           path.compare(path.size() - tail, tail, star + 1, tail) == 0;
}

bool onScreen(eng::Vec2 p) {
    return p.x >= 0 && p.x <= kScreenW && p.y >= 0 && p.y <= kScreenH;
}

// A template, not a std::function: the hand walks the tree every frame, and the visitors capture
// more than a std::function holds without allocating.
template <typename Visit>
void eachShownUnder(const eng::Node* n, const HintScene& scene, const Visit& fn) {
    // Returning before the children drops the whole subtree, so a visible child of a hidden or
    // fully transparent parent is not visited.
    if (!n->isVisible() || n->opacity() == 0) return;
    if (std::find(scene.skip.begin(), scene.skip.end(), n) != scene.skip.end()) return;
    fn(*n);
    for (const eng::Node* c : n->children()) eachShownUnder(c, scene, fn);
}

template <typename Visit>
void eachShown(const HintScene& scene, const Visit& fn) {
    // A scene without a root visits nothing, so searches in it come back as not found.
    if (scene.root) eachShownUnder(scene.root, scene, fn);
}

// Left squared, since the values are only compared and the order is the same without the root.
float distance2(eng::Vec2 a, eng::Vec2 b, bool xOnly) {
    const float dx = a.x - b.x, dy = xOnly ? 0 : a.y - b.y;
    return dx * dx + dy * dy;
}

using Accept = std::function<bool(const eng::Node&)>;

// The shown, on-screen node that `accept` takes nearest (or farthest from) `near`, or `keep` when it
// is one of them.
enum class Measure { Nearest, NearestX, Farthest };

HintTarget pick(const HintScene& root, const Accept& accept, eng::Vec2 near, const eng::Node* keep,
                Measure measure = Measure::Nearest) {
    HintTarget best;
    float bestD = std::numeric_limits<float>::max();
    eachShown(root, [&](const eng::Node& n) {
        // Once keep is chosen, later nodes are ignored. The null test matters: best.node starts as
        // null, so a null keep would otherwise end the search before its first candidate.
        if (best.node == keep && keep) return;
        if (!accept(n)) return;
        const eng::Vec2 c = hintWorldCentre(n);
        if (!onScreen(c)) return;
        const float d2 = distance2(c, near, measure == Measure::NearestX);
        // The smallest d wins, so the farthest measure negates: 100 and 400 become -100 and -400,
        // and -400 is taken. Under the two nearest measures, the -1 given to keep is below any
        // squared distance.
        const float d = &n == keep ? -1 : measure == Measure::Farthest ? -d2 : d2;
        // Strictly less, so of two equally distant nodes the one visited first stays.
        if (d < bestD) best = {true, c, &n}, bestD = d;
    });
    return best;
}

Accept showsPicture(const char* pattern) {
    // Captures the pointer, not the text, so the pattern must outlive the returned function.
    return [pattern](const eng::Node& n) {
        const auto* s = dynamic_cast<const eng::Sprite*>(&n);
        return s && s->hasPicture() && hintPictureMatches(s->picturePath(), pattern);
    };
}

// The point "nearest" is measured from: the row's reference sprite, else its point, else the press.
eng::Vec2 referencePoint(const HintScene& root, const HintSpot& spot, const HintTarget& from) {
    if (spot.ref) {
        const HintTarget r = pick(root, showsPicture(spot.ref), spot.point, nullptr);
        if (r.found) return r.at;
    }
    // Without a shown reference sprite, a found press comes first and the row's point serves only
    // when there is none.
    return from.found ? from.at : spot.point;
}

// Reflects across the screen's vertical middle: x 300 becomes 980, the height stays.
eng::Vec2 mirrored(eng::Vec2 p) {
    return {kScreenW - p.x, p.y};
}

}  // namespace

bool hintPictureMatches(const std::string& path, const char* pattern) {
    // Tries each alternative in turn, the last one ending at the null; a null pattern matches
    // nothing.
    for (const char* p = pattern; p;) {
        const char* bar = std::strchr(p, '|');
        const size_t len = bar ? static_cast<size_t>(bar - p) : std::strlen(p);
        if (globMatches(path, p, len)) return true;
        p = bar ? bar + 1 : nullptr;
    }
    return false;
}

eng::Vec2 hintWorldCentre(const eng::Node& n) {
    const eng::Size s = n.contentSize();
    // World units take the parents' transforms into account, so centres from different subtrees
    // can be compared.
    return n.convertToWorldSpace({s.width / 2, s.height / 2});
}

HintTarget findHintSpot(const HintScene& root, const HintSpot& spot, const HintTarget& from,
                        const eng::Node* keep) {
    switch (spot.find) {
        case HintFind::None:
            return {};
        case HintFind::Point:
            return {true, spot.point, nullptr};
        case HintFind::Offset:
            if (!from.found) return {};
            // Shifts the press by the row's point: (400, 300) with (0, 120) gives (400, 420). The
            // result is not checked against the screen edges.
            return {true, from.at + spot.point, from.node};
        case HintFind::Picture:
            return pick(root, showsPicture(spot.picture), referencePoint(root, spot, from), keep);
        case HintFind::NearestX:
            return pick(root, showsPicture(spot.picture), referencePoint(root, spot, from), keep,
                        Measure::NearestX);
        case HintFind::Farthest:
            return pick(root, showsPicture(spot.picture), referencePoint(root, spot, from), keep,
                        Measure::Farthest);
        case HintFind::SameTag: {
            // Tag 0 counts as untagged. The press must have come from a node, which is read here
            // and so must still exist.
            if (!from.found || !from.node || from.node->tag() == 0) return {};
            const eng::Node* food = from.node;
            const Accept sameTag = [food](const eng::Node& n) {
                const auto* s = dynamic_cast<const eng::Sprite*>(&n);
                // Accepts only sprites that have no picture of their own but do have children, and
                // leaves out the pressed node, which shares the tag.
                return s && !s->hasPicture() && &n != food && n.tag() == food->tag() && !n.children().empty();
            };
            return pick(root, sameTag, from.at, keep);
        }
        case HintFind::AtHeightOf:
        case HintFind::AtXOf: {
            if (!from.found) return {};
            HintTarget t = pick(root, showsPicture(spot.picture), from.at, keep);
            if (!t.found) return {};
            // Takes one coordinate from each, which keeps the drag straight. For a press at (300,
            // 200) and a sprite at (900, 500), AtHeightOf gives (300, 500) and AtXOf gives (900,
            // 200).
            t.at = spot.find == HintFind::AtHeightOf ? eng::Vec2{from.at.x, t.at.y}
                                                     : eng::Vec2{t.at.x, from.at.y};
            return t;
        }
        case HintFind::SideOf:
        case HintFind::BelowOf: {
            const eng::Vec2 ref = spot.ref ? referencePoint(root, spot, from) : spot.point;
            HintTarget t = pick(root, showsPicture(spot.picture), ref, keep);
            // No sprite is no failure here: the row's point is used unmirrored.
            if (!t.found) return {true, spot.point, nullptr};
            // SideOf keeps the point for a sprite left of x 640 and mirrors it otherwise. BelowOf
            // does the same by height: with ref.y at 300, a sprite at 200 keeps the point and one
            // at 300 mirrors it.
            const bool first = spot.find == HintFind::SideOf ? t.at.x < kMidX : t.at.y < ref.y;
            t.at = first ? spot.point : mirrored(spot.point);
            // The node remains the sprite although the point lies elsewhere, so the caller can
            // pass it back as keep.
            return t;
        }
    }
    return {};
}

bool hintCueAngle(const HintScene& root, const HintCue& cue, float& angle) {
    if (!cue.picture) return false;
    bool found = false;
    const Accept shows = showsPicture(cue.picture);
    eachShown(root, [&](const eng::Node& n) {
        // The first match in tree order, parents before children, gives the angle. Without a
        // match, angle is left untouched, so callers have to test the result first.
        if (found || !shows(n)) return;
        angle = n.rotationX();
        found = true;
    });
    return found;
}
