#include "pictures.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "clipart_svg.h"
#include "looks.h"
#include "shapes.h"

namespace packgen {
namespace {

constexpr int kLargestLabel = 56;    // the in-game counter's size: labels never shout louder
constexpr int kSmallestLabel = 10;   // below this a label is noise
constexpr int kUnlabelledSide = 40;  // particle textures: text would repeat in every particle
constexpr float kTallRatio = 1.8f;   // necks, trunks and tongues read better with the text turned

// Where the label may go: its centre, the room along the text and across it, in pixels.
struct LabelArea {
    float centreX, centreY;
    float along, across;
    bool turned;
};

// Text stays inside the shape: in a triangle's or a ramp's broad lower part, in a circle's or a
// ring's round middle, along the length of a tall picture.
LabelArea labelArea(const PictureSpec& s) {
    float w = float(s.width), h = float(s.height);
    switch (s.shape) {
        case Shape::Triangle:
            return {w / 2, h * 0.68f, w * 0.55f, h * 0.3f, false};
        case Shape::RampLeft:
        case Shape::RampRight:
            return {w / 2, h * 0.72f, w * 0.8f, h * 0.4f, false};
        case Shape::Circle: {
            float d = std::min(w, h);
            return {w / 2, h / 2, d * 0.8f, d * 0.45f, false};
        }
        case Shape::Ring:
            return {w / 2, h / 2, w * 0.7f, h * 0.45f, false};
        default:
            break;
    }
    if (h > kTallRatio * w) return {w / 2, h / 2, h * 0.84f, w * 0.7f, true};
    return {w / 2, h / 2, w * 0.84f, h * 0.5f, false};
}

// Dark text on light pictures, light text on dark ones, both in the picture's own hue so the
// label reads without shouting over the game. A ring's middle is see-through, so its label is a
// darker shade of the ring, which reads over the scenes' mostly light backgrounds.
SDL_Color labelColour(const PictureSpec& s) {
    Rgba c = s.colour;
    auto shade = [](Uint8 v, float k) { return Uint8(float(v) * k); };
    if (s.shape == Shape::Ring) return SDL_Color{shade(c.r, 0.6f), shade(c.g, 0.6f), shade(c.b, 0.6f), 255};
    float luminance = 0.299f * c.r + 0.587f * c.g + 0.114f * c.b;
    if (luminance > 140) return SDL_Color{shade(c.r, 0.3f), shade(c.g, 0.3f), shade(c.b, 0.3f), 255};
    auto lift = [](Uint8 v) { return Uint8(v + (255 - v) * 0.8f); };
    return SDL_Color{lift(c.r), lift(c.g), lift(c.b), 255};
}

// Copies an RGBA32 surface into a bitmap, turned a quarter anticlockwise when asked (so that the
// text reads bottom to top along a tall picture).
LabelBitmap toBitmap(SDL_Surface* s, bool turn) {
    LabelBitmap b;
    b.width = turn ? s->h : s->w;
    b.height = turn ? s->w : s->h;
    b.rgba.resize(size_t(b.width) * size_t(b.height) * 4);
    for (int y = 0; y < s->h; ++y) {
        const uint8_t* row = static_cast<const uint8_t*>(s->pixels) + size_t(y) * size_t(s->pitch);
        for (int x = 0; x < s->w; ++x) {
            int tx = turn ? y : x;
            int ty = turn ? s->w - 1 - x : y;
            std::copy(row + x * 4, row + x * 4 + 4, &b.rgba[(size_t(ty) * size_t(b.width) + size_t(tx)) * 4]);
        }
    }
    return b;
}

// Source-over in straight alpha.
void blendOver(uint8_t* dst, const uint8_t* src) {
    float sa = src[3] / 255.f, da = dst[3] / 255.f;
    float oa = sa + da * (1 - sa);
    if (oa <= 0) return;
    for (int c = 0; c < 3; ++c) {
        float v = (src[c] * sa + dst[c] * da * (1 - sa)) / oa;
        dst[c] = uint8_t(std::min(255.f, v + 0.5f));
    }
    dst[3] = uint8_t(std::min(255.f, oa * 255.f + 0.5f));
}

void drawLabel(Image& img, const LabelBitmap& label) {
    int ox = label.left, oy = label.top;
    for (int y = 0; y < label.height; ++y) {
        for (int x = 0; x < label.width; ++x) {
            int tx = ox + x, ty = oy + y;
            if (tx < 0 || ty < 0 || tx >= img.width || ty >= img.height) continue;
            const uint8_t* src = &label.rgba[(size_t(y) * size_t(label.width) + size_t(x)) * 4];
            if (src[3]) blendOver(img.at(tx, ty), src);
        }
    }
}

}  // namespace

LabelRenderer::LabelRenderer(std::string fontPath) : fontPath_(std::move(fontPath)) {}

LabelRenderer::~LabelRenderer() {
    for (auto& entry : fonts_) TTF_CloseFont(entry.second);
}

TTF_Font* LabelRenderer::fontAt(int pixels) {
    auto it = fonts_.find(pixels);
    if (it != fonts_.end()) return it->second;
    TTF_Font* font = TTF_OpenFont(fontPath_.c_str(), pixels);
    fonts_[pixels] = font;
    return font;
}

bool LabelRenderer::usable() {
    return fontAt(kLargestLabel) != nullptr;
}

LabelBitmap LabelRenderer::render(const PictureSpec& spec) {
    if (std::max(spec.width, spec.height) < kUnlabelledSide) return {};
    LabelArea area = labelArea(spec);
    float along = area.along, across = area.across;
    int pixels = std::min(kLargestLabel, int(across));
    // Shrink until the rendered line fits; the first guess scales by the measured overshoot.
    while (pixels >= kSmallestLabel) {
        TTF_Font* font = fontAt(pixels);
        int w = 0, h = 0;
        if (!font || TTF_SizeUTF8(font, spec.label.c_str(), &w, &h) != 0) return {};
        if (float(w) <= along && float(h) <= across) break;
        float fit = std::min(along / float(w), across / float(h));
        pixels = std::min(pixels - 1, int(float(pixels) * fit));
    }
    if (pixels < kSmallestLabel) return {};
    SDL_Surface* text = TTF_RenderUTF8_Blended(fontAt(pixels), spec.label.c_str(), labelColour(spec));
    if (!text) return {};
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(text, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(text);
    if (!rgba) return {};
    LabelBitmap bitmap = toBitmap(rgba, area.turned);
    SDL_FreeSurface(rgba);
    // On glass and shadows the text is as see-through as the picture, so it hides nothing behind.
    for (size_t i = 3; i < bitmap.rgba.size(); i += 4)
        bitmap.rgba[i] = uint8_t((bitmap.rgba[i] * spec.colour.a + 127) / 255);
    bitmap.left = int(std::lround(area.centreX - bitmap.width / 2.f));
    bitmap.top = int(std::lround(area.centreY - bitmap.height / 2.f));
    return bitmap;
}

namespace {

// The own drawing, else clip art where it renders, else the drawn look; a card keeps the manifest's
// shape behind it.
void drawPicture(const PictureSpec& spec, const PictureSource& source, Image& img, std::string* warning) {
    if (!source.ownDrawing.empty()) {
        std::string why = drawOwnDrawing(source.ownDrawing, img);
        if (why.empty()) return;
        *warning = "cannot draw " + source.ownDrawing + " for " + spec.path + " (" + why + ")";
        img = Image(spec.width, spec.height);
    }
    if (source.art) {
        if (source.art->fit == Fit::Card) drawShape(img, spec.shape, spec.colour);
        std::string why = drawClipArt(*source.art, source.folder, img);
        if (why.empty()) return;
        if (!warning->empty()) *warning += "; ";
        *warning +=
            "cannot draw " + source.art->svg + " for " + spec.path + " (" + why + "); drawing its shape";
        img = Image(spec.width, spec.height);
    }
    drawLook(img, spec);
}

}  // namespace

std::string writePicture(const PictureSpec& spec, const PictureSource& source, const LabelBitmap& label,
                         const std::string& outPath, std::string* warning) {
    Image img(spec.width, spec.height);
    drawPicture(spec, source, img, warning);
    drawLabel(img, label);
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(img.pixels.data(), img.width, img.height, 32,
                                                              img.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return std::string("cannot make a surface: ") + SDL_GetError();
    std::string temp = outPath + ".tmp";
    int saved = IMG_SavePNG(surface, temp.c_str());
    SDL_FreeSurface(surface);
    if (saved != 0) {
        std::remove(temp.c_str());
        return std::string("cannot write ") + outPath + ": " + IMG_GetError();
    }
    if (std::rename(temp.c_str(), outPath.c_str()) != 0) return "cannot move " + temp + " into place";
    return "";
}

}  // namespace packgen
