#include "engine/atlas_packer.h"

#include <algorithm>
#include <numeric>

namespace eng::atlas {
namespace {

// The narrowest page width tried besides the widest item's own, and the most copies of the widest
// item side by side that a tried width holds.
constexpr int kNarrowestWidth = 256;
constexpr int kMostCopiesAcross = 16;

// The top edge of what is placed so far, as runs of equal height from left to right. y grows
// downwards from the page's top, so a run's y is the first free row under it.
class Skyline {
  public:
    Skyline(int width, int height) : width_(width), height_(height) { runs_.push_back({0, 0, width}); }

    // The lowest spot for a w x h item (leftmost among equals); false when it does not fit.
    bool place(int w, int h, Placement& out) {
        int bestTop = height_ + 1, bestX = 0, bestY = 0;
        for (size_t i = 0; i < runs_.size(); ++i) {
            const int x = runs_[i].x;
            if (x + w > width_) break;
            int y = 0;
            for (size_t j = i; j < runs_.size() && runs_[j].x < x + w; ++j) y = std::max(y, runs_[j].y);
            if (y + h > height_ || y + h >= bestTop) continue;
            bestTop = y + h;
            bestX = x;
            bestY = y;
        }
        if (bestTop > height_) return false;
        raise(bestX, bestY + h, w);
        out.x = bestX;
        out.y = bestY;
        usedWidth_ = std::max(usedWidth_, bestX + w);
        usedHeight_ = std::max(usedHeight_, bestY + h);
        return true;
    }

    PageSize used() const { return {usedWidth_, usedHeight_}; }

  private:
    struct Run {
        int x, y, width;
    };

    // Lifts [x, x + w) to height y, merging neighbours of equal height.
    void raise(int x, int y, int w) {
        std::vector<Run> next;
        next.reserve(runs_.size() + 2);
        bool inserted = false;
        for (const Run& r : runs_) {
            const int end = r.x + r.width;
            if (end <= x || r.x >= x + w) {
                if (r.x >= x + w && !inserted) {
                    next.push_back({x, y, w});
                    inserted = true;
                }
                next.push_back(r);
                continue;
            }
            if (r.x < x) next.push_back({r.x, r.y, x - r.x});
            if (!inserted) {
                next.push_back({x, y, w});
                inserted = true;
            }
            if (end > x + w) next.push_back({x + w, r.y, end - (x + w)});
        }
        if (!inserted) next.push_back({x, y, w});
        runs_.clear();
        for (const Run& r : next) {
            if (!runs_.empty() && runs_.back().y == r.y)
                runs_.back().width += r.width;
            else
                runs_.push_back(r);
        }
    }

    int width_, height_;
    int usedWidth_ = 0, usedHeight_ = 0;
    std::vector<Run> runs_;
};

// Every item on pages of one width, tallest first, each on the first page where it fits.
Layout packAtWidth(const std::vector<Item>& items, const std::vector<size_t>& order, int width, int maxSide) {
    Layout layout;
    layout.places.assign(items.size(), Placement{});
    std::vector<Skyline> pages;
    for (size_t i : order) {
        const Item& it = items[i];
        if (it.width <= 0 || it.height <= 0 || it.width > width || it.height > maxSide) continue;
        Placement p;
        size_t k = 0;
        for (; k < pages.size(); ++k)
            if (pages[k].place(it.width, it.height, p)) break;
        if (k == pages.size()) {
            pages.emplace_back(width, maxSide);
            pages.back().place(it.width, it.height, p);
        }
        p.page = static_cast<int>(k);
        layout.places[i] = p;
    }
    for (const Skyline& s : pages) layout.pages.push_back(s.used());
    return layout;
}

// Fewer pages first (each page is a batch break), then less memory.
bool better(const Layout& a, const Layout& b) {
    if (a.pages.size() != b.pages.size()) return a.pages.size() < b.pages.size();
    return a.area() < b.area();
}

}  // namespace

int64_t Layout::area() const {
    int64_t sum = 0;
    for (const PageSize& p : pages) sum += int64_t{p.width} * p.height;
    return sum;
}

Layout pack(const std::vector<Item>& items, int maxSide) {
    std::vector<size_t> order(items.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        if (items[a].height != items[b].height) return items[a].height > items[b].height;
        return items[a].width > items[b].width;
    });
    int widest = 0;
    for (const Item& it : items)
        if (it.width <= maxSide && it.height <= maxSide) widest = std::max(widest, it.width);
    if (widest == 0) return packAtWidth(items, order, maxSide, maxSide);

    // Rows of whole copies of the widest item waste least when many items share its size (a
    // strip of level boxes); powers of two suit mixed sizes.
    std::vector<int> widths;
    for (int copies = 1; copies <= kMostCopiesAcross && widest * copies <= maxSide; ++copies)
        widths.push_back(widest * copies);
    for (int w = kNarrowestWidth; w < maxSide; w *= 2)
        if (w > widest) widths.push_back(w);
    widths.push_back(maxSide);

    Layout best = packAtWidth(items, order, widths.front(), maxSide);
    for (size_t i = 1; i < widths.size(); ++i) {
        Layout l = packAtWidth(items, order, widths[i], maxSide);
        if (better(l, best)) best = std::move(l);
    }
    return best;
}

}  // namespace eng::atlas
