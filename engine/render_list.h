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
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/math.h"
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

class TextureSource {
  public:
    virtual ~TextureSource() = default;
    // A picture by its path relative to the asset roots. A missing or broken picture should give
    // a visible placeholder rather than kNoTexture.
    virtual TextureId picture(const std::string& relPath) = 0;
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
    // design units to the output (identity leaves the vertices in design units).
    void build(Node* root, TextureSource& textures,
               const AffineTransform& view = AffineTransform::identity());
    void clear();

    const std::vector<RenderVertex>& vertices() const { return vertices_; }
    const std::vector<int>& indices() const { return indices_; }  // three per triangle
    const std::vector<RenderCommand>& commands() const { return commands_; }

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

    TextureId pictureTexture(const std::string& path);
    // Appends a convex quad given in node space (corners in order around it), clipped by the
    // active stencils.
    void addQuad(const Corner (&corners)[4], const AffineTransform& world, Color4B color, TextureId texture,
                 BlendFunc blend);
    void addClippedPolygon(const clip::Polygon& poly, Color4B color, TextureId texture, BlendFunc blend);
    void clipThrough(const Stencil& stencil, std::vector<clip::Polygon>& pieces);
    RenderCommand& commandFor(TextureId texture, BlendFunc blend);

    TextureSource* textures_ = nullptr;
    std::vector<RenderVertex> vertices_;
    std::vector<int> indices_;
    std::vector<RenderCommand> commands_;
    std::vector<Stencil> stencils_;
    // Consecutive sprites often share a picture; remembering the last look-up skips the backend's.
    std::string lastPicturePath_;
    TextureId lastPictureTexture_ = kNoTexture;
    std::vector<clip::Polygon> scratchPieces_, scratchNext_;
};

// The blend actually used for a node's blend function. (One, OneMinusSrcAlpha) is meant for
// premultiplied pictures; ours are straight alpha, so it becomes ordinary alpha blending.
BlendFunc effectiveBlend(BlendFunc requested);

}  // namespace eng
