// Atlas pages on the real GPU path (SDL's offscreen driver, OpenGL renderer): neighbours on a page
// never bleed into each other, a frame that skips its clear leaves nothing of the one before, and
// a scene's pages go when the scene goes unless another scene, or a scene that keeps its
// pictures, still holds them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "engine/backend/sdl/png_io.h"
#include "engine/director.h"
#include "engine/render_list.h"
#include "engine/runtime.h"
#include "engine/scene.h"
#include "engine/settings.h"
#include "engine/sprite.h"
#include "image_test_support.h"

namespace {

namespace fs = std::filesystem;
using eng::Color4B;
using eng::Vec2;

constexpr Color4B kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255};
constexpr Color4B kBlack{0, 0, 0, 255};

using imagetest::near;
using imagetest::solid;

class RuntimeAtlas : public ::testing::Test {
  protected:
    void SetUp() override {
        eng::director().reset();
        eng::settings().openInMemory();
        root = fs::temp_directory_path() / ("tm_atlas_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(root / "pics");
        put("pics/red.png", solid(16, 16, kRed));
        put("pics/green.png", solid(16, 16, kGreen));
        put("pics/back.png", solid(1280, 768, kBlue));
        for (const char* name : {"a", "b", "c", "k", "shared"})
            put(std::string("pics/") + name + ".png", solid(40, 40, kRed));
        eng::RuntimeOptions o;
        o.headless = true;
        o.assetRoots = {root.string()};
        ASSERT_TRUE(runtime.init(o));
    }
    void TearDown() override {
        eng::director().reset();
        runtime.shutdown();
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    void put(const std::string& rel, const eng::Image& img) {
        ASSERT_TRUE(eng::sdl::writePng((root / rel).string(), img));
    }
    static eng::Scene* sceneWith(std::initializer_list<const char*> pictures) {
        eng::Scene* s = eng::Scene::create();
        float x = 100;
        for (const char* p : pictures) {
            eng::Sprite* sprite = eng::Sprite::create(p);
            sprite->setPosition(x, 384);
            s->addChild(sprite);
            x += 100;
        }
        return s;
    }
    eng::Image frame() {
        eng::director().step(1.0f / 60);
        eng::Image img;
        EXPECT_TRUE(runtime.capture(img));
        return img;
    }
    // What is loaded among the test's pictures, as a string such as "a shared".
    std::string loaded() const {
        std::string out;
        for (const char* name : {"a", "b", "c", "k", "shared"})
            if (runtime.isPictureLoaded(std::string("pics/") + name + ".png"))
                out += (out.empty() ? "" : " ") + std::string(name);
        return out;
    }

    fs::path root;
    eng::Runtime runtime;
};

// Two solid pictures side by side on one page: drawn magnified, turned or shrunk, every pixel is
// one picture's colour or the black around it, never a mix with the neighbour or with whatever
// lies around a picture on its page.
TEST_F(RuntimeAtlas, NeighboursOnAPageNeverBleedIntoEachOther) {
    struct Case {
        const char* name;
        float scale, rotation;
    };
    for (const Case& c :
         {Case{"magnified", 20, 0}, Case{"magnified and turned", 12, 30}, Case{"shrunk", 0.45f, 10}}) {
        SCOPED_TRACE(c.name);
        eng::director().reset();
        eng::Scene* scene = sceneWith({"pics/red.png", "pics/green.png"});
        eng::director().runWithScene(scene);
        scene->children()[0]->setPosition(400, 384);
        scene->children()[1]->setPosition(900, 384);
        for (eng::Node* n : scene->children()) {
            n->setScale(c.scale);
            n->setRotation(c.rotation);
        }
        const eng::Image img = frame();
        EXPECT_EQ(runtime.textureStats().pages, 1);  // both pictures share it
        int red = 0, green = 0, other = 0;
        for (int y = 0; y < img.height; ++y)
            for (int x = 0; x < img.width; ++x) {
                const Color4B p = img.pixel(x, y);
                if (near(p, kRed))
                    ++red;
                else if (near(p, kGreen))
                    ++green;
                else if (!near(p, kBlack))
                    ++other;
            }
        EXPECT_EQ(other, 0);
        EXPECT_GT(red, 0);
        EXPECT_GT(green, 0);
    }
}

TEST_F(RuntimeAtlas, AFrameThatSkipsItsClearLeavesNothingOfTheFrameBefore) {
    eng::Scene* scene = sceneWith({"pics/back.png", "pics/red.png"});
    eng::director().runWithScene(scene);
    eng::Node* back = scene->children()[0];
    back->setPosition(640, 384);  // an opaque cover: this frame is not cleared
    eng::Node* mark = scene->children()[1];
    mark->setPosition(100, 100);
    mark->setScale(4);
    const eng::Image covered = frame();
    EXPECT_TRUE(near(covered.pixel(640, 384), kBlue));
    EXPECT_TRUE(near(covered.pixel(100, 768 - 100), kRed));
    // The cover moves aside and the mark goes: where neither is, the frame is black again.
    back->setPosition(640 + 300, 384);
    mark->setVisible(false);
    const eng::Image uncovered = frame();
    EXPECT_TRUE(near(uncovered.pixel(100, 768 - 100), kBlack));
    EXPECT_TRUE(near(uncovered.pixel(200, 384), kBlack));
    EXPECT_TRUE(near(uncovered.pixel(640, 384), kBlue));
}

TEST_F(RuntimeAtlas, ALeftScenesPagesGoUnlessAnotherSceneHoldsThem) {
    eng::director().runWithScene(sceneWith({"pics/a.png", "pics/shared.png"}));
    runtime.render();
    EXPECT_EQ(loaded(), "a shared");

    // A scene on top draws its own and the shared picture; once it is popped only its own goes.
    eng::director().pushScene(sceneWith({"pics/b.png", "pics/shared.png"}));
    runtime.render();
    EXPECT_EQ(loaded(), "a b shared");
    eng::director().popScene();
    runtime.render();
    EXPECT_EQ(loaded(), "a shared");

    // Replacing the bottom scene leaves it too.
    eng::director().replaceScene(sceneWith({"pics/c.png"}));
    runtime.render();
    EXPECT_EQ(loaded(), "c");

    // A picture freed and wanted again is loaded afresh and shows as it should.
    eng::director().replaceScene(sceneWith({"pics/b.png"}));
    const eng::Image img = frame();
    EXPECT_EQ(loaded(), "b");
    EXPECT_TRUE(near(img.pixel(100, 384), kRed));
    EXPECT_EQ(runtime.textureStats().pages, 1);
}

TEST_F(RuntimeAtlas, AKeepingScenesPicturesStayAfterItIsLeft) {
    eng::Scene* menu = sceneWith({"pics/k.png", "pics/shared.png"});
    menu->setKeepsPictures(true);
    eng::director().runWithScene(menu);
    runtime.render();
    eng::director().replaceScene(sceneWith({"pics/a.png"}));
    runtime.render();
    EXPECT_EQ(loaded(), "a k shared");
    // A game pushed over it and popped again takes its own pictures with it, not the kept ones,
    // even those it drew too.
    eng::director().pushScene(sceneWith({"pics/b.png", "pics/shared.png"}));
    runtime.render();
    eng::director().popScene();
    runtime.render();
    EXPECT_EQ(loaded(), "a k shared");
    eng::director().reset();
    EXPECT_EQ(loaded(), "k shared");
}

// A game showing a small picture that a menu's page holds gets a copy on its own page, so its
// sprites do not alternate between two textures; a large one (a background) is shared, not copied.
TEST_F(RuntimeAtlas, AGameCopiesSmallPicturesAMenuHoldsAndSharesLargeOnes) {
    eng::Scene* menu = sceneWith({"pics/back.png", "pics/k.png"});
    menu->setKeepsPictures(true);
    eng::director().runWithScene(menu);
    runtime.render();
    const eng::Runtime::TextureStats withMenu = runtime.textureStats();

    eng::director().pushScene(
        sceneWith({"pics/back.png", "pics/k.png", "pics/a.png", "pics/k.png", "pics/a.png"}));
    runtime.render();
    const eng::RenderList* list = runtime.lastDrawList();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->commands().size(), 2u);  // the menu's background, then the game's own page
    EXPECT_EQ(list->commands()[1].vertexCount, 4u * 4);
    const eng::Runtime::TextureStats withGame = runtime.textureStats();
    EXPECT_EQ(withGame.pages, withMenu.pages + 1);
    EXPECT_LT(withGame.pageBytes - withMenu.pageBytes, 4 * 1280 * 768 / 4) << "the background was copied";

    eng::director().popScene();
    runtime.render();
    EXPECT_EQ(runtime.textureStats().pages, withMenu.pages);
    EXPECT_EQ(runtime.textureStats().pictures, withMenu.pictures);
    EXPECT_TRUE(runtime.isPictureLoaded("pics/k.png"));
}

}  // namespace
