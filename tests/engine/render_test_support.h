// Helpers shared by the render-list tests: a texture source that names what it was asked for,
// and measures of the triangles a list holds.
#pragma once

#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/render_list.h"

namespace rendertest {

// Stands in for the real texture source. It gives each distinct request a stable id and records
// what was asked, so a test can predict textures with idFor() and check which requests the list
// made. Tests may set regions, opaque and missingFont before a draw to change the answers.
class FakeTextures : public eng::TextureSource {
  public:
    // A region that names its own texture keeps it, so several pictures can share one page; a
    // region without one gets an id made from the path. The opaque flag comes from the set in
    // either case and overrides the region's.
    eng::PictureTexture picture(const std::string& relPath) override {
        ++pictureCalls;
        auto it = regions.find(relPath);
        eng::PictureTexture pic = it == regions.end() ? eng::PictureTexture{} : it->second;
        if (pic.texture == eng::kNoTexture) pic.texture = idFor("picture:" + relPath);
        pic.opaque = opaque.count(relPath) != 0;
        return pic;
    }
    // The request is logged before the early return, so even refused texts show up in texts. The
    // size is cut to a whole number in the key: 45.9 would read as 45.
    eng::TextureId text(const std::string& font, float size, const std::string& text) override {
        texts.push_back(font + "|" + std::to_string(static_cast<int>(size)) + "|" + text);
        if (text.empty() || missingFont) return eng::kNoTexture;
        return idFor("text:" + texts.back());
    }
    eng::TextureId particleDot() override { return idFor("dot"); }

    // Ids count up from 1 in the order keys are first seen, and entries are never removed, so the
    // map's size always gives an unused number.
    eng::TextureId idFor(const std::string& key) {
        auto it = ids.find(key);
        if (it != ids.end()) return it->second;
        const auto id = static_cast<eng::TextureId>(ids.size() + 1);
        ids.emplace(key, id);
        return id;
    }

    std::map<std::string, eng::TextureId> ids;
    // Pictures shown from part of a texture (an atlas page), and those that are fully opaque.
    std::map<std::string, eng::PictureTexture> regions;
    std::set<std::string> opaque;
    std::vector<std::string> texts;
    int pictureCalls = 0;
    bool missingFont = false;
};

struct Triangle {
    eng::RenderVertex a, b, c;
};

// Indices are relative to the command's firstVertex, not to the whole vertex array. Six indices
// give triangles at i = 0 and 3; an incomplete group at the end is dropped.
inline std::vector<Triangle> triangles(const eng::RenderList& list, const eng::RenderCommand& cmd) {
    std::vector<Triangle> out;
    const auto& v = list.vertices();
    const auto& idx = list.indices();
    for (uint32_t i = 0; i + 2 < cmd.indexCount; i += 3) {
        const auto at = [&](uint32_t k) { return v[cmd.firstVertex + idx[cmd.firstIndex + i + k]]; };
        out.push_back({at(0), at(1), at(2)});
    }
    return out;
}

inline std::vector<Triangle> triangles(const eng::RenderList& list) {
    std::vector<Triangle> out;
    for (const auto& cmd : list.commands()) {
        auto t = triangles(list, cmd);
        out.insert(out.end(), t.begin(), t.end());
    }
    return out;
}

// Half the cross product of two edges. The absolute value makes winding irrelevant, so mirrored
// quads count as positive too.
inline double area(const Triangle& t) {
    return std::fabs((double(t.b.x) - t.a.x) * (double(t.c.y) - t.a.y) -
                     (double(t.c.x) - t.a.x) * (double(t.b.y) - t.a.y)) *
           0.5;
}

// Overlapping triangles are each counted in full.
inline double totalArea(const eng::RenderList& list) {
    double sum = 0;
    for (const Triangle& t : triangles(list)) sum += area(t);
    return sum;
}

// Starts inside out, so the first vertex sets all four sides; a list without triangles leaves min
// above max.
struct Bounds {
    float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
};

inline Bounds bounds(const eng::RenderList& list) {
    Bounds b;
    for (const Triangle& t : triangles(list))
        for (const auto& v : {t.a, t.b, t.c}) {
            b.minX = std::fmin(b.minX, v.x);
            b.maxX = std::fmax(b.maxX, v.x);
            b.minY = std::fmin(b.minY, v.y);
            b.maxY = std::fmax(b.maxY, v.y);
        }
    return b;
}

}  // namespace rendertest
