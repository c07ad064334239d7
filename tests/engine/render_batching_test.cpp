// How the render list batches: pictures on one atlas page share draw calls without leaving the
// tree's order, opaque pictures draw without blending where that is safe, quads off the screen
// are left out, and a frame that starts with an opaque cover says so.
#include <gtest/gtest.h>

#include <functional>

#include "engine/clipping_node.h"
#include "engine/draw_node.h"
#include "engine/particle_system.h"
#include "engine/render_list.h"
#include "engine/sprite.h"
#include "engine_fixture.h"
#include "render_test_support.h"

namespace {

using eng::Vec2;

constexpr eng::TextureId kPageA = 100, kPageB = 200;

// Where each test picture sits: two on page A, one on page B, each on its own part.
struct OnPage {
    const char* path;
    eng::TextureId page;
    float u0, v0, u1, v1;
};
const OnPage kPictures[] = {
    {"a1.png", kPageA, 0.0f, 0.0f, 0.5f, 0.5f},
    {"a2.png", kPageA, 0.5f, 0.0f, 1.0f, 0.5f},
    {"b1.png", kPageB, 0.0f, 0.0f, 0.25f, 0.25f},
    {"a3.png", kPageA, 0.0f, 0.5f, 1.0f, 1.0f},
};

class RenderBatching : public enginetest::EngineTest {
  public:  // the cases of a table build scenes through it
    void SetUp() override {
        EngineTest::SetUp();
        layer = runLayer();
        for (const OnPage& p : kPictures) textures.regions[p.path] = {p.page, p.u0, p.v0, p.u1, p.v1, false};
        fakeAssets->sizes["back.png"] = {1280, 768};
    }
    eng::Sprite* sprite(const std::string& path, Vec2 at = {640, 384}, eng::Node* parent = nullptr) {
        eng::Sprite* s = eng::Sprite::create(path);
        s->setPosition(at);
        (parent ? parent : layer)->addChild(s);
        return s;
    }
    // Built as the renderer builds it: a 1280 x 768 output, y downwards, culled to the screen.
    void draw() {
        eng::AffineTransform view;
        view.d = -1;
        view.ty = 768;
        const eng::Rect screen(0, 0, 1280, 768);
        list.build(eng::director().runningScene(), textures, view, &screen);
    }
    void clear() {
        layer->removeAllChildren();
        eng::director().step(enginetest::kFrame);
    }
    // Each quad's picture, in drawing order, told apart by the part of the page it shows.
    std::vector<std::string> quadPictures() const {
        std::vector<std::string> out;
        for (const eng::RenderCommand& c : list.commands())
            for (uint32_t q = 0; q < c.vertexCount / 4; ++q) {
                const eng::RenderVertex& v = list.vertices()[c.firstVertex + 4 * q + 3];  // top-left corner
                std::string name = "?";
                for (const OnPage& p : kPictures)
                    if (p.page == c.texture && v.u == p.u0 && v.v == p.v0) name = p.path;
                out.push_back(name);
            }
        return out;
    }

    eng::Layer* layer = nullptr;
    rendertest::FakeTextures textures;
    eng::RenderList list;
};

TEST_F(RenderBatching, PicturesOnOnePageShareADrawCallInTheTreesOrder) {
    // Children with a negative z come before their parent: a2 under a1, then b1, then a3 and a1.
    eng::Sprite* first = sprite("a1.png", {100, 100});
    sprite("a2.png", {110, 100}, first)->setLocalZOrder(-1);
    sprite("b1.png", {200, 100});
    eng::Node* group = eng::Node::create();
    layer->addChild(group);
    sprite("a3.png", {300, 100}, group);
    sprite("a1.png", {400, 100}, group);
    draw();
    EXPECT_EQ(quadPictures(), (std::vector<std::string>{"a2.png", "a1.png", "b1.png", "a3.png", "a1.png"}));
    std::vector<eng::TextureId> runs;
    for (const eng::RenderCommand& c : list.commands()) runs.push_back(c.texture);
    EXPECT_EQ(runs, (std::vector<eng::TextureId>{kPageA, kPageB, kPageA}));
}

TEST_F(RenderBatching, APictureShowsOnlyItsPartOfThePageFlippedWithinIt) {
    struct Case {
        bool flipX, flipY;
        float uLeft, vBottom;  // at the quad's bottom-left corner
    };
    for (const Case& c : {Case{false, false, 0.5f, 0.5f}, Case{true, false, 1.0f, 0.5f},
                          Case{false, true, 0.5f, 0.0f}, Case{true, true, 1.0f, 0.0f}}) {
        SCOPED_TRACE(testing::Message() << "flip x " << c.flipX << ", flip y " << c.flipY);
        eng::Sprite* s = sprite("a2.png");
        s->setFlippedX(c.flipX);
        s->setFlippedY(c.flipY);
        draw();
        ASSERT_EQ(list.vertices().size(), 4u);
        const eng::RenderVertex& bottomLeft = list.vertices()[0];
        const eng::RenderVertex& topRight = list.vertices()[2];
        EXPECT_EQ(bottomLeft.u, c.uLeft);
        EXPECT_EQ(bottomLeft.v, c.vBottom);
        EXPECT_EQ(topRight.u, 1.5f - c.uLeft);
        EXPECT_EQ(topRight.v, 0.5f - c.vBottom);
        clear();
    }
}

TEST_F(RenderBatching, OnlyWhollyOpaqueQuadsDrawWithoutBlending) {
    textures.opaque = {"solid.png"};
    fakeAssets->sizes["solid.png"] = {400, 400};  // large enough to keep a draw call of its own
    struct Case {
        const char* name;
        const char* picture;
        uint8_t opacity, parentOpacity;
        eng::BlendFunc blend;
        eng::BlendFunc drawn;
    };
    const eng::BlendFunc normal{}, none = eng::noBlending();
    const Case cases[] = {
        {"opaque picture", "solid.png", 255, 255, normal, none},
        {"premultiplied is drawn as plain alpha: still opaque", "solid.png", 255, 255,
         eng::BlendFunc::alphaPremultiplied(), none},
        {"faded", "solid.png", 254, 255, normal, normal},
        {"faded by a cascading parent", "solid.png", 255, 128, normal, normal},
        {"additive", "solid.png", 255, 255, eng::BlendFunc::additive(), eng::BlendFunc::additive()},
        {"picture with transparent pixels", "a1.png", 255, 255, normal, normal},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        eng::Sprite* parent = sprite("", {0, 0});
        parent->setOpacity(c.parentOpacity);
        parent->setCascadeOpacityEnabled(true);
        eng::Sprite* s = sprite(c.picture, {640, 384}, parent);
        s->setOpacity(c.opacity);
        s->setColor({10, 200, 30});  // a tint keeps it opaque
        s->setBlendFunc(c.blend);
        draw();
        ASSERT_EQ(list.commands().size(), 1u);
        EXPECT_TRUE(list.commands()[0].blend == c.drawn);
        clear();
    }
    // Solid rectangles of a draw node follow the same rule.
    eng::DrawNode* dn = eng::DrawNode::create();
    dn->drawSolidRect({0, 0}, {400, 400}, {1, 0, 0, 1});
    dn->drawSolidRect({500, 0}, {900, 400}, {1, 0, 0, 0.5f});
    layer->addChild(dn);
    draw();
    ASSERT_EQ(list.commands().size(), 2u);
    EXPECT_TRUE(list.commands()[0].blend == none);
    EXPECT_TRUE(list.commands()[1].blend == normal);
}

// A small opaque quad would break a blended run into three draw calls; it joins it instead (an
// opaque quad looks the same blended). A large one keeps its own unblended call.
TEST_F(RenderBatching, SmallOpaqueQuadsJoinABlendedRunLargeOnesKeepTheirOwn) {
    for (const char* path : {"big.png", "small.png"}) textures.regions[path] = {kPageA, 0, 0, 1, 1, false};
    textures.opaque = {"big.png", "small.png"};
    fakeAssets->sizes["big.png"] = {1280, 768};
    fakeAssets->sizes["small.png"] = {40, 40};
    struct Run {
        bool blended;
        uint32_t quads;
    };
    struct Case {
        const char* name;
        std::vector<const char*> pictures;  // in drawing order
        std::vector<Run> runs;
    };
    const Case cases[] = {
        {"background, then sprites", {"big.png", "a1.png", "a2.png"}, {{false, 1}, {true, 2}}},
        {"an opaque button among sprites", {"a1.png", "small.png", "a2.png"}, {{true, 3}}},
        {"opaque buttons first, then sprites", {"small.png", "small.png", "a1.png"}, {{true, 3}}},
        {"a background after sprites", {"a1.png", "big.png", "a2.png"}, {{true, 1}, {false, 1}, {true, 1}}},
        {"two backgrounds", {"big.png", "big.png", "small.png"}, {{false, 3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* p : c.pictures) sprite(p);
        draw();
        ASSERT_EQ(list.commands().size(), c.runs.size());
        for (size_t i = 0; i < c.runs.size(); ++i) {
            EXPECT_EQ(list.commands()[i].blend == eng::BlendFunc{}, c.runs[i].blended) << "run " << i;
            EXPECT_EQ(list.commands()[i].vertexCount, 4 * c.runs[i].quads) << "run " << i;
        }
        clear();
    }
}

TEST_F(RenderBatching, QuadsWhollyOffTheScreenAreLeftOut) {
    struct Case {
        const char* name;
        Vec2 at;
        float rotation;
        bool drawn;
    };
    // a1.png is 100 x 50 (the fixture's default size).
    const Case cases[] = {
        {"inside", {640, 384}, 0, true},
        {"half over the left edge", {10, 384}, 0, true},
        {"just off the left", {-51, 384}, 0, false},
        {"just off the top", {640, 768 + 26}, 0, false},
        {"far right", {3000, 384}, 0, false},
        {"half in, but turned off the screen", {-40, 384}, 90, false},
        {"off the screen, but a turned corner reaches in", {-45, 384}, 30, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sprite("a1.png", c.at)->setRotation(c.rotation);
        sprite("a2.png", {640, 384});
        draw();
        const std::vector<std::string> want =
            c.drawn ? std::vector<std::string>{"a1.png", "a2.png"} : std::vector<std::string>{"a2.png"};
        EXPECT_EQ(quadPictures(), want);
        clear();
    }
}

TEST_F(RenderBatching, AFrameOpeningWithAnOpaqueCoverSaysSo) {
    textures.opaque = {"back.png"};
    struct Case {
        const char* name;
        std::function<void(RenderBatching&)> build;
        bool cover;
    };
    const Case cases[] = {
        {"opaque background over the screen", [](RenderBatching& t) { t.sprite("back.png"); }, true},
        {"a pixel short of the left edge",
         [](RenderBatching& t) {
             t.sprite("back.png", {641, 384});
         },
         false},
        {"faded", [](RenderBatching& t) { t.sprite("back.png")->setOpacity(200); }, false},
        {"larger and turned, still over every corner",
         [](RenderBatching& t) {
             eng::Sprite* s = t.sprite("back.png");
             s->setScale(3);
             s->setRotation(10);
         },
         true},
        {"something drawn before it",
         [](RenderBatching& t) {
             t.sprite("a1.png");
             t.sprite("back.png");
         },
         false},
        {"a translucent picture", [](RenderBatching& t) { t.sprite("a1.png")->setScale(20); }, false},
        {"clipped",
         [](RenderBatching& t) {
             eng::DrawNode* stencil = eng::DrawNode::create();
             stencil->drawSolidRect({0, 0}, {2000, 2000}, {1, 1, 1, 1});
             eng::ClippingNode* clip = eng::ClippingNode::create(stencil);
             t.layer->addChild(clip);
             t.sprite("back.png", {640, 384}, clip);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.build(*this);
        draw();
        EXPECT_EQ(list.opensWithOpaqueCover(), c.cover);
        clear();
    }
    // Only known when the visible area is given.
    sprite("back.png");
    list.build(eng::director().runningScene(), textures);
    EXPECT_FALSE(list.opensWithOpaqueCover());
}

TEST_F(RenderBatching, APicturesListHasEveryPictureOnceHiddenOnesToo) {
    sprite("a1.png")->setVisible(false);
    eng::Sprite* container = sprite("");
    sprite("a2.png", {0, 0}, container);
    sprite("a1.png", {0, 0}, container);
    eng::ParticleSystem* ps = eng::ParticleSystem::create(4);
    ps->setTexture("spark.png");
    layer->addChild(ps);
    layer->addChild(eng::ParticleSystem::create(4));  // the soft dot: no picture
    EXPECT_EQ(eng::picturesIn(eng::director().runningScene()),
              (std::vector<std::string>{"a1.png", "a2.png", "spark.png"}));
    EXPECT_TRUE(eng::picturesIn(nullptr).empty());
}

}  // namespace
