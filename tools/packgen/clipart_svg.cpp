#include "clipart_svg.h"

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "paint.h"

namespace packgen {
namespace {

constexpr float kMargin = 0.04f;       // of the shorter side, so outlines never touch the box
constexpr float kCardInset = 0.12f;    // a card keeps its own rim visible around the drawing
constexpr float kCardFoot = 0.24f;     // and its lower part free: the level list shows the best score there
constexpr double kNoSizeSide = 100.0;  // drawings with only a view box are measured at this size

struct Rect {
    double x, y, w, h;
};

struct HandleDeleter {
    void operator()(RsvgHandle* h) const { g_object_unref(h); }
};
struct SurfaceDeleter {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct CairoDeleter {
    void operator()(cairo_t* c) const { cairo_destroy(c); }
};

std::string takeMessage(GError* error, const char* fallback) {
    std::string text = error && error->message ? error->message : fallback;
    if (error) g_error_free(error);
    std::replace(text.begin(), text.end(), '\n', ' ');
    return text;
}

Rect documentSize(RsvgHandle* handle) {
    double w = 0, h = 0;
    if (rsvg_handle_get_intrinsic_size_in_pixels(handle, &w, &h) && w > 0 && h > 0) return {0, 0, w, h};
    gboolean hasViewBox = FALSE;
    RsvgRectangle viewBox{};
    rsvg_handle_get_intrinsic_dimensions(handle, nullptr, nullptr, nullptr, nullptr, &hasViewBox, &viewBox);
    if (hasViewBox && viewBox.width > 0 && viewBox.height > 0) {
        double k = kNoSizeSide / std::max(viewBox.width, viewBox.height);
        return {0, 0, viewBox.width * k, viewBox.height * k};
    }
    return {0, 0, kNoSizeSide, kNoSizeSide};
}

// What the drawing really covers inside its page: many drawings sit in a much larger page, and a
// few spill over its edge, where the page clips them.
bool visibleInk(RsvgHandle* handle, const Rect& page, Rect* ink, std::string* error) {
    RsvgRectangle viewport{page.x, page.y, page.w, page.h}, inkRect{}, logical{};
    GError* e = nullptr;
    if (!rsvg_handle_get_geometry_for_layer(handle, nullptr, &viewport, &inkRect, &logical, &e)) {
        *error = takeMessage(e, "cannot measure the drawing");
        return false;
    }
    double x0 = std::max(inkRect.x, page.x), y0 = std::max(inkRect.y, page.y);
    double x1 = std::min(inkRect.x + inkRect.width, page.x + page.w);
    double y1 = std::min(inkRect.y + inkRect.height, page.y + page.h);
    if (x1 - x0 < 1e-6 || y1 - y0 < 1e-6) {
        *error = "the drawing shows nothing";
        return false;
    }
    *ink = {x0, y0, x1 - x0, y1 - y0};
    return true;
}

// The box the drawing is fitted into, in the picture's pixels. For a half the box is twice the
// picture's width and starts left of it when the right half is wanted.
Rect targetBox(Fit fit, int width, int height) {
    double w = width, h = height;
    if (fit == Fit::LeftHalf || fit == Fit::RightHalf) {
        double m = kMargin * std::min(2 * w, h);
        double left = fit == Fit::LeftHalf ? m : m - w;
        return {left, m, 2 * w - 2 * m, h - 2 * m};
    }
    if (fit == Fit::Card) {
        double m = kCardInset * std::min(w, h);
        return {m, m * 0.6, w - 2 * m, h * (1 - kCardFoot) - m * 0.6};
    }
    double m = kMargin * std::min(w, h);
    return {m, m, w - 2 * m, h - 2 * m};
}

// A mirrored half is the other half of the drawing, flipped: render that one.
Fit renderedFit(const ClipArt& art) {
    if (!art.mirror) return art.fit;
    if (art.fit == Fit::LeftHalf) return Fit::RightHalf;
    if (art.fit == Fit::RightHalf) return Fit::LeftHalf;
    return art.fit;
}

// Places the drawing: its ink centre at the box centre, turned, scaled to fit. Mirroring is done
// on the pixels afterwards, as some drawings' filters refuse a flipped transform.
void placeDrawing(cairo_t* cr, const ClipArt& art, const Rect& ink, const Rect& box) {
    double turn = art.turn * M_PI / 180.0;
    double c = std::fabs(std::cos(turn)), s = std::fabs(std::sin(turn));
    double turnedW = ink.w * c + ink.h * s, turnedH = ink.w * s + ink.h * c;
    double scale = std::min(box.w / turnedW, box.h / turnedH);
    cairo_translate(cr, box.x + box.w / 2, box.y + box.h / 2);
    cairo_scale(cr, scale, scale);
    cairo_rotate(cr, turn);
    cairo_translate(cr, -(ink.x + ink.w / 2), -(ink.y + ink.h / 2));
}

// Recolours keeping light and dark: mid-tones take the tint, white a lighter and black a deep
// shade of it, so a red apple tinted cream turns pale rather than dark.
paint::Colour tinted(paint::Colour c, const Rgba& tint) {
    float light = (0.299f * c.r + 0.587f * c.g + 0.114f * c.b) / 255.f;
    float k = 0.45f + light;
    paint::Colour t{tint.r * k, tint.g * k, tint.b * k, c.a};
    return paint::mix(c, t, tint.a / 255.f);
}

// Cairo keeps premultiplied native-endian ARGB; the picture is straight RGBA. `tint` null: the
// drawing's own colours.
void layOver(cairo_surface_t* surface, bool mirror, const Rgba* tint, Image& img) {
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < img.height; ++y) {
        const uint32_t* row = reinterpret_cast<const uint32_t*>(data + size_t(y) * size_t(stride));
        for (int x = 0; x < img.width; ++x) {
            uint32_t px = row[mirror ? img.width - 1 - x : x];
            float a = float(px >> 24);
            if (a <= 0) continue;
            paint::Colour c{float((px >> 16) & 0xff) * 255.f / a, float((px >> 8) & 0xff) * 255.f / a,
                            float(px & 0xff) * 255.f / a, a};
            if (tint) c = tinted(c, *tint);
            paint::blendPixel(img.at(x, y), c, 1.f);
        }
    }
}

using Handle = std::unique_ptr<RsvgHandle, HandleDeleter>;

// Sizes in pixels assume 96 dots per inch. "" or why the file cannot be read.
std::string openDrawing(const std::string& file, Handle* handle) {
    GError* e = nullptr;
    handle->reset(rsvg_handle_new_from_file(file.c_str(), &e));
    if (!*handle) return takeMessage(e, "cannot read the drawing");
    rsvg_handle_set_dpi(handle->get(), 96.0);
    return "";
}

// A transparent surface of the picture's size: the drawing is rendered there first, so that a
// drawing that fails halfway leaves the picture as it was.
struct Canvas {
    std::unique_ptr<cairo_surface_t, SurfaceDeleter> surface;
    std::unique_ptr<cairo_t, CairoDeleter> cr;
};

std::string makeCanvas(const Image& img, Canvas* canvas) {
    canvas->surface.reset(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, img.width, img.height));
    if (cairo_surface_status(canvas->surface.get()) != CAIRO_STATUS_SUCCESS)
        return "cannot make a drawing surface";
    canvas->cr.reset(cairo_create(canvas->surface.get()));
    return "";
}

std::string renderOver(RsvgHandle* handle, Canvas& canvas, const RsvgRectangle& viewport, bool mirror,
                       const Rgba* tint, Image& img) {
    GError* e = nullptr;
    if (!rsvg_handle_render_document(handle, canvas.cr.get(), &viewport, &e))
        return takeMessage(e, "cannot draw the drawing");
    layOver(canvas.surface.get(), mirror, tint, img);
    return "";
}

}  // namespace

std::string drawClipArt(const ClipArt& art, const std::string& folder, Image& img) {
    Handle handle;
    std::string error = openDrawing(folder + "/" + art.svg, &handle);
    if (!error.empty()) return error;
    Rect page = documentSize(handle.get()), ink{};
    if (!visibleInk(handle.get(), page, &ink, &error)) return error;
    Canvas canvas;
    if (error = makeCanvas(img, &canvas); !error.empty()) return error;
    placeDrawing(canvas.cr.get(), art, ink, targetBox(renderedFit(art), img.width, img.height));
    return renderOver(handle.get(), canvas, {page.x, page.y, page.w, page.h}, art.mirror,
                      art.tinted ? &art.tint : nullptr, img);
}

std::string drawOwnDrawing(const std::string& file, Image& img) {
    Handle handle;
    if (std::string error = openDrawing(file, &handle); !error.empty()) return error;
    Canvas canvas;
    if (std::string error = makeCanvas(img, &canvas); !error.empty()) return error;
    return renderOver(handle.get(), canvas, {0, 0, double(img.width), double(img.height)}, false, nullptr,
                      img);
}

}  // namespace packgen
