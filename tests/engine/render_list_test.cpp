// The render list: what a node tree turns into (quads where the nodes are, the colours they
// show, the order they are drawn in, and how the triangles are batched).
#include "engine/render_list.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>

#include "engine/clipping_node.h"
#include "engine/draw_node.h"
#include "engine/label.h"
#include "engine/particle_system.h"
#include "engine/sprite.h"
#include "engine_fixture.h"
#include "render_test_support.h"

namespace {

using eng::Vec2;

// Fixture for the tests below. SetUp runs the base fixture first and then takes the layer that
// sprite() hangs nodes on by default. draw() turns the running scene into the list, and the tests
// read the list's commands and vertices. One FakeTextures serves each draw of a test, so a picture
// keeps its texture id from one draw to the next, while a new test starts with a new fixture and
// so with fresh ids and counters.
class RenderList : public enginetest::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        layer = runLayer();
    }
    // The label and particle tests draw more than once and expect the second build to replace the
    // first one's contents, not add to them.
    void draw(const eng::AffineTransform& view = eng::AffineTransform::identity()) {
        list.build(eng::director().runningScene(), textures, view);
    }
    // A null parent means the fixture's layer. Nodes go in at the end of their parent's children,
    // so the order of calls is also the order the tests expect siblings to be drawn in.
    eng::Sprite* sprite(const std::string& path, eng::Node* parent = nullptr) {
        eng::Sprite* s = eng::Sprite::create(path);
        (parent ? parent : layer)->addChild(s);
        return s;
    }
    // The four vertices of the only quad drawn.
    std::vector<eng::RenderVertex> onlyQuad() const {
        // These are EXPECT because gtest's ASSERT macros can't be used in a function that returns
        // a value. A wrong count therefore still returns, and callers must check the size before
        // they index the result.
        EXPECT_EQ(list.commands().size(), 1u);
        EXPECT_EQ(list.vertices().size(), 4u);
        return list.vertices();
    }

    eng::Layer* layer = nullptr;
    rendertest::FakeTextures textures;
    eng::RenderList list;
};

// The tolerance absorbs float rounding in the chained transforms; positions are in output units,
// so a thousandth is far below a pixel.
void expectAt(const eng::RenderVertex& v, Vec2 p) {
    EXPECT_NEAR(v.x, p.x, 1e-3);
    EXPECT_NEAR(v.y, p.y, 1e-3);
}

// Colours are compared exactly, so the expected values in the tests depend on how a product is
// rounded to a byte.
void expectColor(eng::Color4B c, eng::Color4B want) {
    EXPECT_EQ(c.r, want.r);
    EXPECT_EQ(c.g, want.g);
    EXPECT_EQ(c.b, want.b);
    EXPECT_EQ(c.a, want.a);
}

// One row of the corner test: a parent transform and the transform of a sprite under it. Rotations
// are in degrees.
struct TransformCase {
    const char* name;
    Vec2 parentPos, parentScale;
    float parentRotation;
    Vec2 pos, anchor, scale;
    float rotation, rotationX, skewX, skewY;
};

// Expected corners come from the node's own convertToWorldSpace, so the list is held to the same
// transform the rest of the engine uses. In the plain case the 100 x 50 picture is centred on
// (100, 200), which puts its corners at (50, 175) and (150, 225).
TEST_F(RenderList, QuadCornersAreTheNodesWorldCorners) {
    const TransformCase cases[] = {
        {"plain", {0, 0}, {1, 1}, 0, {100, 200}, {0.5f, 0.5f}, {1, 1}, 0, 0, 0, 0},
        {"rotated about a side anchor", {0, 0}, {1, 1}, 0, {640, 384}, {1, 0.5f}, {1, 1}, 30, 0, 0, 0},
        {"mirrored", {0, 0}, {1, 1}, 0, {300, 300}, {0.5f, 0.5f}, {-1, 1}, 0, 0, 0, 0},
        {"rotated about the x axis", {0, 0}, {1, 1}, 0, {300, 300}, {0.5f, 0}, {1, 1}, 0, 60, 0, 0},
        {"skewed", {0, 0}, {1, 1}, 0, {300, 300}, {0.5f, 0.5f}, {1, 1}, 0, 0, 15, -10},
        {"under a scaled, turned parent",
         {400, 100},
         {2, 0.5f},
         -45,
         {30, 40},
         {0.2f, 0.7f},
         {0.7f, 1.3f},
         10,
         0,
         5,
         0},
    };
    for (const TransformCase& c : cases) {
        SCOPED_TRACE(c.name);
        eng::Node* parent = eng::Node::create();
        parent->setPosition(c.parentPos);
        parent->setScale(c.parentScale.x, c.parentScale.y);
        parent->setRotation(c.parentRotation);
        layer->addChild(parent);
        eng::Sprite* s = sprite("a.png", parent);
        s->setPosition(c.pos);
        s->setAnchorPoint(c.anchor);
        s->setScale(c.scale.x, c.scale.y);
        s->setRotation(c.rotation);
        s->setRotationX(c.rotationX);
        s->setSkewX(c.skewX);
        s->setSkewY(c.skewY);
        draw();
        const auto q = onlyQuad();
        ASSERT_EQ(q.size(), 4u);
        // Vertices run round the quad from bottom-left to bottom-right, top-right and top-left.
        // Other tests rely on this too when they take vertices 0 and 2 as opposite corners.
        expectAt(q[0], s->convertToWorldSpace({0, 0}));
        expectAt(q[1], s->convertToWorldSpace({100, 0}));
        expectAt(q[2], s->convertToWorldSpace({100, 50}));
        expectAt(q[3], s->convertToWorldSpace({0, 50}));
        // Without this the next case would draw two sprites and onlyQuad() would find eight
        // vertices.
        parent->removeFromParent();
        eng::director().step(enginetest::kFrame);
    }
}

TEST_F(RenderList, FlipsMirrorTheTextureNotThePlace) {
    struct Case {
        bool flipX, flipY;
        float u0, v0;  // texture coordinate at the bottom-left corner
    };
    // v grows downwards in the texture, so the bottom-left corner of an unflipped picture is (0,
    // 1). Flipping x alone gives (1, 1) there and (0, 0) at the opposite corner.
    for (const Case& c : {Case{false, false, 0, 1}, Case{true, false, 1, 1}, Case{false, true, 0, 0},
                          Case{true, true, 1, 0}}) {
        SCOPED_TRACE(testing::Message() << c.flipX << c.flipY);
        eng::Sprite* s = sprite("a.png");
        // Half the picture's size, so the bottom-left corner lies at the origin. It has to stay
        // there for each combination of flips.
        s->setPosition(50, 25);
        s->setFlippedX(c.flipX);
        s->setFlippedY(c.flipY);
        draw();
        const auto q = onlyQuad();
        ASSERT_EQ(q.size(), 4u);
        expectAt(q[0], {0, 0});
        EXPECT_EQ(q[0].u, c.u0);
        EXPECT_EQ(q[0].v, c.v0);
        EXPECT_EQ(q[2].u, 1 - c.u0);
        EXPECT_EQ(q[2].v, 1 - c.v0);
        s->removeFromParent();
    }
}

// A hand-made outline (fractions of the picture, y down), of which visible shows.
eng::CoverageOutline outlineOf(std::initializer_list<eng::CoveragePoint> corners, float area = 0,
                               float visible = 0) {
    eng::CoverageOutline o;
    for (const eng::CoveragePoint& p : corners) o.corners[static_cast<size_t>(o.count++)] = p;
    o.area = area;
    o.visible = visible;
    return o;
}

// A picture whose visible pixels lie in a triangle.
std::shared_ptr<eng::PictureCoverage> triangleCoverage() {
    auto cover = std::make_shared<eng::PictureCoverage>();
    cover->outline = outlineOf({{0.1f, 0.9f}, {0.8f, 0.7f}, {0.6f, 0.1f}}, 0.23f);
    cover->visibleShare = 0.1f;
    return cover;
}

// A picture drawn through the outline of its visible pixels, or through its cells, shows at every
// corner the texel the whole quad would show there: flipped or not, upright or turned, on a part of
// an atlas page.
TEST_F(RenderList, OutlineCornersShowWhatTheWholeQuadShowsThere) {
    auto cover = triangleCoverage();
    cover->cells = {outlineOf({{0.2f, 0.5f}, {0.7f, 0.5f}, {0.6f, 0.1f}}),
                    outlineOf({{0.1f, 0.9f}, {0.8f, 0.7f}, {0.7f, 0.5f}, {0.2f, 0.5f}})};
    const eng::PictureTexture region{7, 0.25f, 0.5f, 0.75f, 1.0f, false, cover};
    textures.regions["a.png"] = region;

    struct Case {
        bool flipX, flipY;
        float rotation;
        size_t corners;  // the cells' when upright, else the outline's
    };
    for (const Case& c : {Case{false, false, 0, 7}, Case{true, false, 0, 7}, Case{false, true, 0, 7},
                          Case{true, true, 0, 7}, Case{true, false, 30, 3}, Case{false, true, -75, 3}}) {
        SCOPED_TRACE(testing::Message() << c.flipX << c.flipY << " turned " << c.rotation);
        eng::Sprite* s = sprite("a.png");
        s->setPosition(300, 200);
        s->setRotation(c.rotation);
        s->setFlippedX(c.flipX);
        s->setFlippedY(c.flipY);
        draw();
        ASSERT_EQ(list.vertices().size(), c.corners);
        // The whole quad's texture coordinates, spread linearly over the sprite (100 x 50).
        const float uLeft = c.flipX ? region.u1 : region.u0, uRight = c.flipX ? region.u0 : region.u1;
        const float vBottom = c.flipY ? region.v0 : region.v1, vTop = c.flipY ? region.v1 : region.v0;
        const eng::AffineTransform toNode = s->nodeToWorldTransform().inverted();
        for (const eng::RenderVertex& v : list.vertices()) {
            const Vec2 at = toNode.apply({v.x, v.y});
            EXPECT_NEAR(v.u, uLeft + at.x / 100 * (uRight - uLeft), 1e-4);
            EXPECT_NEAR(v.v, vBottom + at.y / 50 * (vTop - vBottom), 1e-4);
        }
        s->removeFromParent();
    }
}

// Under a blend where a transparent texel still adds to the output, the whole quad is drawn.
TEST_F(RenderList, BlendsThatShowTransparentTexelsDrawTheWholeQuad) {
    textures.regions["a.png"] = eng::PictureTexture{7, 0, 0, 1, 1, false, triangleCoverage()};
    eng::Sprite* s = sprite("a.png");
    s->setPosition(300, 200);
    draw();
    EXPECT_EQ(list.vertices().size(), 3u);
    s->setBlendFunc({eng::BlendFactor::One, eng::BlendFactor::One});
    draw();
    EXPECT_EQ(list.vertices().size(), 4u);
}

// What shows of a picture of which a quarter is visible, all of it in the left half its outline
// covers: the part on the output and let through by clipping nodes.
TEST_F(RenderList, VisiblePixelsCountWhatShowsOnTheOutput) {
    auto cover = std::make_shared<eng::PictureCoverage>();
    cover->outline = outlineOf({{0, 1}, {0.5f, 1}, {0.5f, 0}, {0, 0}}, 0.5f, 0.25f);
    cover->visibleShare = 0.25f;
    textures.regions["a.png"] = eng::PictureTexture{7, 0, 0, 1, 1, false, cover};
    struct Case {
        const char* name;
        eng::Rect visible;
        bool clipped;  // to the first 10 units of the sprite's width
        double pixels;
    };
    const Case cases[] = {
        {"all on the output", {0, 0, 1280, 768}, false, 100 * 50 * 0.25},
        {"half its outline off the output", {125, 0, 1280, 768}, false, 25 * 50 * 0.5},
        {"clipped", {0, 0, 1280, 768}, true, 10 * 50 * 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        eng::Node* parent = layer;
        if (c.clipped) {
            eng::DrawNode* mask = eng::DrawNode::create();
            mask->drawSolidRect({100, 100}, {110, 150}, {0, 1, 0, 1});
            parent = eng::ClippingNode::create(mask);
            layer->addChild(parent);
        }
        eng::Sprite* s = sprite("a.png", parent);
        s->setAnchorPoint({0, 0});
        s->setPosition(100, 100);
        list.build(eng::director().runningScene(), textures, eng::AffineTransform::identity(), &c.visible);
        EXPECT_NEAR(list.visiblePixels(), c.pixels, 1e-2);
        (c.clipped ? parent : s)->removeFromParent();
    }
}

TEST_F(RenderList, ColourAndOpacityPassDownOnlyWhereCascading) {
    struct Case {
        const char* name;
        bool cascadeOpacity, cascadeColor;
        eng::Color4B want;
    };
    // A cascading parent multiplies into the child, channel by channel over 255. Opacity 200 under
    // 128 is 200 * 128 / 255 = 100.4, stored as 100; colour {200, 100, 255} under {128, 255, 0}
    // becomes {100, 100, 0}. The two switches act independently.
    const Case cases[] = {
        {"no cascading: the child's own", false, false, {200, 100, 255, 200}},
        {"opacity cascades", true, false, {200, 100, 255, 100}},
        {"colour cascades", false, true, {100, 100, 0, 200}},
        {"both", true, true, {100, 100, 0, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        eng::Sprite* parent = sprite("p.png");
        parent->setOpacity(128);
        parent->setColor({128, 255, 0});
        parent->setCascadeOpacityEnabled(c.cascadeOpacity);
        parent->setCascadeColorEnabled(c.cascadeColor);
        eng::Sprite* child = sprite("c.png", parent);
        child->setOpacity(200);
        child->setColor({200, 100, 255});
        draw();
        // The parent is drawn before the child, so its quad is vertices 0 to 3 and the child's
        // starts at 4. The parent's own colour is the same whichever switches are on.
        ASSERT_EQ(list.vertices().size(), 8u);
        expectColor(list.vertices()[0].color, {128, 255, 0, 128});
        expectColor(list.vertices()[4].color, c.want);
        parent->removeFromParent();
    }
}

// Game classes derive from the engine's; they draw as what they derive from.
class GameSprite : public eng::Sprite {
  public:
    // Uses new and setTexture instead of Sprite::create, which would make a plain Sprite and leave
    // nothing derived to test.
    static GameSprite* make(const std::string& path) {
        auto* s = new GameSprite();
        s->setTexture(path);
        return s;
    }
};

// Each picture has a texture of its own, so no two quads share a command and the commands'
// textures spell out the draw order. The hidden sprite must take its visible child with it:
// neither appears in the expected list.
TEST_F(RenderList, DrawOrderFollowsTheTree) {
    eng::Sprite* back = sprite("back.png");
    eng::Sprite* under = eng::Sprite::create("under.png");
    back->addChild(under, -1);  // drawn before its parent
    eng::Sprite* hidden = sprite("hidden.png");
    hidden->setVisible(false);
    sprite("hidden-child.png", hidden);
    sprite("front.png");
    layer->addChild(GameSprite::make("game.png"));
    draw();
    std::vector<eng::TextureId> order;
    for (const auto& cmd : list.commands()) order.push_back(cmd.texture);
    // idFor returns the id already given out during the draw. A picture that was never asked for
    // would get a new number here, and the comparison would fail.
    EXPECT_EQ(order, (std::vector<eng::TextureId>{
                         textures.idFor("picture:under.png"), textures.idFor("picture:back.png"),
                         textures.idFor("picture:front.png"), textures.idFor("picture:game.png")}));
}

// Six sprites become four commands. Batches join neighbours in draw order and never reach back:
// the last two "a" sprites can't join the first two, because the "b" sprites lie between them and
// could be covered.
TEST_F(RenderList, BatchesRunsOfOneTextureAndBlend) {
    sprite("a.png");
    sprite("a.png")->setBlendFunc(eng::BlendFunc::alphaPremultiplied());  // drawn as plain alpha
    sprite("b.png");
    sprite("b.png")->setBlendFunc(eng::BlendFunc::additive());
    sprite("a.png");
    sprite("a.png");
    draw();
    struct Want {
        std::string texture;
        bool additive;
        uint32_t quads;
    };
    const Want want[] = {{"a", false, 2}, {"b", false, 1}, {"b", true, 1}, {"a", false, 2}};
    ASSERT_EQ(list.commands().size(), std::size(want));
    for (size_t i = 0; i < std::size(want); ++i) {
        const eng::RenderCommand& cmd = list.commands()[i];
        EXPECT_EQ(cmd.texture, textures.idFor("picture:" + want[i].texture + ".png")) << i;
        EXPECT_EQ(cmd.blend == eng::BlendFunc::additive(), want[i].additive) << i;
        // A quad is four vertices and six indices, so a run of two has 8 and 12.
        EXPECT_EQ(cmd.vertexCount, 4 * want[i].quads) << i;
        EXPECT_EQ(cmd.indexCount, 6 * want[i].quads) << i;
    }
    EXPECT_TRUE(list.commands()[0].blend == eng::BlendFunc{});
    // Runs of one picture ask the backend once.
    EXPECT_EQ(textures.pictureCalls, 3);
}

TEST_F(RenderList, LabelsDrawTheirTextTinted) {
    eng::Label* l = eng::Label::createWithTTF("0042", "fonts/f.ttf", 45);
    l->setTextColor({255, 0, 0, 255});
    l->setColor({255, 128, 255});
    l->setOpacity(128);
    l->setPosition(200, 100);
    layer->addChild(l);
    eng::Label* empty = eng::Label::createWithTTF("", "fonts/f.ttf", 45);
    layer->addChild(empty);
    draw();
    // A single entry shows that the empty label never reaches the text source.
    EXPECT_EQ(textures.texts, (std::vector<std::string>{"fonts/f.ttf|45|0042"}));
    const auto q = onlyQuad();
    ASSERT_EQ(q.size(), 4u);
    // The text colour is multiplied by the node's colour: red 255 * 255 / 255 stays 255, and green
    // is 0 whatever the tint. The alpha is the label's opacity.
    expectColor(q[0].color, {255, 0, 0, 128});
    expectAt(q[0], l->convertToWorldSpace({0, 0}));
    expectAt(q[2], l->convertToWorldSpace({l->contentSize().width, l->contentSize().height}));

    textures.missingFont = true;  // the backend has nothing to draw it with
    draw();
    EXPECT_TRUE(list.vertices().empty());
}

TEST_F(RenderList, ParticlesStayWhereTheyWereEmitted) {
    eng::ParticleSystem* ps = eng::ParticleSystem::create(10);
    ps->setEmissionRate(10);
    ps->setLife(5);
    ps->setStartSize(8);
    ps->setStartColor({1, 0, 0, 0.5f});
    ps->setEndColor({1, 0, 0, 0.5f});
    ps->setPosition(300, 200);
    layer->addChild(ps);
    // Ten a second for 0.35 s makes three, and a life of 5 s keeps them all alive. Start and end
    // colours are equal, so their age doesn't show in the colour.
    ps->simulate(0.35f);  // three particles at the emitter, motionless
    ps->setPosition(700, 600);
    draw();
    ASSERT_EQ(list.commands().size(), 1u);
    EXPECT_EQ(list.commands()[0].texture, textures.idFor("dot"));  // no texture: the soft dot
    ASSERT_EQ(list.vertices().size(), 3u * 4);
    // A size of 8 reaches 4 units either side of (300, 200), where the emitter stood during the
    // simulation, not (700, 600), where it stands when drawn.
    expectAt(list.vertices()[0], {296, 196});
    expectAt(list.vertices()[2], {304, 204});
    // Alpha 0.5 is 127.5 of 255 and rounds up to 128.
    expectColor(list.vertices()[0].color, {255, 0, 0, 128});

    // The emitter's own rotation turns the cloud about it (the fly-cat's bubbles rely on it).
    ps->setPosition(300, 200);
    ps->setRotation(90);
    // Drops the three earlier particles; otherwise they would be drawn along with the new one and
    // the count of four vertices would be wrong.
    ps->resetSystem();
    ps->setAngle(0);
    ps->setSpeed(200);
    ps->simulate(0.15f);  // one particle, 30 units along the emitter's x axis
    draw();
    ASSERT_EQ(list.vertices().size(), 4u);
    Vec2 centre;
    // The mean of the four corners is the particle's centre, whichever way the quad itself is
    // turned.
    for (const auto& v : list.vertices()) centre += Vec2(v.x, v.y) * 0.25f;
    EXPECT_NEAR(centre.x, 300, 1e-3);
    // 200 units a second for 0.15 s is 30 units. A rotation of 90 is clockwise with y up, so the
    // emitter's x axis points down and the particle ends at (300, 170).
    EXPECT_NEAR(centre.y, 200 - 30, 1e-3);
}

TEST_F(RenderList, ShapesOfADrawNode) {
    eng::DrawNode* dn = eng::DrawNode::create(2);
    dn->setPosition(100, 100);
    dn->setColor({255, 0, 255});
    dn->setOpacity(51);
    // The corners are given right to left on purpose: the rectangle covers x from -10 to 10 and y
    // from 10 to 30, and with the node at (100, 100) its first vertex is the lowest-left point,
    // (90, 110).
    dn->drawSolidRect({10, 10}, {-10, 30}, {1, 1, 0, 1});
    dn->drawSegment({0, 0}, {30, 40}, 4, {0, 0, 1, 1});
    dn->drawLine({5, 5}, {5, 5}, {0, 0, 1, 1});  // zero length: nothing
    layer->addChild(dn);
    draw();
    ASSERT_EQ(list.commands().size(), 1u);
    EXPECT_EQ(list.commands()[0].texture, eng::kNoTexture);
    // The rectangle is 20 x 20 = 400. The segment is 50 long (a 3-4-5 triangle) and 4 is its full
    // width with no caps added, which makes 200 more.
    EXPECT_NEAR(rendertest::totalArea(list), 20 * 20 + 50 * 4, 1e-3);
    ASSERT_EQ(list.vertices().size(), 8u);
    expectAt(list.vertices()[0], {90, 110});
    // Yellow times the node's magenta leaves red, and blue passes unchanged. The shapes' own alpha
    // is 1, so the node's opacity of 51 comes through as it is.
    expectColor(list.vertices()[0].color, {255, 0, 0, 51});
    expectColor(list.vertices()[4].color, {0, 0, 255, 51});
}

TEST_F(RenderList, ViewMapsDesignUnitsToTheOutput) {
    sprite("a.png")->setPosition(50, 25);  // covers (0, 0)..(100, 50)
    // A 1920 x 1080 output: x stretched by 1.5, y by 1.40625 and turned downwards.
    eng::AffineTransform view;
    view.a = 1.5f;
    view.d = -1080.0f / 768;
    view.ty = 1080;
    draw(view);
    const auto q = onlyQuad();
    ASSERT_EQ(q.size(), 4u);
    expectAt(q[0], {0, 1080});
    // The top-right corner (100, 50) goes to x = 100 * 1.5 = 150 and y = 1080 - 50 * 1.40625 =
    // 1009.6875.
    expectAt(q[2], {150, 1080 - 50 * 1080.0f / 768});
}

// A trail's particles keep their place in the scene even when the emitter hangs on a moved and
// scaled group, and they reach the output through the same view as everything else.
TEST_F(RenderList, ParticlesOfANestedEmitterLandWhereTheSceneHasThem) {
    eng::Node* group = eng::Node::create();
    group->setPosition(400, 300);
    group->setScale(0.5f);
    layer->addChild(group);
    eng::ParticleSystem* ps = eng::ParticleSystem::create(10);
    ps->setEmissionRate(10);
    ps->setLife(5);
    ps->setStartSize(8);
    // Through the group this is 400 - 200 * 0.5 = 300 and 300 + 100 * 0.5 = 350.
    ps->setPosition(-200, 100);  // (300, 350) in the scene
    group->addChild(ps);
    ps->simulate(0.15f);           // one motionless particle
    // Must come after simulate(), so that the particle is already emitted when the group moves.
    group->setPosition(900, 700);  // the group moves on; the particle stays behind
    eng::AffineTransform view;     // a 1280 x 768 output, turned downwards
    view.d = -1;
    view.ty = 768;
    draw(view);
    ASSERT_EQ(list.vertices().size(), 4u);
    Vec2 centre;
    for (const auto& v : list.vertices()) centre += Vec2(v.x, v.y) * 0.25f;
    EXPECT_NEAR(centre.x, 300, 1e-3);
    EXPECT_NEAR(centre.y, 768 - 350, 1e-3);
    // 8 units at the group's scale of 0.5 are 4.
    EXPECT_NEAR(list.vertices()[2].x - list.vertices()[0].x, 4, 1e-3);  // size scaled with the group
}

}  // namespace
