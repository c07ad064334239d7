// The atlas packer: every item lands on a page, inside it and clear of every other item; pages
// are no larger than they need to be; what cannot fit is said so rather than squeezed.
#include "engine/atlas_packer.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using eng::atlas::Item;
using eng::atlas::Layout;

bool overlap(const Item& a, const eng::atlas::Placement& pa, const Item& b, const eng::atlas::Placement& pb) {
    return pa.page == pb.page && pa.x < pb.x + b.width && pb.x < pa.x + a.width && pa.y < pb.y + b.height &&
           pb.y < pa.y + a.height;
}

// Each placed item inside its page, no two overlapping, each page exactly as large as what is on it.
void expectSoundLayout(const std::vector<Item>& items, const Layout& l, int maxSide) {
    ASSERT_EQ(l.places.size(), items.size());
    std::vector<eng::atlas::PageSize> reach(l.pages.size());
    for (size_t i = 0; i < items.size(); ++i) {
        const auto& p = l.places[i];
        if (p.page < 0) continue;
        ASSERT_LT(p.page, static_cast<int>(l.pages.size()));
        const auto& page = l.pages[p.page];
        EXPECT_GE(p.x, 0);
        EXPECT_GE(p.y, 0);
        EXPECT_LE(p.x + items[i].width, page.width) << "item " << i;
        EXPECT_LE(p.y + items[i].height, page.height) << "item " << i;
        reach[p.page].width = std::max(reach[p.page].width, p.x + items[i].width);
        reach[p.page].height = std::max(reach[p.page].height, p.y + items[i].height);
        for (size_t j = 0; j < i; ++j)
            if (l.places[j].page >= 0)
                EXPECT_FALSE(overlap(items[i], p, items[j], l.places[j])) << i << " and " << j;
    }
    for (size_t k = 0; k < l.pages.size(); ++k) {
        EXPECT_LE(l.pages[k].width, maxSide);
        EXPECT_LE(l.pages[k].height, maxSide);
        EXPECT_EQ(l.pages[k].width, reach[k].width) << "page " << k << " is wider than what is on it";
        EXPECT_EQ(l.pages[k].height, reach[k].height) << "page " << k << " is taller than what is on it";
    }
}

TEST(AtlasPacker, LayoutsAreSoundAndAsSmallAsTheyNeed) {
    std::mt19937 gen(3);
    std::uniform_int_distribution<int> side(1, 300);
    std::vector<Item> random;
    for (int i = 0; i < 120; ++i) random.push_back({side(gen), side(gen)});
    struct Case {
        const char* name;
        std::vector<Item> items;
        int maxSide;
        size_t pages;
    };
    const Case cases[] = {
        {"one item: a page of its size", {{130, 70}}, 4096, 1},
        {"a level's worth: a background and small pictures on one page",
         {{1282, 770}, {122, 62}, {98, 98}, {362, 262}, {82, 82}, {34, 34}, {202, 202}},
         4096,
         1},
        {"many random sizes", random, 2048, 0},
        {"more than one page holds",
         {{1000, 1000}, {1000, 1000}, {1000, 1000}, {1000, 1000}, {1000, 1000}},
         2048,
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Layout l = eng::atlas::pack(c.items, c.maxSide);
        expectSoundLayout(c.items, l, c.maxSide);
        for (const auto& p : l.places) EXPECT_GE(p.page, 0);
        if (c.pages) EXPECT_EQ(l.pages.size(), c.pages);
    }
    // Little memory is wasted: the random sizes fill most of their pages.
    const Layout l = eng::atlas::pack(random, 2048);
    int64_t used = 0;
    for (const Item& it : random) used += int64_t{it.width} * it.height;
    EXPECT_GT(static_cast<double>(used) / static_cast<double>(l.area()), 0.8);
}

TEST(AtlasPacker, WhatCannotGoOnAPageIsLeftOff) {
    const std::vector<Item> items = {{64, 64}, {5000, 10}, {10, 4097}, {0, 30}, {30, 0}, {4096, 4096}};
    const Layout l = eng::atlas::pack(items, 4096);
    expectSoundLayout(items, l, 4096);
    const bool placed[] = {true, false, false, false, false, true};
    for (size_t i = 0; i < items.size(); ++i) EXPECT_EQ(l.places[i].page >= 0, placed[i]) << "item " << i;
    EXPECT_EQ(l.pages.size(), 2u);  // the full-size item cannot share
    EXPECT_TRUE(eng::atlas::pack({}, 4096).pages.empty());
}

}  // namespace
