// Draws a placeholder shape into an RGBA buffer: the shape filled with its colour over a transparent
// background, with a darker outline. Edges are anti-aliased from a signed distance, one evaluation
// per pixel, so that even the full-screen backgrounds cost only a few milliseconds.
#pragma once

#include <cstdint>
#include <vector>

#include "manifest.h"

namespace packgen {

// Straight (not premultiplied) RGBA, 8 bits a channel, rows top to bottom.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // width * height * 4

    Image(int w, int h) : width(w), height(h), pixels(size_t(w) * size_t(h) * 4, 0) {}
    uint8_t* at(int x, int y) { return &pixels[(size_t(y) * size_t(width) + size_t(x)) * 4]; }
};

// Outline width in pixels for a picture of that size: 3 on large pictures, 1 on particle textures.
int outlineWidth(int width, int height);

void drawShape(Image& img, Shape shape, Rgba colour);

}  // namespace packgen
