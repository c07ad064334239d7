// Turns a scene's node tree into batches of textured triangles that any backend can draw.
//
// No graphics API is involved here: pictures and texts are named through a TextureSource the
// backend supplies, and the result is plain vertex, index and command arrays, so the whole of
// drawing (transforms, colours, flips, clipping) is testable without a window.
//
// What is drawn: every Sprite with a picture, every Label (as a rasterised line of text), every
// particle of a ParticleSystem (a quad of its size; a soft dot when it has no texture), and a
// DrawNode's solid rects and segments (quads of their width). Invisible subtrees are skipped.
// Children with a negative z come before their parent's own drawing, the rest after it.
// Colour = node colour, alpha = node opacity; both pass down only where cascading is enabled.
// ClippingNode children are clipped exactly on the CPU against the stencil's rectangles.
//
// Batching: the tree's order is the drawing order, always. Consecutive quads that share a
// texture and a blend go into one command, so pictures on one atlas page batch with each other.
// A quad whose every pixel is opaque (an opaque picture or colour, at full opacity, with the
// ordinary blend) is drawn without blending, which looks the same and fills faster; a small
// one joins a blended run of its texture rather than breaking it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/math.h"
#include "engine/picture_coverage.h"
#include "engine/render_clip.h"
#include "engine/sprite.h"

namespace eng {

class Node;
class ClippingNode;
class DrawNode;
class Label;
class ParticleSystem;

// A texture owned by the backend. kNoTexture draws untextured (flat colour).
using TextureId = uint32_t;
constexpr TextureId kNoTexture = 0;

// Where a picture is: the texture holding it and the part of that texture it covers (texture
// coordinates, v downwards; the whole texture unless it is on an atlas page), whether every one
// of its pixels is fully opaque, and the part of it that has visible pixels: a sprite is drawn
// through that outline (or its cells), the rest of the picture being transparent anyway.
struct PictureTexture {
    TextureId texture = kNoTexture;
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    bool opaque = false;
    // Shared by every place of the picture; none: its whole box, all of it visible.
    std::shared_ptr<const PictureCoverage> coverage = nullptr;
};

class TextureSource {
  public:
    virtual ~TextureSource() = default;
    // A picture by its path relative to the asset roots. A missing or broken picture should give
    // a visible placeholder rather than kNoTexture.
    virtual PictureTexture picture(const std::string& relPath) = 0;
    // A line of text rasterised in white (the vertex colour tints it); kNoTexture when nothing
    // can be drawn (empty text, missing font).
    virtual TextureId text(const std::string& fontPath, float fontSize, const std::string& text) = 0;
    // The soft round dot drawn for particles that have no texture of their own.
    virtual TextureId particleDot() = 0;
};

// Same layout as SDL_Vertex (position, RGBA bytes, texture coordinate), so a backend can pass the
// array on without copying. Texture v runs downwards: v = 0 is the top row of the picture.
struct RenderVertex {
    float x, y;
    Color4B color;
    float u, v;
};

// A run of triangles with one texture and one blend. Indices are relative to firstVertex.
struct RenderCommand {
    TextureId texture;
    BlendFunc blend;
    uint32_t firstVertex, vertexCount;
    uint32_t firstIndex, indexCount;
};

class RenderList {
  public:
    // Rebuilds the list from root and its subtree, root's own transform included. view maps
    // design units to the output (identity leaves the vertices in design units). With visible
    // given (in output units), quads lying wholly outside it are left out.
    void build(Node* root, TextureSource& textures, const AffineTransform& view = AffineTransform::identity(),
               const Rect* visible = nullptr);
    void clear();

    const std::vector<RenderVertex>& vertices() const { return vertices_; }
    const std::vector<int>& indices() const { return indices_; }  // three per triangle
    const std::vector<RenderCommand>& commands() const { return commands_; }
    // The first quad is opaque and covers the whole visible area, so whatever was in the output
    // before does not show (a backend need not clear it). Only known when built with visible.
    bool opensWithOpaqueCover() const { return opaqueCover_; }
    // Output pixels that show something: what the pictures drawn have with alpha above zero,
    // scaled to their size on screen (labels, particles and shapes count whole), overlaps
    // counted each time, as far as clipping nodes let them through and inside the visible area
    // when one was given. The floor for what a frame must fill.
    double visiblePixels() const { return visiblePixels_; }

  private:
    // What a node hands down to its children.
    struct Inherited {
        AffineTransform world;
        uint8_t opacity;
        Color3B color;
    };
    // The stencils of the clipping nodes the walk is inside, innermost last.
    struct Stencil {
        std::vector<clip::Region> regions;
        bool inverted;
    };
    struct Corner {
        Vec2 pos;  // node space
        float u, v;
    };

    enum class Kind;  // what a node draws
    static Kind kindOf(Node* node);

    void visit(Node* node, const Inherited& parent);
    void drawSelf(Node* node, Kind kind, const AffineTransform& world, Color4B tint);
    void drawSprite(const Sprite& sprite, const AffineTransform& world, Color4B tint);
    void drawLabel(const Label& label, const AffineTransform& world, Color4B tint);
    void drawParticles(const ParticleSystem& ps, const AffineTransform& world, Color4B tint);
    void drawShapes(const DrawNode& dn, const AffineTransform& world, Color4B tint);
    void pushStencil(const ClippingNode& clipper, const AffineTransform& world);
    void collectRegions(Node* node, const AffineTransform& parentWorld, std::vector<clip::Region>& out);

    // How a quad is drawn. opaque: every pixel it covers comes out fully opaque, so it may be
    // drawn with or without blending (blend is then the ordinary one).
    struct Look {
        TextureId texture;
        BlendFunc blend;
        bool opaque;
    };

    const PictureTexture& pictureTexture(const std::string& path);
    // Appends a convex quad given in node space (corners in order around it), clipped by the
    // active stencils.
    void addQuad(const Corner (&corners)[4], const AffineTransform& world, Color4B color, const Look& look);
    // A picture's outline (or one of its cells) placed on a sprite of that size, flipped as the
    // sprite is.
    void addOutline(const CoverageOutline& outline, const PictureTexture& pic, Size size, bool flipX,
                    bool flipY, const AffineTransform& world, Color4B color, const Look& look);
    // The same for a convex polygon of 3-8 corners. Of its area, visibleShare counts as visible.
    void addPolygon(const Corner* corners, int count, const AffineTransform& world, Color4B color,
                    const Look& look, float visibleShare);
    // Appends one convex piece on the output, already through the stencils.
    void addPiece(const clip::Polygon& piece, Color4B color, const Look& look, float visibleShare);
    // Adds what of the polygon (on the output, of that area) shows: share of its area within the
    // visible area.
    void countVisible(const clip::Polygon& poly, float area, float share);
    void addClippedPolygon(const clip::Polygon& poly, Color4B color, const Look& look, float visibleShare);
    void clipThrough(const Stencil& stencil, std::vector<clip::Polygon>& pieces);
    bool outsideVisible(const Vec2* p, int count) const;
    bool coversVisible(const Vec2 (&p)[4]) const;
    RenderCommand& commandFor(const Look& look, float area);

    TextureSource* textures_ = nullptr;
    std::vector<RenderVertex> vertices_;
    std::vector<int> indices_;
    std::vector<RenderCommand> commands_;
    std::vector<Stencil> stencils_;
    bool culling_ = false;
    Rect visible_;
    bool opaqueCover_ = false;
    double visiblePixels_ = 0;
    // Pixels drawn by the last command while it draws without blending.
    float lastOpaqueArea_ = 0;
    // Consecutive sprites often share a picture; remembering the last look-up skips the backend's.
    std::string lastPicturePath_;
    PictureTexture lastPicture_;
    bool lastPictureValid_ = false;
    std::vector<clip::Polygon> scratchPieces_, scratchNext_;
    clip::Polygon scratchPolygon_;
    clip::Region visibleRegion_;  // visible_ as a region to clip against
    std::vector<clip::Polygon> visibleInside_;
};

// The blend actually used for a node's blend function. (One, OneMinusSrcAlpha) is meant for
// premultiplied pictures; ours are straight alpha, so it becomes ordinary alpha blending.
BlendFunc effectiveBlend(BlendFunc requested);

// Source replaces destination: how opaque quads are drawn.
inline BlendFunc noBlending() {
    return BlendFunc{BlendFactor::One, BlendFactor::Zero};
}

// Every picture the subtree can show, hidden nodes included (sprites and particle textures), in
// tree order, each once: what a backend loads before a scene's first frame.
std::vector<std::string> picturesIn(Node* root);

}  // namespace eng
