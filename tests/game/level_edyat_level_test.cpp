// Feed the animals from the belt, played headless: the animals' places and hit areas in every
// order, picking and dragging food, open and shut mouths, right meals with their points, timing and
// growth, food thrown away or dropped out of sight, the belt's step, entries and speed-up, the
// pieces the belt must leave alone, blinking and sway, the end with its portrait, and the whole
// level run by the game binary from a script.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "engine/actions.h"
#include "engine/random.h"
#include "engine/settings.h"
#include "frame/Levele_class.h"
#include "frame/Menu1.h"
#include "levels/edyat_level.h"
#include "tests/game/binary_support.h"
#include "tests/game/test_support.h"

namespace {

using Level = edyat_level;
const char* const kKey = "EDYAT_LEVEL_score";
const eng::Vec2 kPark{1665, 70};
const eng::Vec2 kPlaces[3] = {{640, 234}, {320, 234}, {960, 234}};
const eng::Vec2 kNeutral{900, 650};  // on no animal, no food and no button
const char* const kMealSounds[3] = {"DogBark3", "meow", "zayac"};

// With seed 16 the dog stands on place 1 (x 320), the cat on 0 (640), the hare on 2 (960), and
// the belt starts with carrot, bone, carrot, fish, carrot and, at its entrance, another fish.
constexpr uint64_t kSeed = 16;
constexpr int kBone = 1, kCarrots[] = {0, 2, 4}, kFish = 3, kEntrance = 5;

class ScenarioEdyat : public ScenarioFixture {
  protected:
    Level* enter(uint64_t seed = kSeed) {
        eng::rng().seed(seed);
        return static_cast<Level*>(pushLevel(4));
    }

    // Entered, clock popped up, the first tap sent it to its corner, play and the belt running.
    Level* startPlay() { return beginPlay(enter(), kNeutral); }

    // The middle of animal k's area: where a drag is sure to land on it.
    static eng::Vec2 onAnimal(const Level* l, int k) {
        const eng::Rect r = l->animalArea(k);
        return {r.midX(), r.midY()};
    }

    // Picks piece i where it lies, drags it to `to` and lets go there.
    void drag(const Level* l, int i, eng::Vec2 to) {
        const eng::Vec2 from = l->food[i]->position();
        down(from.x, from.y);
        step();
        move(to.x, to.y);
        step();
        up(to.x, to.y);
    }

    static bool mouthOpen(const Level* l, int k) {
        return l->animals[k].head2->isVisible() && !l->animals[k].head1->isVisible();
    }
};

// ---- layout ----
TEST_F(ScenarioEdyat, AnimalsAreBuiltFromTheirPartsInDrawingOrder) {
    Level* l = enter();
    struct Expected {
        const char* swaying[2];
        eng::Vec2 swayingPos[2];
        const char* body;
        eng::Vec2 bodyAnchor;
        const char *head1, *head2;
        eng::Vec2 headPos, headAnchor;
        const char *eyesOpen, *eyesShut;
        eng::Vec2 eyesPos;
    } animals[] = {
        {{"EdyatLevel/sobaka_hvost.png", nullptr},
         {{30, 50}},
         "EdyatLevel/sobaka_telo.png",
         {0.5f, 0.117f},
         "EdyatLevel/sobaka_golova1.png",
         "EdyatLevel/sobaka_golova2.png",
         {0, 222},
         {0.569106f, 0.402062f},
         "EdyatLevel/sobaka_glaza1.png",
         "EdyatLevel/sobaka_glaza2.png",
         {137, 158}},
        {{"EdyatLevel/kot_hvost.png", nullptr},
         {{0, 0}},
         "EdyatLevel/kot_telo.png",
         {0.5f, 0.11f},
         "EdyatLevel/kot_golova1.png",
         "EdyatLevel/kot_golova2.png",
         {0, 202},
         {0.564516f, 0.275f},
         "EdyatLevel/kot_glaza1.png",
         "EdyatLevel/kot_glaza2.png",
         {124, 105}},
        {{"EdyatLevel/zayac_uho1.png", "EdyatLevel/zayac_uho2.png"},
         {{0, 292}, {70, 292}},
         "EdyatLevel/zayac_telo.png",
         {0.5f, 0.11f},
         "EdyatLevel/zayac_golova1.png",
         "EdyatLevel/zayac_golova2.png",
         {30, 180},
         {0.512195f, 0.248826f},
         "EdyatLevel/zayac_glaza1.png",
         "EdyatLevel/zayac_glaza2.png",
         {107, 95}},
    };
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        const Expected& e = animals[k];
        const Level::AnimalNodes& a = l->animals[k];
        EXPECT_FALSE(a.container->hasPicture());
        EXPECT_EQ(a.container->tag(), k + 1);
        EXPECT_FLOAT_EQ(a.container->scale(), 0.7f);
        std::vector<eng::Node*> order = {a.shadow, a.swaying[0]};
        if (e.swaying[1]) order.push_back(a.swaying[1]);
        for (eng::Node* n : {a.body, a.head1, a.head2}) order.push_back(n);
        EXPECT_EQ(a.container->children(), order);

        EXPECT_EQ(a.shadow->picturePath(), "EdyatLevel/sobaka_ten.png");
        EXPECT_EQ(a.shadow->position(), eng::Vec2(0, -10));
        EXPECT_EQ(a.shadow->opacity(), 178);
        for (int s = 0; s < 2 && e.swaying[s]; ++s) {
            EXPECT_EQ(a.swaying[s]->picturePath(), e.swaying[s]);
            EXPECT_EQ(a.swaying[s]->position(), e.swayingPos[s]);
        }
        EXPECT_EQ(a.body->picturePath(), e.body);
        EXPECT_EQ(a.body->position(), eng::Vec2(0, 0));
        EXPECT_EQ(a.body->anchorPoint(), e.bodyAnchor);
        EXPECT_TRUE(a.head1->isVisible());
        EXPECT_FALSE(a.head2->isVisible());
        const eng::Sprite* heads[2] = {a.head1, a.head2};
        for (int h = 0; h < 2; ++h) {
            EXPECT_EQ(heads[h]->picturePath(), h == 0 ? e.head1 : e.head2);
            EXPECT_EQ(heads[h]->position(), e.headPos);
            EXPECT_EQ(heads[h]->anchorPoint(), e.headAnchor);
            EXPECT_EQ(heads[h]->children(), (std::vector<eng::Node*>{a.eyes_open[h], a.eyes_shut[h]}));
            EXPECT_EQ(a.eyes_open[h]->picturePath(), e.eyesOpen);
            EXPECT_EQ(a.eyes_shut[h]->picturePath(), e.eyesShut);
            EXPECT_EQ(a.eyes_open[h]->position(), e.eyesPos);
            EXPECT_EQ(a.eyes_shut[h]->position(), eng::Vec2(e.eyesPos.x, e.eyesPos.y - 3));
            EXPECT_TRUE(a.eyes_open[h]->isVisible());
            EXPECT_FALSE(a.eyes_shut[h]->isVisible());
        }
    }
    // The anchors are exact fractions of the pictures: head 1's point lies on a whole pixel.
    EXPECT_NEAR(l->animals[Level::kDog].head1->contentSize().width * 0.569106f, 140, 0.01f);

    // Background, the three animals, the food (over them, as it is dragged there), the frame.
    const std::vector<eng::Node*>& kids = l->children();
    EXPECT_EQ(kids[0], l->background);
    EXPECT_EQ(l->background->picturePath(), "EdyatLevel/back1.png");
    EXPECT_EQ(l->background->position(), eng::Vec2(640, 384));
    for (int k = 0; k < 3; ++k) EXPECT_EQ(kids[1 + k], l->animals[k].container);
    for (int i = 0; i < Level::kFood; ++i) EXPECT_EQ(kids[4 + i], l->food[i]);
    EXPECT_EQ(kids[84], l->score_label);
}

TEST_F(ScenarioEdyat, FoodPoolStartsWithSixPiecesOnTheBelt) {
    Level* l = enter();
    const char* const pictures[] = {"EdyatLevel/kost.png", "EdyatLevel/riba.png", "EdyatLevel/carrot.png"};
    std::set<int> kinds;
    for (int i = 0; i < Level::kFood; ++i) {
        SCOPED_TRACE(i);
        const eng::Sprite* f = l->food[i];
        ASSERT_GE(f->tag(), 1);
        ASSERT_LE(f->tag(), 3);
        kinds.insert(f->tag());
        EXPECT_EQ(f->picturePath(), pictures[f->tag() - 1]);
        const eng::Vec2 at = i < 6 ? eng::Vec2(135 + 255.0f * i, 70) : kPark;
        EXPECT_EQ(f->position(), at);
        EXPECT_EQ(l->isParked(i), i >= 6);
    }
    EXPECT_EQ(kinds.size(), 3u);
    EXPECT_EQ(l->food[kBone]->tag(), 1);
    EXPECT_EQ(l->food[kFish]->tag(), 2);
    EXPECT_EQ(l->food[kEntrance]->tag(), 2);
    for (int i : kCarrots) EXPECT_EQ(l->food[i]->tag(), 3);
    EXPECT_EQ(std::vector<int>(std::begin(l->slot_idx), std::end(l->slot_idx)), (std::vector<int>{1, 0, 2}));
    EXPECT_EQ(l->drag_idx, -1);
    EXPECT_EQ(l->belt_speed, 18);
    EXPECT_EQ(l->spawn_cnt, 14);
    // The belt stands still until the clock starts.
    stepSeconds(3);
    EXPECT_FALSE(l->is_running);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(l->food[i]->x(), 135 + 255.0f * i);
    EXPECT_EQ(l->belt_speed, 18);
}

TEST_F(ScenarioEdyat, EachAnimalsAreaFollowsItsPlaceInAllSixOrdersAndItsGrownScale) {
    // Head width and height, head 1's x and anchor, body height and its anchor's y, per animal.
    struct Shape {
        float headX, headAnchorX, headAnchorY, bodyAnchorY;
    } shapes[] = {
        {0, 0.569106f, 0.402062f, 0.117f}, {0, 0.564516f, 0.275f, 0.11f}, {30, 0.512195f, 0.248826f, 0.11f}};
    std::set<std::vector<int>> orders;
    for (uint64_t seed = 1; seed < 80 && orders.size() < 6; ++seed) {
        SetUp();
        Level* l = enter(seed);
        const std::vector<int> order(std::begin(l->slot_idx), std::end(l->slot_idx));
        if (!orders.insert(order).second) continue;
        SCOPED_TRACE(::testing::Message() << "places " << order[0] << order[1] << order[2]);
        ASSERT_EQ(std::set<int>(order.begin(), order.end()).size(), 3u);
        for (float s : {0.7f, 1.05f}) {  // at the start and after seven meals
            for (int k = 0; k < 3; ++k) {
                Level::AnimalNodes& a = l->animals[k];
                EXPECT_EQ(a.container->position(), kPlaces[order[k]]);
                a.container->setScale(s);
                a.head1->setRotation(0);  // no sway for the look at the box
            }
            for (int k = 0; k < 3; ++k) {
                SCOPED_TRACE(::testing::Message() << "animal " << k << " scale " << s);
                const Level::AnimalNodes& a = l->animals[k];
                const eng::Size head = a.head1->contentSize(), body = a.body->contentSize();
                const eng::Vec2 p = kPlaces[order[k]];
                const eng::Rect r = l->animalArea(k);
                EXPECT_NEAR(r.minX(), p.x + shapes[k].headX * s - head.width * s * shapes[k].headAnchorX,
                            0.01f);
                EXPECT_NEAR(r.minY(), p.y - body.height * s * shapes[k].bodyAnchorY, 0.01f);
                EXPECT_NEAR(r.size.width, head.width * s, 0.01f);
                EXPECT_NEAR(r.size.height, head.height * s * 0.5f + body.height * s, 0.01f);
            }
            // Food held over the top of an animal's area opens that animal's mouth and no other.
            for (int k = 0; k < 3; ++k) {
                const eng::Rect r = l->animalArea(k);
                down(135, 70);
                move(r.midX(), r.maxY() - 2);
                for (int j = 0; j < 3; ++j) EXPECT_EQ(mouthOpen(l, j), j == k) << k << " " << j;
                move(kNeutral.x, kNeutral.y);
                up(kNeutral.x, kNeutral.y);
                l->food[0]->setPosition(135, 70);
            }
        }
    }
    EXPECT_EQ(orders.size(), 6u);
}

// ---- picking, dragging and mouths ----

TEST_F(ScenarioEdyat, APiecePickedStaysPutUntilTheFingerMovesThenFollowsInWholeUnits) {
    Level* l = enter();
    down(390 + 58, 70 + 24);  // inside the bone's box, near its corner
    EXPECT_EQ(l->drag_idx, kBone);
    EXPECT_EQ(l->food[kBone]->position(), eng::Vec2(390, 70));
    move(700.9f, 601.7f);
    EXPECT_EQ(l->food[kBone]->position(), eng::Vec2(700, 601));
    move(3.6f, 5.2f);  // toward zero
    EXPECT_EQ(l->food[kBone]->position(), eng::Vec2(3, 5));
    move(-3.6f, 5.2f);  // past the screen's edge: on the edge
    EXPECT_EQ(l->food[kBone]->position(), eng::Vec2(0, 5));
    up(kNeutral.x, kNeutral.y);
}

TEST_F(ScenarioEdyat, ATouchOnEmptyBeltDragsNothingAndOpensNoMouth) {
    Level* l = enter();
    stepSeconds(1);
    down(262, 70);  // between the first carrot and the bone
    EXPECT_EQ(l->drag_idx, -1);
    for (int k = 0; k < 3; ++k) {
        move(onAnimal(l, k).x, onAnimal(l, k).y);
        step();
        EXPECT_FALSE(mouthOpen(l, k)) << k;
    }
    up(onAnimal(l, 2).x, onAnimal(l, 2).y);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(l->food[i]->position(), eng::Vec2(135 + 255.0f * i, 70));
    EXPECT_TRUE(effectNames().empty());
    // Lifted over an animal with nothing in hand, the touch is the first tap that starts the clock.
    EXPECT_TRUE(stepUntil([&] { return l->is_running; }, 60));
}

TEST_F(ScenarioEdyat, AnyFoodOpensAFreeAnimalsMouthWhichShutsAgainOffIt) {
    Level* l = enter();
    down(390, 70);  // the bone
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        const eng::Vec2 p = onAnimal(l, k);
        move(p.x, p.y);
        EXPECT_TRUE(mouthOpen(l, k));
        EXPECT_EQ(l->food[kBone]->position(), eng::Vec2(std::trunc(p.x), std::trunc(p.y)));
        move(kNeutral.x, kNeutral.y);
        EXPECT_FALSE(mouthOpen(l, k));
        EXPECT_TRUE(l->animals[k].head1->isVisible());
    }
    up(kNeutral.x, kNeutral.y);
}

TEST_F(ScenarioEdyat, FoodLetGoBetweenTheAnimalsVanishesAtOnceWithoutASound) {
    Level* l = enter();
    stepSeconds(1);
    const eng::Rect dog = l->animalArea(Level::kDog), cat = l->animalArea(Level::kCat);
    ASSERT_LT(dog.maxX() + 20, cat.minX());
    const eng::Vec2 between{(dog.maxX() + cat.minX()) / 2, 350};
    for (int i : {kFish, kBone}) {
        SCOPED_TRACE(i);
        drag(l, i, between);
        EXPECT_EQ(l->drag_idx, -1);
        EXPECT_EQ(l->food[i]->position(), kPark);
        EXPECT_EQ(l->food[i]->numberOfRunningActions(), 0u);
        EXPECT_FALSE(l->food_thrown[i]);
        for (int k = 0; k < 3; ++k) EXPECT_FALSE(mouthOpen(l, k));
    }
    EXPECT_TRUE(effectNames().empty());
    EXPECT_EQ(l->score, 0);
    // The first of those lifted touches started the clock.
    EXPECT_TRUE(stepUntil([&] { return l->is_running; }, 60));
}

// A pause that cuts a drag (the back key, the background; the pause button needs the finger)
// puts the piece back on the belt at once, so nothing hangs in mid-air after continue, and the
// next touch on it picks it up.
TEST_F(ScenarioEdyat, APieceWhoseDragAPauseCutOffGoesBackWhereItWasPicked) {
    for (PauseWay how : {PauseWay::BackKey, PauseWay::Background}) {
        SCOPED_TRACE(name(how));
        SetUp();
        Level* l = enter();
        stepSeconds(1);
        const eng::Vec2 picked = l->food[kBone]->position();
        down(picked.x, picked.y);
        move(onAnimal(l, Level::kDog).x, onAnimal(l, Level::kDog).y);  // the dog opens its mouth
        ASSERT_TRUE(mouthOpen(l, Level::kDog));
        pauseBy(how);
        ASSERT_TRUE(l->menu->isVisible());
        EXPECT_EQ(l->food[kBone]->position(), picked);
        EXPECT_EQ(l->drag_idx, -1);
        EXPECT_FALSE(mouthOpen(l, Level::kDog));
        up(640, 700);  // the finger is lifted on the menu
        back();        // which closes again
        ASSERT_FALSE(l->menu->isVisible());
        step();
        EXPECT_EQ(l->food[kBone]->position(), picked);

        drag(l, kBone, onAnimal(l, Level::kDog));
        EXPECT_EQ(l->eat_idx[Level::kDog], kBone);
        EXPECT_EQ(l->score, 15);
    }
}

// A meal under way when the game pauses (the piece on its way to the mouth, the chewing, the
// growth) waits behind the menu: no sound, no growth until continue, then it ends as usual.
TEST_F(ScenarioEdyat, AMealWaitsThroughEveryPause) {
    for (PauseWay how : kPauseWays) {
        for (float into : {0.5f, 1.5f, 1.7f}) {  // to the mouth, the gulp, the growth
            SCOPED_TRACE(std::string(name(how)) + " at " + std::to_string(into) + " s");
            SetUp();
            Level* l = startPlay();
            Level::AnimalNodes& dog = l->animals[Level::kDog];
            drag(l, kBone, onAnimal(l, Level::kDog));
            ASSERT_EQ(l->eat_busy[Level::kDog], 1);
            stepSeconds(into);
            pauseBy(how);
            ASSERT_TRUE(l->menu->isVisible());
            const float scale = dog.container->scale(), head = dog.head1->scale();
            const eng::Vec2 piece = l->food[kBone]->position();
            const size_t sounds = effectNames().size();
            stepSeconds(5);
            EXPECT_EQ(dog.container->scale(), scale);
            EXPECT_EQ(dog.head1->scale(), head);
            EXPECT_EQ(l->food[kBone]->position(), piece);
            EXPECT_EQ(l->eat_busy[Level::kDog], 1);
            EXPECT_EQ(effectNames().size(), sounds);
            back();
            ASSERT_FALSE(l->menu->isVisible());
            stepSeconds(2);
            EXPECT_EQ(l->eat_busy[Level::kDog], 0);
            EXPECT_EQ(countEffect("DogBark3"), 1);
            EXPECT_NEAR(dog.container->scale(), 0.75f, 1e-5f);
        }
    }
}

// ---- meals ----

TEST_F(ScenarioEdyat, ARightMealScoresFifteenChewsAndGrowsTheAnimal) {
    struct Case {
        int animal, piece;
    } cases[] = {{Level::kDog, kBone}, {Level::kCat, kFish}, {Level::kHare, kCarrots[0]}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.animal);
        SetUp();
        Level* l = enter();
        stepSeconds(1);
        Level::AnimalNodes& a = l->animals[c.animal];
        drag(l, c.piece, onAnimal(l, c.animal));

        // Before the clock: the meal counts, and the drop does not start the clock.
        EXPECT_EQ(l->score, 15);
        EXPECT_EQ(l->score_label->string(), "0015");
        eng::Label* popup = findLabel(l, "+15");
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->position(), eng::Vec2(a.container->x() + 40, a.container->y() + 180));
        EXPECT_EQ(effectNames(), std::vector<std::string>{"eda"});
        EXPECT_EQ(l->eat_busy[c.animal], 1);
        EXPECT_EQ(l->eat_idx[c.animal], c.piece);
        EXPECT_EQ(l->drag_idx, -1);
        EXPECT_TRUE(a.head1->isVisible());

        // The piece shrinks into the mouth in 1 s; the x offset is not scaled.
        const eng::Vec2 mouth{a.container->x() + a.head1->x(), a.container->y() + (a.head1->y() - 30) * 0.7f};
        step(3);
        EXPECT_TRUE(mouthOpen(l, c.animal));  // chewing: the heads flip every 0.1 s
        step(6);
        EXPECT_FALSE(mouthOpen(l, c.animal));
        step(52);
        EXPECT_NEAR(l->food[c.piece]->x(), mouth.x, 0.01f);
        EXPECT_NEAR(l->food[c.piece]->y(), mouth.y, 0.01f);
        EXPECT_NEAR(l->food[c.piece]->scale(), 0, 1e-6f);

        // At 1.3 s the piece is parked at full size; the head swells and the animal grows.
        stepSeconds(0.3f);
        EXPECT_EQ(l->food[c.piece]->position(), kPark);
        EXPECT_FLOAT_EQ(l->food[c.piece]->scale(), 1);
        EXPECT_TRUE(a.head1->isVisible());
        EXPECT_FALSE(a.head2->isVisible());
        stepSeconds(0.5f);  // 1.8 s
        EXPECT_EQ(l->eat_busy[c.animal], 1);
        EXPECT_EQ(countEffect(kMealSounds[c.animal]), 0);
        EXPECT_GT(a.container->scale(), 0.7f);
        stepSeconds(0.15f);  // 1.95 s
        EXPECT_EQ(l->eat_busy[c.animal], 0);
        EXPECT_EQ(l->eat_idx[c.animal], -1);
        EXPECT_EQ(effectNames(), (std::vector<std::string>{"eda", kMealSounds[c.animal]}));
        EXPECT_NEAR(a.container->scale(), 0.75f, 1e-5f);
        EXPECT_FLOAT_EQ(a.head1->scale(), 1);
        EXPECT_EQ(l->score, 15);
        EXPECT_FALSE(l->is_running);
    }
}

TEST_F(ScenarioEdyat, AfterNMealsAnAnimalHasGrownByFiveHundredthsEach) {
    Level* l = enter();
    stepSeconds(1);
    Level::AnimalNodes& hare = l->animals[Level::kHare];
    for (int n = 1; n <= 3; ++n) {
        // The grown area still takes the drop where it is now.
        drag(l, kCarrots[n - 1], onAnimal(l, Level::kHare));
        ASSERT_EQ(l->eat_idx[Level::kHare], kCarrots[n - 1]) << n;
        ASSERT_TRUE(stepUntil([&] { return !l->eat_busy[Level::kHare]; }, 120));
        EXPECT_NEAR(hare.container->scale(), 0.7f + 0.05f * n, 1e-5f) << n;
        EXPECT_EQ(l->score, 15 * n);
    }
    EXPECT_EQ(countEffect("zayac"), 3);
    // The mouth a meal heads for follows the grown scale; its x offset is not scaled.
    l->food[kFish]->setTag(3);
    drag(l, kFish, onAnimal(l, Level::kHare));
    stepSeconds(1.05f);
    EXPECT_NEAR(l->food[kFish]->y(), hare.container->y() + (180 - 30) * 0.85f, 0.01f);
    EXPECT_NEAR(l->food[kFish]->x(), hare.container->x() + 30, 0.01f);
    ASSERT_TRUE(stepUntil([&] { return !l->eat_busy[Level::kHare]; }, 120));
    EXPECT_NEAR(hare.container->scale(), 0.9f, 1e-5f);
}

// An animal fed again and again stops growing where, swaying and gulping, it still stays below
// the counter at the top of the screen.
TEST_F(ScenarioEdyat, GrowthStopsWhereTheAnimalStillFitsBelowTheCounter) {
    Level* l = startPlay();
    const float counterBottom = l->score_label->boundingBox().minY();
    for (int k = 0; k < Level::kAnimals; ++k) {
        SCOPED_TRACE(k);
        Level::AnimalNodes& a = l->animals[k];
        float before = 0;
        for (int meal = 0; meal < 30; ++meal) {
            before = a.container->scale();
            l->food[kFish]->setTag(k + 1);
            l->drag_idx = kFish;
            l->jump_jivotnoe(k);
            ASSERT_TRUE(stepUntil([&] { return !l->eat_busy[k]; }, 120));
        }
        EXPECT_EQ(a.container->scale(), before);  // no longer growing
        EXPECT_GT(a.container->scale(), 1.0f);    // after a fair bit of growth
        float top = 0;
        for (int tick = 0; tick < 260; ++tick) {  // a whole sway, and a meal's gulp in it
            if (tick == 10) {
                l->drag_idx = kFish;
                l->jump_jivotnoe(k);
            }
            step();
            for (eng::Node* part : a.container->children()) {
                if (!part->isVisible()) continue;
                const eng::Size sz = part->contentSize();
                for (eng::Vec2 c : {eng::Vec2{0, 0}, eng::Vec2{sz.width, 0}, eng::Vec2{0, sz.height},
                                    eng::Vec2{sz.width, sz.height}})
                    top = std::max(top, part->convertToWorldSpace(c).y);
            }
        }
        EXPECT_LT(top, counterBottom);
        EXPECT_GT(top, counterBottom - 40);  // and it grew close to it
    }
}

TEST_F(ScenarioEdyat, RightFoodFeedsEvenWhenTheMouthIsShutAtTheDrop) {
    Level* l = enter();
    down(900, 70);  // the fish
    move(kNeutral.x, kNeutral.y);
    ASSERT_FALSE(mouthOpen(l, Level::kCat));
    const eng::Vec2 cat = onAnimal(l, Level::kCat);
    up(cat.x, cat.y);  // the last move left the piece off the cat; the lift is on it
    EXPECT_EQ(l->eat_idx[Level::kCat], kFish);
    EXPECT_EQ(l->score, 15);
}

// ---- throwing away ----

TEST_F(ScenarioEdyat, WrongFoodIsThrownToTheUpperLeftAndParkedWhenItLands) {
    Level* l = enter();
    stepSeconds(1);
    const eng::Vec2 dog = onAnimal(l, Level::kDog);
    drag(l, kFish, dog);
    EXPECT_EQ(l->drag_idx, -1);
    EXPECT_TRUE(l->food_thrown[kFish]);
    EXPECT_EQ(l->eat_busy[Level::kDog], 0);
    EXPECT_FALSE(mouthOpen(l, Level::kDog));
    EXPECT_EQ(l->score, 0);
    // It backs off a little before it flies.
    step(15);
    EXPECT_GT(l->food[kFish]->x(), std::trunc(dog.x));
    step(44);
    EXPECT_LT(l->food[kFish]->x(), 0);
    EXPECT_GT(l->food[kFish]->y(), 768);
    // A piece picked up meanwhile stays in the hand when the throw lands.
    const eng::Vec2 held{500, 500};
    down(l->food[kBone]->x(), l->food[kBone]->y());
    move(held.x, held.y);
    step(2);
    EXPECT_EQ(l->food[kFish]->position(), kPark);
    EXPECT_FALSE(l->food_thrown[kFish]);
    EXPECT_EQ(l->drag_idx, kBone);
    EXPECT_EQ(l->food[kBone]->position(), held);
    up(kNeutral.x, kNeutral.y);
    EXPECT_TRUE(effectNames().empty());
    // Parked, it is in the pool again.
    for (int i = 0; i < Level::kFood; ++i)
        if (i != kFish) l->food[i]->setPosition(1000, 70);
    l->add_kost();
    EXPECT_EQ(l->food[kFish]->position(), eng::Vec2(1410, 70));
}

TEST_F(ScenarioEdyat, FoodForAChewingAnimalIsThrownWithoutDisturbingTheMeal) {
    Level* l = enter();
    stepSeconds(1);
    l->food[kCarrots[0]]->setTexture("EdyatLevel/kost.png");
    l->food[kCarrots[0]]->setTag(1);  // a second bone
    Level::AnimalNodes& dog = l->animals[Level::kDog];
    drag(l, kBone, onAnimal(l, Level::kDog));
    ASSERT_EQ(l->eat_idx[Level::kDog], kBone);
    step(20);
    const size_t headActions = dog.head1->numberOfRunningActions();
    const bool head1Shown = dog.head1->isVisible();

    // Held over the chewing dog, the bone opens nothing; let go there, it is thrown away.
    const eng::Vec2 p = onAnimal(l, Level::kDog);
    const eng::Vec2 from = l->food[kCarrots[0]]->position();
    down(from.x, from.y);
    move(p.x, p.y);
    EXPECT_EQ(dog.head1->isVisible(), head1Shown);
    up(p.x, p.y);
    EXPECT_TRUE(l->food_thrown[kCarrots[0]]);
    EXPECT_EQ(dog.head1->isVisible(), head1Shown);
    EXPECT_NE(dog.head2->isVisible(), head1Shown);
    EXPECT_EQ(dog.head1->numberOfRunningActions(), headActions);
    EXPECT_EQ(l->eat_idx[Level::kDog], kBone);
    EXPECT_EQ(l->eat_busy[Level::kDog], 1);

    // The first meal ends as it would have: once, at 1.9 s, with one bark and one growth.
    ASSERT_TRUE(stepUntil([&] { return !l->eat_busy[Level::kDog]; }, 120));
    EXPECT_NEAR(dog.container->scale(), 0.75f, 1e-5f);
    EXPECT_EQ(l->score, 15);
    EXPECT_EQ(effectNames(), (std::vector<std::string>{"eda", "DogBark3"}));
    EXPECT_EQ(l->food[kCarrots[0]]->position(), kPark);  // landed meanwhile
    EXPECT_FALSE(l->food_thrown[kCarrots[0]]);
}

// A thrown piece belongs to its throw until it lands: the belt does not shift it, nor park it past
// the left edge, a touch cannot catch it in the air, and the spawn draw cannot take it.
TEST_F(ScenarioEdyat, AThrownPieceIsLeftToItsThrowUntilItLands) {
    Level* l = startPlay();
    l->belt_speed = 60;  // so that a shift by the belt could not hide in a rounding
    const int i = kCarrots[2];
    const eng::Vec2 dog = onAnimal(l, Level::kDog);
    const eng::Vec2 from = l->food[i]->position();
    down(from.x, from.y);
    move(dog.x, dog.y);
    // The same throw on a stand-in that nothing else moves.
    eng::Sprite* probe = l->add(eng::Sprite::create());
    probe->setPosition(std::trunc(dog.x), std::trunc(dog.y));
    probe->runAction(eng::act::easeBackIn(eng::act::moveTo(1, {-200, 1000})));
    up(dog.x, dog.y);
    ASSERT_TRUE(l->food_thrown[i]);
    bool caught = false;
    for (int f = 0; f < 59; ++f) {
        step();
        ASSERT_EQ(l->food[i]->position(), probe->position()) << f;
        ASSERT_LT(l->food[i]->x(), 1665) << f;
        // A touch on it in the air picks nothing.
        const eng::Vec2 at = l->food[i]->position();
        down(at.x, at.y);
        caught = caught || l->drag_idx == i;
        up(kNeutral.x, kNeutral.y);
        // Nor does a new piece come out of it, whenever one enters.
        l->add_kost();
        ASSERT_TRUE(l->food_thrown[i]);
        ASSERT_NE(l->food[i]->position(), eng::Vec2(1410, 70)) << f;
    }
    EXPECT_FALSE(caught);
    step(2);
    EXPECT_EQ(l->food[i]->position(), kPark);  // the landing parks the thrown piece itself
    EXPECT_FALSE(l->food_thrown[i]);
    EXPECT_EQ(l->drag_idx, -1);
}

// ---- the belt ----

TEST_F(ScenarioEdyat, TheBeltShiftsPiecesLeftAndParksThemPastTheLeftEdge) {
    Level* l = enter();
    // Ticks by hand: the clock has not started, so nothing else moves the belt.
    l->food[kBone]->setPosition(-101, 70);      // its box is 120 wide: still partly on screen
    l->food[kFish]->setPosition(-103, 70);      // one tick more and it is gone
    l->food[kEntrance]->setPosition(1664, 70);  // just short of parked: it moves
    l->spec8_onTimePassed(0);
    EXPECT_EQ(l->food[kBone]->position(), eng::Vec2(-119, 70));
    EXPECT_EQ(l->food[kFish]->position(), kPark);
    EXPECT_EQ(l->food[kCarrots[0]]->position(), eng::Vec2(135 - 18, 70));
    EXPECT_EQ(l->food[kEntrance]->position(), eng::Vec2(1664 - 18, 70));
    for (int i = 6; i < Level::kFood; ++i) EXPECT_EQ(l->food[i]->position(), kPark) << i;
    l->spec8_onTimePassed(0);
    EXPECT_EQ(l->food[kBone]->position(), kPark);
}

TEST_F(ScenarioEdyat, ANewPieceEntersEveryFloorOf255OverTheSpeedTicks) {
    struct Case {
        int speed, every;
    } cases[] = {{18, 14}, {19, 13}, {25, 10}, {42, 6}, {128, 1}, {300, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        SetUp();
        Level* l = enter();
        // The first piece enters on tick 14 at any speed: the count starts at 14.
        l->belt_speed = c.speed;
        std::vector<int> entries;
        for (int tick = 1; tick <= 14 + 3 * c.every; ++tick) {
            std::vector<bool> parked(Level::kFood);
            for (int i = 0; i < Level::kFood; ++i) parked[i] = l->isParked(i);
            l->spec8_onTimePassed(0);
            int entered = 0;
            for (int i = 0; i < Level::kFood; ++i) {
                if (!parked[i] || l->isParked(i)) continue;
                ++entered;
                EXPECT_EQ(l->food[i]->position(), eng::Vec2(1410, 70));  // not moved on its first tick
            }
            ASSERT_LE(entered, 1);
            if (entered) entries.push_back(tick);
        }
        const std::vector<int> expected = {14, 14 + c.every, 14 + 2 * c.every, 14 + 3 * c.every};
        EXPECT_EQ(entries, expected);
    }
}

TEST_F(ScenarioEdyat, TheBeltGainsOneUnitEveryTwoAndAHalfSecondsOnlyDuringPlay) {
    Level* l = enter();
    stepSeconds(2.6f);  // the dog has blinked once: no speed-up before the clock
    EXPECT_EQ(l->belt_speed, 18);
    tap(kNeutral.x, kNeutral.y);
    int frames = 156 + 1;
    while (!l->is_running && frames < 300) {
        step();
        ++frames;
    }
    // The speed-up keeps to the dog's blink from the level's start: 5 s, 7.5 s, 10 s, ...
    while (l->belt_speed == 18 && frames < 400) {
        step();
        ++frames;
    }
    EXPECT_EQ(l->belt_speed, 19);
    EXPECT_NEAR(frames, 300, 1);
    // A piece on the belt moves by the current speed every tick: 24 ticks a second.
    const float x = l->food[kEntrance]->x();
    stepSeconds(1);
    EXPECT_NEAR(l->food[kEntrance]->x(), x - 24 * 19, 0.01f);
    stepSeconds(2.5f);
    EXPECT_EQ(l->belt_speed, 20);
}

TEST_F(ScenarioEdyat, TheBeltLeavesTheDraggedAndTheEatenPiecesAlone) {
    Level* l = startPlay();
    // An eaten piece: fed to the hare from where the belt has carried it.
    const int eaten = kCarrots[2];
    drag(l, eaten, onAnimal(l, Level::kHare));
    ASSERT_EQ(l->eat_idx[Level::kHare], eaten);
    const eng::Vec2 mouth{l->animals[Level::kHare].container->x() + 30,
                          l->animals[Level::kHare].container->y() + 150 * 0.7f};
    // A dragged piece, held still on the belt where it was picked.
    const int held = kFish;
    const eng::Vec2 at = l->food[held]->position();
    down(at.x, at.y);
    ASSERT_EQ(l->drag_idx, held);
    const float other = l->food[kEntrance]->x();
    stepSeconds(1.05f);
    EXPECT_EQ(l->food[held]->position(), at);
    EXPECT_LT(l->food[kEntrance]->x(), other - 400);  // while the belt ran
    EXPECT_NEAR(l->food[eaten]->x(), mouth.x, 0.01f);
    EXPECT_NEAR(l->food[eaten]->y(), mouth.y, 0.01f);
    // Parked at 1.3 s but still the hare's until 1.9 s, the eaten piece is not put on the belt,
    // where nothing would move it: with every other piece in use, none enters.
    stepSeconds(0.3f);
    ASSERT_EQ(l->food[eaten]->position(), kPark);
    ASSERT_EQ(l->eat_idx[Level::kHare], eaten);
    for (int i = 0; i < Level::kFood; ++i)
        if (i != eaten && i != held) l->food[i]->setPosition(700, 300);
    l->add_kost();
    EXPECT_EQ(l->food[eaten]->position(), kPark);
    up(kNeutral.x, kNeutral.y);
    EXPECT_EQ(l->food[held]->position(), kPark);
}

// ---- blinking and sway ----

TEST_F(ScenarioEdyat, EachAnimalBlinksOnItsOwnBeat) {
    Level* l = enter();
    // Cat every 2 s for 0.4 s, hare every 1.8 s for 0.3 s, dog every 2.5 s for 0.3 s.
    struct Moment {
        float at;
        bool dog, cat, hare;  // eyes shut
    } moments[] = {
        {1.75f, false, false, false}, {1.85f, false, false, true},  {2.05f, false, true, true},
        {2.15f, false, true, false},  {2.45f, false, false, false}, {2.55f, true, false, false},
        {2.85f, false, false, false}, {3.65f, false, false, true},  {4.05f, false, true, false},
    };
    float now = 0;
    for (const Moment& m : moments) {
        SCOPED_TRACE(m.at);
        stepSeconds(m.at - now);
        now = m.at;
        const bool shut[3] = {m.dog, m.cat, m.hare};
        for (int k = 0; k < 3; ++k) {
            for (int h = 0; h < 2; ++h) {
                EXPECT_EQ(l->animals[k].eyes_shut[h]->isVisible(), shut[k]) << k << h;
                EXPECT_EQ(l->animals[k].eyes_open[h]->isVisible(), !shut[k]) << k << h;
            }
        }
    }
}

TEST_F(ScenarioEdyat, TailsHeadsAndEarsSwayWithOnePhase) {
    Level* l = enter();
    struct Sway {
        eng::Sprite* node;
        float base, amplitude, frequency;
        bool cosine;
    } sways[] = {
        {l->animals[Level::kDog].swaying[0], 30, -15, 8, false},
        {l->animals[Level::kDog].head1, 0, 10, 2, false},
        {l->animals[Level::kCat].head1, 3, 3, 1, false},
        {l->animals[Level::kCat].swaying[0], -40, 70, 1, false},
        {l->animals[Level::kHare].head1, 0, 8, 1, false},
        {l->animals[Level::kHare].swaying[0], 0, 40, 2, false},
        {l->animals[Level::kHare].swaying[1], 0, 30, 2, true},
    };
    stepSeconds(1);  // 24 ticks
    EXPECT_NEAR(l->wobble, 0.6f, 1e-4f);
    for (const Sway& s : sways)
        EXPECT_NEAR(s.node->rotation(),
                    s.base + s.amplitude * (s.cosine ? std::cos(s.frequency * l->wobble)
                                                     : std::sin(s.frequency * l->wobble)),
                    1e-3f);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(l->animals[k].head2->rotation(), 0);  // an open mouth is upright
    // The phase starts again after a full turn.
    l->wobble = 6.28f;
    l->spec7_onTimePassed(0);
    EXPECT_FLOAT_EQ(l->wobble, 0.025f);
}

// ---- the end ----

TEST_F(ScenarioEdyat, OneClockTurnEndsTheGameWithTheThreeAnimalsNoddingOnThePanel) {
    eng::settings().setInt(kKey, 30);
    Level* l = enter();
    stepSeconds(1);
    drag(l, kBone, onAnimal(l, Level::kDog));  // before the clock: counts
    step(10);
    drag(l, kCarrots[2], onAnimal(l, Level::kHare));
    step(120);
    tap(kNeutral.x, kNeutral.y);
    ASSERT_TRUE(stepUntil([&] { return l->is_running; }, 60));
    drag(l, kFish, onAnimal(l, Level::kCat));
    step(120);
    ASSERT_LT(l->food[kEntrance]->x(), 1200);  // the second fish has come in
    drag(l, kEntrance, onAnimal(l, Level::kCat));
    EXPECT_EQ(l->score, 60);

    ASSERT_TRUE(stepUntil([&] { return l->is_finished; }, 60 * 61));
    EXPECT_TRUE(l->is_ending);
    EXPECT_EQ(eng::settings().getInt(kKey, 0), 60);
    EXPECT_EQ(l->belt_speed, 18 + 24);  // one speed-up every 2.5 s of the minute

    // The portrait: cat, hare, dog at scale 0.4 over the end picture.
    eng::Sprite* frame = l->panel->frame_pic;
    ASSERT_NE(findByPicture(frame, "EdyatLevel/all_wins.png"), nullptr);
    const std::vector<eng::Node*>& kids = frame->children();
    ASSERT_EQ(kids.size(), 4u);
    struct Group {
        eng::Vec2 at;
        std::vector<const char*> pictures;  // the group's own children
    } groups[] = {
        {{295, 320}, {"EdyatLevel/kot_hvost.png", "EdyatLevel/kot_telo.png", "EdyatLevel/kot_golova1.png"}},
        {{155, 320}, {"EdyatLevel/zayac_telo.png", nullptr}},
        {{225, 310},
         {"EdyatLevel/sobaka_hvost.png", "EdyatLevel/sobaka_telo.png", "EdyatLevel/sobaka_golova1.png"}},
    };
    for (int g = 0; g < 3; ++g) {
        SCOPED_TRACE(g);
        const eng::Node* group = kids[1 + g];
        EXPECT_EQ(group->position(), groups[g].at);
        EXPECT_FLOAT_EQ(group->scale(), 0.4f);
        ASSERT_EQ(group->children().size(), groups[g].pictures.size());
        for (size_t c = 0; c < groups[g].pictures.size(); ++c) {
            const auto* s = static_cast<const eng::Sprite*>(group->children()[c]);
            EXPECT_EQ(s->picturePath(), groups[g].pictures[c] ? groups[g].pictures[c] : "");
        }
    }
    eng::Node* catHead = kids[1]->children()[2];
    eng::Node* hareHead = kids[2]->children()[1];
    eng::Node* dogHead = kids[3]->children()[2];
    EXPECT_EQ(hareHead->position(), eng::Vec2(30, 235));
    ASSERT_EQ(hareHead->children().size(), 4u);
    const char* hareHeadPictures[] = {"EdyatLevel/zayac_uho1.png", "EdyatLevel/zayac_uho2.png",
                                      "EdyatLevel/zayac_golova1.png", "EdyatLevel/zayac_glaza1.png"};
    const eng::Vec2 hareHeadPlaces[] = {{-40, 62}, {30, 62}, {0, 0}, {4, -8}};
    for (int c = 0; c < 4; ++c) {
        const auto* s = static_cast<const eng::Sprite*>(hareHead->children()[c]);
        EXPECT_EQ(s->picturePath(), hareHeadPictures[c]);
        EXPECT_EQ(s->position(), hareHeadPlaces[c]);
    }
    for (auto [head, eyes] : {std::pair{catHead, "EdyatLevel/kot_glaza1.png"},
                              std::pair{dogHead, "EdyatLevel/sobaka_glaza1.png"}}) {
        ASSERT_EQ(head->children().size(), 1u);
        EXPECT_EQ(static_cast<eng::Sprite*>(head->children()[0])->picturePath(), eyes);
    }

    // Nodding: down 10 in 0.3 s, back up in 0.15 s; the cat and the hare tilt as they nod.
    struct Look {
        eng::Node* head;
        float y, restRotation, lowRotation;
    } looks[] = {{dogHead, 222, 0, 0}, {catHead, 202, 10, 0}, {hareHead, 235, -10, 0}};
    for (const Look& k : looks) {
        EXPECT_NEAR(k.head->y(), k.y, 0.01f);
        EXPECT_NEAR(k.head->rotation(), k.restRotation, 0.01f);
    }
    stepSeconds(0.3f);
    for (const Look& k : looks) {
        EXPECT_NEAR(k.head->y(), k.y - 10, 0.01f);
        EXPECT_NEAR(k.head->rotation(), k.lowRotation, 0.01f);
    }
    EXPECT_NEAR(hareHead->children()[0]->rotation(), -20, 0.01f);
    EXPECT_NEAR(hareHead->children()[1]->rotation(), 20, 0.01f);
    stepSeconds(0.15f);
    for (const Look& k : looks) {
        EXPECT_NEAR(k.head->y(), k.y, 0.01f);
        EXPECT_NEAR(k.head->rotation(), k.restRotation, 0.01f);
    }

    // Behind the panel the belt keeps running and the animals keep swaying and blinking.
    const float wobble = l->wobble;
    std::vector<float> xs;
    for (const eng::Sprite* f : l->food) xs.push_back(f->x());
    int blinks = 0;
    for (int f = 0; f < 150; ++f) {
        step();
        blinks += l->animals[Level::kCat].eyes_shut[0]->isVisible();
    }
    EXPECT_NE(l->wobble, wobble);
    EXPECT_GT(blinks, 0);
    int moved = 0;
    for (int i = 0; i < Level::kFood; ++i) moved += l->food[i]->x() != xs[i];
    EXPECT_GT(moved, 0);
    // And touches go to the panel only: no piece is picked.
    const eng::Sprite* onScreen =
        *std::find_if(std::begin(l->food), std::end(l->food),
                      [](const eng::Sprite* f) { return f->x() > 60 && f->x() < 1220; });
    down(onScreen->x(), onScreen->y());
    EXPECT_EQ(l->drag_idx, -1);
    up(onScreen->x(), onScreen->y());
}

// ---- the game binary ----

class BinaryEdyatScript : public binary_test::BinaryFixture {};

TEST_F(BinaryEdyatScript, ScriptFeedsEachAnimalAndPlaysToThePanel) {
    using namespace binary_test;
    // The script's drags are laid out for the places and the food of seed 1.
    const Json d = playLevelScript("edyat_level.txt", 4);
    ASSERT_TRUE(d.is_object());
    EXPECT_EQ(d["scenes"].back(), "edyat_level");
    EXPECT_EQ(readPngSize(dir_ / "edyat_level_mid.png").width, 1280u);

    const Json& tree = d["tree"];
    EXPECT_EQ(spritesWithPicture(tree, "EdyatLevel/all_wins.png").size(), 1u);  // the panel is up
    // Each animal has eaten: its own sound after its meal.
    std::multiset<std::string> sounds;
    for (const Json& e : d["audio"]["effects"]) sounds.insert(e["name"].get<std::string>());
    for (const char* s : kMealSounds) EXPECT_GE(sounds.count(s), 1u) << s;
    const int score = d["settings"].value(kKey, 0);
    EXPECT_GE(score, 45);
    EXPECT_EQ(score % 15, 0);
    char counter[8];
    std::snprintf(counter, sizeof counter, "%04d", score);
    EXPECT_EQ(labelsWithText(tree, counter).size(), 1u);
}

}  // namespace
