// The director tells its listeners of every scene it lets go (what the renderer frees textures by),
// while the scene's tree is still whole, and never of a scene that is only covered.
#include <gtest/gtest.h>

#include "engine/sprite.h"
#include "engine_fixture.h"

namespace {

class SceneRelease : public enginetest::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        id = eng::director().addSceneReleasedListener([this](const eng::Scene& s) {
            released.push_back(&s);
            childrenAtRelease.push_back(s.children().size());
        });
    }
    void TearDown() override {
        eng::director().removeSceneReleasedListener(id);
        EngineTest::TearDown();
    }
    static eng::Scene* sceneWithASprite() {
        eng::Scene* s = eng::Scene::create();
        s->addChild(eng::Sprite::create("a.png"));
        return s;
    }

    int id = 0;
    std::vector<const eng::Scene*> released;
    std::vector<size_t> childrenAtRelease;
};

TEST_F(SceneRelease, ListenersHearEveryLeftSceneWithItsTreeStillThere) {
    eng::Scene* first = sceneWithASprite();
    eng::director().runWithScene(first);
    eng::Scene* second = sceneWithASprite();
    eng::director().pushScene(second);
    EXPECT_TRUE(released.empty()) << "a covered scene is not released";
    eng::director().popScene();
    eng::Scene* third = sceneWithASprite();
    eng::director().replaceScene(third);
    EXPECT_EQ(released, (std::vector<const eng::Scene*>{second, first}));
    EXPECT_EQ(childrenAtRelease, (std::vector<size_t>{1, 1}));

    // A reset releases what is left, and the listener stays for the next run.
    eng::director().reset();
    EXPECT_EQ(released.back(), third);
    eng::Scene* fourth = sceneWithASprite();
    eng::director().runWithScene(fourth);
    eng::director().replaceScene(sceneWithASprite());
    EXPECT_EQ(released.back(), fourth);

    // Once removed it hears nothing more.
    eng::director().removeSceneReleasedListener(id);
    const size_t heard = released.size();
    eng::director().reset();
    EXPECT_EQ(released.size(), heard);
}

}  // namespace
