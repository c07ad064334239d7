#include "engine/render_list.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>
#include <unordered_set>

#include "engine/clipping_node.h"
#include "engine/draw_node.h"
#include "engine/label.h"
#include "engine/layer.h"
#include "engine/node.h"
#include "engine/particle_system.h"
#include "engine/scene.h"
#include "engine/sprite.h"

namespace eng {
namespace {

// Output pixels below which an opaque quad joins a blended run of its texture instead of starting
// a command of its own: blending that few pixels costs less than another draw call.
constexpr float kSmallOpaqueArea = 32 * 1024;

// Multiplies two bytes as fractions of 255, rounded to nearest: 128 by 128 is (16384 + 127) / 255
// = 64. A factor of 255 returns the other value unchanged, which the tests for an alpha of exactly
// 255 depend on.
uint8_t mul8(uint8_t a, uint8_t b) {
    return static_cast<uint8_t>((a * b + 127) / 255);
}

// Clamping comes first because a value outside 0 to 1 would otherwise wrap when narrowed to a
// byte; 0.5 gives 127.5, which rounds to 128.
uint8_t unitToByte(float f) {
    return static_cast<uint8_t>(std::lround(std::clamp(f, 0.0f, 1.0f) * 255.0f));
}

Color3B mulColor(Color3B a, Color3B b) {
    return {mul8(a.r, b.r), mul8(a.g, b.g), mul8(a.b, b.b)};
}

Color4B tinted(Color4B c, Color4B tint) {
    return {mul8(c.r, tint.r), mul8(c.g, tint.g), mul8(c.b, tint.b), mul8(c.a, tint.a)};
}

Color4B tinted(Color4F c, Color4B tint) {
    return tinted(Color4B{unitToByte(c.r), unitToByte(c.g), unitToByte(c.b), unitToByte(c.a)}, tint);
}

// The four corners of a segment drawn as a quad of its width.
bool segmentCorners(const DrawNode::Segment& s, Vec2 (&out)[4]) {
    // n is the segment's normal scaled to half the width. From (0,0) to (10,0) with width 2, n is
    // (0,1) and the corners are (0,-1), (10,-1), (10,1), (0,1). The ends are cut square at the end
    // points. A segment without length has no direction, so it is refused before the division, and
    // the caller must then ignore out.
    const Vec2 d = s.to - s.from;
    const float len = d.length();
    if (len <= 0 || s.width <= 0) return false;
    const Vec2 n = Vec2(-d.y, d.x) * (0.5f * s.width / len);
    out[0] = s.from - n;
    out[1] = s.to - n;
    out[2] = s.to + n;
    out[3] = s.from + n;
    return true;
}

// Accepts any two opposite corners and returns them in order around the rectangle: (10,5) and
// (2,8) give (2,5), (10,5), (10,8), (2,8).
void rectCorners(Vec2 a, Vec2 b, Vec2 (&out)[4]) {
    const float x0 = std::min(a.x, b.x), x1 = std::max(a.x, b.x);
    const float y0 = std::min(a.y, b.y), y1 = std::max(a.y, b.y);
    out[0] = {x0, y0};
    out[1] = {x1, y0};
    out[2] = {x1, y1};
    out[3] = {x0, y1};
}

// The corners may come out in either winding, as under a mirroring transform, because Region
// reorders them itself. A shape scaled to nothing becomes an empty region.
clip::Region regionOf(const Vec2 (&corners)[4], const AffineTransform& world) {
    std::vector<Vec2> c;
    c.reserve(4);
    for (Vec2 p : corners) c.push_back(world.apply(p));
    return clip::Region(std::move(c));
}

}  // namespace

// Plain is also the fallback for types kindOf does not recognise. Plain and Clipper draw nothing
// themselves, but their children are still walked.
enum class RenderList::Kind { Plain, Sprite, Label, Particles, Shapes, Clipper };

// What a node draws. The engine's own classes are recognised by their exact type (a pointer
// compare); only classes derived from them (game sprites, layers) need the slower casts.
RenderList::Kind RenderList::kindOf(Node* node) {
    // typeid on a dereferenced pointer gives the dynamic type of the object, so node must not be
    // null.
    const std::type_info& t = typeid(*node);
    if (t == typeid(Sprite)) return Kind::Sprite;
    if (t == typeid(Node) || t == typeid(Layer) || t == typeid(Scene)) return Kind::Plain;
    if (t == typeid(Label)) return Kind::Label;
    if (t == typeid(ParticleSystem)) return Kind::Particles;
    if (t == typeid(DrawNode)) return Kind::Shapes;
    if (t == typeid(ClippingNode)) return Kind::Clipper;
    if (dynamic_cast<Sprite*>(node)) return Kind::Sprite;
    if (dynamic_cast<Label*>(node)) return Kind::Label;
    if (dynamic_cast<ParticleSystem*>(node)) return Kind::Particles;
    if (dynamic_cast<DrawNode*>(node)) return Kind::Shapes;
    if (dynamic_cast<ClippingNode*>(node)) return Kind::Clipper;
    return Kind::Plain;
}

// Since the result equals the default BlendFunc, pictures asking for the premultiplied blend also
// pass the opaque test in drawSprite and drawParticles and can batch with ordinary ones.
BlendFunc effectiveBlend(BlendFunc requested) {
    if (requested == BlendFunc::alphaPremultiplied()) return BlendFunc{};
    return requested;
}

// Whether a texel of alpha zero leaves the output as it was, whatever its colour: only then may a
// picture's transparent parts be left undrawn.
bool transparentLeavesNoTrace(BlendFunc b) {
    const bool srcVanishes = b.src == BlendFactor::SrcAlpha || b.src == BlendFactor::Zero;
    const bool dstKept = b.dst == BlendFactor::One || b.dst == BlendFactor::OneMinusSrcAlpha;
    return srcVanishes && dstKept;
}

void RenderList::clear() {
    vertices_.clear();
    indices_.clear();
    commands_.clear();
    stencils_.clear();
    opaqueCover_ = false;
    visiblePixels_ = 0;
}

void RenderList::build(Node* root, TextureSource& textures, const AffineTransform& view,
                       const Rect* visible) {
    clear();
    textures_ = &textures;
    culling_ = visible != nullptr;
    if (visible) {
        visible_ = *visible;
        // Made once a frame: countVisible clips against it whenever a polygon reaches past the edge.
        visibleRegion_ = clip::Region({{visible_.minX(), visible_.minY()},
                                       {visible_.maxX(), visible_.minY()},
                                       {visible_.maxX(), visible_.maxY()},
                                       {visible_.minX(), visible_.maxY()}});
    }
    lastPicturePath_.clear();
    lastPictureValid_ = false;
    if (root) visit(root, Inherited{view, 255, Color3B::white()});
    textures_ = nullptr;
}

void RenderList::visit(Node* node, const Inherited& parent) {
    if (!node->isVisible()) return;
    const AffineTransform world = parent.world * node->nodeToParentTransform();
    const uint8_t opacity = mul8(node->opacity(), parent.opacity);
    const Color3B color = mulColor(node->color(), parent.color);
    // With cascading off, the children start again from 255 or white, so the opacity and colour of
    // all ancestors stop here as well, not just this node's own. With it on, a node at 128 under
    // an inherited 128 passes on 64.
    const Inherited down{world, node->cascadeOpacityEnabled() ? opacity : uint8_t{255},
                         node->cascadeColorEnabled() ? color : Color3B::white()};

    const Kind kind = kindOf(node);
    // Pushed before any child is visited, so children with a negative z are clipped too, and
    // popped after the last one. The stack must be balanced on leaving, or later siblings would be
    // clipped as well.
    if (kind == Kind::Clipper) pushStencil(*static_cast<ClippingNode*>(node), world);

    const std::vector<Node*>& kids = node->children();
    size_t i = 0;
    // Relies on children() being sorted by z: this loop stops at the first child that is not
    // negative, and the later one draws the remainder without looking at z again.
    for (; i < kids.size() && kids[i]->localZOrder() < 0; ++i) visit(kids[i], down);
    drawSelf(node, kind, world, Color4B{color.r, color.g, color.b, opacity});
    for (; i < kids.size(); ++i) visit(kids[i], down);

    if (kind == Kind::Clipper) stencils_.pop_back();
}

// The static casts are valid because kindOf has established the type; kind must come from the same
// node.
void RenderList::drawSelf(Node* node, Kind kind, const AffineTransform& world, Color4B tint) {
    switch (kind) {
        case Kind::Sprite:
            drawSprite(*static_cast<Sprite*>(node), world, tint);
            break;
        case Kind::Label:
            drawLabel(*static_cast<Label*>(node), world, tint);
            break;
        case Kind::Particles:
            drawParticles(*static_cast<ParticleSystem*>(node), world, tint);
            break;
        case Kind::Shapes:
            drawShapes(*static_cast<DrawNode*>(node), world, tint);
            break;
        case Kind::Plain:
        case Kind::Clipper:
            break;
    }
}

void RenderList::drawSprite(const Sprite& sprite, const AffineTransform& world, Color4B tint) {
    if (!sprite.hasPicture()) return;
    const Size s = sprite.contentSize();
    if (s.width <= 0 || s.height <= 0) return;
    const PictureTexture& pic = pictureTexture(sprite.picturePath());
    const bool flipX = sprite.isFlippedX(), flipY = sprite.isFlippedY();
    const float uLeft = flipX ? pic.u1 : pic.u0, uRight = flipX ? pic.u0 : pic.u1;
    const float vBottom = flipY ? pic.v0 : pic.v1, vTop = flipY ? pic.v1 : pic.v0;
    const Corner corners[4] = {{{0, 0}, uLeft, vBottom},
                               {{s.width, 0}, uRight, vBottom},
                               {{s.width, s.height}, uRight, vTop},
                               {{0, s.height}, uLeft, vTop}};
    const BlendFunc blend = effectiveBlend(sprite.blendFunc());
    const Look look{pic.texture, blend, pic.opaque && tint.a == 255 && blend == BlendFunc{}};
    const PictureCoverage* cover = pic.coverage.get();
    if (!cover) {
        addPolygon(corners, 4, world, tint, look, 1);
        return;
    }
    // Cells meet without a gap or an overlap only along seams that stay horizontal and vertical,
    // and an outline along the border only meets the box's edge exactly then.
    const bool upright = world.b == 0 && world.c == 0;
    const bool whole = cover->outline.count == 4 && cover->outline.area >= 1;
    if (whole || !transparentLeavesNoTrace(blend) || (!upright && cover->outlineOnBorder)) {
        addPolygon(corners, 4, world, tint, look, cover->visibleShare);
        return;
    }
    if (cover->outline.count < 3) return;  // nothing of it shows
    if (upright && !cover->cells.empty()) {
        for (const CoverageOutline& cell : cover->cells)
            addOutline(cell, pic, s, flipX, flipY, world, tint, look);
        return;
    }
    addOutline(cover->outline, pic, s, flipX, flipY, world, tint, look);
}

// Each corner is placed, and its texture coordinate taken, at the same fraction of the picture,
// flipped as the whole quad would be.
void RenderList::addOutline(const CoverageOutline& outline, const PictureTexture& pic, Size size, bool flipX,
                            bool flipY, const AffineTransform& world, Color4B color, const Look& look) {
    Corner placed[8];
    for (int k = 0; k < outline.count; ++k) {
        const CoveragePoint c = outline.corners[static_cast<size_t>(k)];
        const float fx = flipX ? 1 - c.x : c.x, fy = flipY ? 1 - c.y : c.y;
        placed[k] = {{fx * size.width, (1 - fy) * size.height},
                     pic.u0 + c.x * (pic.u1 - pic.u0),
                     pic.v0 + c.y * (pic.v1 - pic.v0)};
    }
    addPolygon(placed, outline.count, world, color, look, outline.density());
}

void RenderList::drawLabel(const Label& label, const AffineTransform& world, Color4B tint) {
    if (label.string().empty()) return;
    const Size s = label.contentSize();
    if (s.width <= 0 || s.height <= 0) return;
    const TextureId tex = textures_->text(label.fontPath(), label.fontSize(), label.string());
    if (tex == kNoTexture) return;
    const Corner corners[4] = {
        {{0, 0}, 0, 1}, {{s.width, 0}, 1, 1}, {{s.width, s.height}, 1, 0}, {{0, s.height}, 0, 0}};
    // The text is rasterised in white, so its colour comes entirely from the vertices. It is never
    // marked opaque, as the space around the glyphs is transparent.
    addQuad(corners, world, tinted(label.textColor(), tint), Look{tex, BlendFunc{}, false});
}

void RenderList::drawParticles(const ParticleSystem& ps, const AffineTransform& world, Color4B tint) {
    if (ps.particles().empty()) return;
    PictureTexture pic;
    if (ps.texture().empty())
        pic.texture = textures_->particleDot();
    else
        pic = pictureTexture(ps.texture());
    // A system using the dot keeps the defaults of PictureTexture, the whole texture and not
    // opaque, so dots are never marked opaque.
    const BlendFunc blend = effectiveBlend(ps.blendFunc());
    // Particles live in scene coordinates (they stay behind when the emitter moves); each one is
    // brought back into the emitter's space so its scale and rotation still act on the quads.
    const AffineTransform toScene = ps.nodeToWorldTransform();
    // A transform with no area cannot be inverted. The negated comparison also returns when the
    // determinant is NaN.
    if (!(std::abs(toScene.a * toScene.d - toScene.b * toScene.c) > 1e-12f)) return;  // scaled to nothing
    const AffineTransform toEmitter = toScene.inverted();
    for (const ParticleSystem::Particle& p : ps.particles()) {
        if (p.size <= 0) continue;
        const Vec2 c = toEmitter.apply(p.startPos + p.pos);
        const float half = p.size * 0.5f;
        const float rad = degToRad(p.rotation);
        const float cs_ = std::cos(rad) * half, sn = std::sin(rad) * half;
        // Clockwise rotation of the corner offsets (+-half, +-half).
        const Vec2 ax(cs_, -sn), ay(sn, cs_);
        // With size 10 and rotation 90, ax is (0,-5) and ay is (5,0), so the picture's bottom left
        // corner lands at c + (-5,5), the top left: a quarter turn clockwise.
        const Corner corners[4] = {{c - ax - ay, pic.u0, pic.v1},
                                   {c + ax - ay, pic.u1, pic.v1},
                                   {c + ax + ay, pic.u1, pic.v0},
                                   {c - ax + ay, pic.u0, pic.v0}};
        // Opacity is judged per particle, so one that is fading is blended while a solid one of
        // the same system need not be.
        const Color4B color = tinted(p.color, tint);
        addQuad(corners, world, color,
                Look{pic.texture, blend, pic.opaque && color.a == 255 && blend == BlendFunc{}});
    }
}

void RenderList::drawShapes(const DrawNode& dn, const AffineTransform& world, Color4B tint) {
    Vec2 q[4];
    // All rects are drawn before all segments, whatever order they were added in.
    for (const DrawNode::SolidRect& r : dn.rects()) {
        rectCorners(r.origin, r.dest, q);
        const Corner corners[4] = {{q[0], 0, 0}, {q[1], 0, 0}, {q[2], 0, 0}, {q[3], 0, 0}};
        const Color4B color = tinted(r.color, tint);
        addQuad(corners, world, color, Look{kNoTexture, BlendFunc{}, color.a == 255});
    }
    for (const DrawNode::Segment& s : dn.segments()) {
        if (!segmentCorners(s, q)) continue;
        const Corner corners[4] = {{q[0], 0, 0}, {q[1], 0, 0}, {q[2], 0, 0}, {q[3], 0, 0}};
        const Color4B color = tinted(s.color, tint);
        addQuad(corners, world, color, Look{kNoTexture, BlendFunc{}, color.a == 255});
    }
}

void RenderList::pushStencil(const ClippingNode& clipper, const AffineTransform& world) {
    Stencil st{{}, clipper.isInverted()};
    // The stencil hangs below the clipper's world transform, which puts its regions in the same
    // output space as the corners addQuad clips. A null or hidden stencil yields no regions: an
    // ordinary clipper then shows nothing and an inverted one shows everything.
    collectRegions(clipper.stencil(), world, st.regions);
    stencils_.push_back(std::move(st));
}

// The stencil's shape is what it would draw: its rects and segments, and the picture rectangles
// of sprites, through the whole (visible) stencil subtree.
void RenderList::collectRegions(Node* node, const AffineTransform& parentWorld,
                                std::vector<clip::Region>& out) {
    if (!node || !node->isVisible()) return;
    const AffineTransform world = parentWorld * node->nodeToParentTransform();
    Vec2 q[4];
    // Only geometry counts: colour, opacity and transparent pixels of a picture do not change the
    // region.
    if (auto* dn = dynamic_cast<DrawNode*>(node)) {
        for (const DrawNode::SolidRect& r : dn->rects()) {
            rectCorners(r.origin, r.dest, q);
            out.push_back(regionOf(q, world));
        }
        for (const DrawNode::Segment& s : dn->segments())
            if (segmentCorners(s, q)) out.push_back(regionOf(q, world));
    } else if (auto* sprite = dynamic_cast<Sprite*>(node); sprite && sprite->hasPicture()) {
        const Size s = sprite->contentSize();
        rectCorners({0, 0}, {s.width, s.height}, q);
        out.push_back(regionOf(q, world));
    }
    // Child order is irrelevant here, since the regions are treated as one union.
    for (Node* child : node->children()) collectRegions(child, world, out);
}

// The reference points at lastPicture_, which the next look-up of a different path overwrites, so
// callers copy the result.
const PictureTexture& RenderList::pictureTexture(const std::string& path) {
    if (lastPictureValid_ && path == lastPicturePath_) return lastPicture_;
    lastPicture_ = textures_->picture(path);
    lastPicturePath_ = path;
    lastPictureValid_ = true;
    return lastPicture_;
}

// Consecutive quads of one texture share a command wherever their blends allow it. An opaque
// quad looks the same drawn with blending, so a small one joins a blended run rather than start a
// command, and a blended quad turns a small unblended run into a blended one; a large opaque area
// keeps a command of its own without blending, where it fills faster.
RenderCommand& RenderList::commandFor(const Look& look, float area) {
    if (!commands_.empty()) {
        RenderCommand& last = commands_.back();
        // Only the last command is considered, because joining an earlier one would draw the quad
        // beneath what came between.
        if (last.texture == look.texture) {
            if (look.opaque && last.blend == noBlending()) {
                lastOpaqueArea_ += area;
                return last;
            }
            if (last.blend == look.blend && (!look.opaque || area < kSmallOpaqueArea)) return last;
            // Only the ordinary blend may take over an unblended run, as others could change how
            // its opaque quads look. Three opaque quads of 100 by 100 total 30000, below the limit
            // of 32768, so the run is converted; a fourth makes 40000, and the blended quad starts
            // its own command.
            if (!look.opaque && look.blend == BlendFunc{} && last.blend == noBlending() &&
                lastOpaqueArea_ < kSmallOpaqueArea) {
                last.blend = look.blend;
                return last;
            }
        }
    }
    // The ranges start at the current ends of the arrays, so callers must ask for the command
    // before appending vertices, then raise its counts. The returned reference holds only until
    // another command is added.
    const auto firstVertex = static_cast<uint32_t>(vertices_.size());
    const auto firstIndex = static_cast<uint32_t>(indices_.size());
    commands_.push_back(
        {look.texture, look.opaque ? noBlending() : look.blend, firstVertex, 0, firstIndex, 0});
    lastOpaqueArea_ = look.opaque ? area : 0;
    return commands_.back();
}

bool RenderList::outsideVisible(const Vec2* p, int count) const {
    const auto all = [p, count](auto&& test) {
        for (int k = 0; k < count; ++k)
            if (!test(p[k])) return false;
        return true;
    };
    return all([this](Vec2 q) { return q.x < visible_.minX(); }) ||
           all([this](Vec2 q) { return q.x > visible_.maxX(); }) ||
           all([this](Vec2 q) { return q.y < visible_.minY(); }) ||
           all([this](Vec2 q) { return q.y > visible_.maxY(); });
}

// Every corner of the visible area lies inside the convex quad (either winding).
bool RenderList::coversVisible(const Vec2 (&p)[4]) const {
    const Vec2 corners[4] = {{visible_.minX(), visible_.minY()},
                             {visible_.maxX(), visible_.minY()},
                             {visible_.maxX(), visible_.maxY()},
                             {visible_.minX(), visible_.maxY()}};
    for (Vec2 c : corners) {
        bool left = false, right = false;
        for (int k = 0; k < 4; ++k) {
            const Vec2 a = p[k], b = p[(k + 1) % 4];
            // The sign tells on which side of the edge a to b the corner c lies. Both signs for
            // one corner mean it is outside. A corner exactly on an edge sets neither flag, so a
            // quad that just fits the area counts as covering it.
            const float side = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
            left = left || side > 0;
            right = right || side < 0;
        }
        if (left && right) return false;
    }
    return true;
}

void RenderList::addQuad(const Corner (&corners)[4], const AffineTransform& world, Color4B color,
                         const Look& look) {
    addPolygon(corners, 4, world, color, look, 1);
}

void RenderList::addPolygon(const Corner* corners, int count, const AffineTransform& world, Color4B color,
                            const Look& look, float visibleShare) {
    Vec2 p[8];
    for (int k = 0; k < count; ++k) p[k] = world.apply(corners[k].pos);
    if (culling_ && outsideVisible(p, count)) return;
    if (count == 4 && commands_.empty() && culling_ && stencils_.empty() && look.opaque) {
        const Vec2 quad[4] = {p[0], p[1], p[2], p[3]};
        opaqueCover_ = coversVisible(quad);
    }
    // One scratch polygon for every quad: the stencils' path copies it, the plain path reads it.
    scratchPolygon_.clear();
    for (int k = 0; k < count; ++k) scratchPolygon_.push_back({p[k].x, p[k].y, corners[k].u, corners[k].v});
    if (!stencils_.empty()) {
        addClippedPolygon(scratchPolygon_, color, look, visibleShare);
        return;
    }
    addPiece(scratchPolygon_, color, look, visibleShare);
}

void RenderList::addPiece(const clip::Polygon& piece, Color4B color, const Look& look, float visibleShare) {
    const float area = std::fabs(clip::signedArea(piece));
    countVisible(piece, area, visibleShare);
    RenderCommand& cmd = commandFor(look, area);
    const int base = static_cast<int>(cmd.vertexCount);
    for (const clip::Point& p : piece) vertices_.push_back({p.x, p.y, color, p.u, p.v});
    // A fan from the first corner: the polygon is convex.
    for (int k = 1; k + 1 < static_cast<int>(piece.size()); ++k) {
        indices_.push_back(base);
        indices_.push_back(base + k);
        indices_.push_back(base + k + 1);
    }
    cmd.vertexCount += static_cast<uint32_t>(piece.size());
    cmd.indexCount += static_cast<uint32_t>(3 * (piece.size() - 2));
}

// Measured against the visible area where there is one, so that what lies off screen counts as
// little here as in what is filled.
void RenderList::countVisible(const clip::Polygon& poly, float area, float share) {
    bool inside = true;
    for (size_t k = 0; k < poly.size() && culling_ && inside; ++k)
        inside = poly[k].x >= visible_.minX() && poly[k].x <= visible_.maxX() &&
                 poly[k].y >= visible_.minY() && poly[k].y <= visible_.maxY();
    if (inside) {
        visiblePixels_ += area * share;
        return;
    }
    visibleInside_.clear();
    clip::keepInside(poly, visibleRegion_, visibleInside_);
    for (const clip::Polygon& piece : visibleInside_)
        visiblePixels_ += std::fabs(clip::signedArea(piece)) * share;
}

void RenderList::addClippedPolygon(const clip::Polygon& poly, Color4B color, const Look& look,
                                   float visibleShare) {
    scratchPieces_.clear();
    scratchPieces_.push_back(poly);
    for (const Stencil& st : stencils_) {
        clipThrough(st, scratchPieces_);
        if (scratchPieces_.empty()) return;
    }
    for (const clip::Polygon& piece : scratchPieces_) addPiece(piece, color, look, visibleShare);
}

void RenderList::clipThrough(const Stencil& stencil, std::vector<clip::Polygon>& pieces) {
    // pieces must not be scratchNext_ itself: the result is gathered there while pieces is read,
    // then the two are swapped.
    scratchNext_.clear();
    std::vector<clip::Polygon> a, b;
    for (const clip::Polygon& piece : pieces) {
        if (stencil.inverted) {
            // Outside every region: subtract them one after another.
            a.assign(1, piece);
            for (const clip::Region& r : stencil.regions) {
                b.clear();
                for (const clip::Polygon& p : a) clip::keepOutside(p, r, b);
                std::swap(a, b);
            }
            scratchNext_.insert(scratchNext_.end(), a.begin(), a.end());
        } else {
            // Inside the union: what falls in region i but in none of the regions before it,
            // so overlapping rectangles do not draw a piece twice.
            for (size_t i = 0; i < stencil.regions.size(); ++i) {
                // For regions spanning x from 0 to 10 and 5 to 15, the first contributes 0 to 10
                // and the second only 10 to 15. Drawing the overlap twice would show in
                // translucent quads.
                a.clear();
                clip::keepInside(piece, stencil.regions[i], a);
                for (size_t j = 0; j < i && !a.empty(); ++j) {
                    b.clear();
                    for (const clip::Polygon& p : a) clip::keepOutside(p, stencil.regions[j], b);
                    std::swap(a, b);
                }
                scratchNext_.insert(scratchNext_.end(), a.begin(), a.end());
            }
        }
    }
    std::swap(pieces, scratchNext_);
}

std::vector<std::string> picturesIn(Node* root) {
    std::vector<std::string> out;
    if (!root) return out;
    std::unordered_set<std::string> seen;
    // The set only detects repeats; the vector keeps the order of first appearance. Empty paths,
    // as of particle systems using the dot, are skipped.
    const auto note = [&](const std::string& path) {
        if (!path.empty() && seen.insert(path).second) out.push_back(path);
    };
    root->walkSubtree([&](Node* n) {
        if (auto* sprite = dynamic_cast<Sprite*>(n))
            note(sprite->picturePath());
        else if (auto* ps = dynamic_cast<ParticleSystem*>(n))
            note(ps->texture());
    });
    return out;
}

}  // namespace eng
