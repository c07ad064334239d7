// The desktop runtime: a window (or an offscreen surface), the renderer, input, lifecycle and
// sound devices around the director. Platform code drives it once per frame:
//
//   eng::Runtime rt;
//   if (!rt.init(opts)) ...;
//   for (;;) { float dt = rt.beginFrame(); if (!rt.pollEvents()) break;
//              eng::director().step(dt); rt.render(); }
//   rt.shutdown();
//
// Only one runtime may be initialised at a time (it drives the process-wide director, asset
// provider and audio).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/math.h"

namespace eng {

class RenderList;

struct RuntimeOptions {
    // Offscreen video driver and the recording audio backend: no display or sound card needed.
    bool headless = false;
    // Window size in screen units (headless: the size of the frame that is rendered and captured).
    int width = 1280, height = 768;
    // Desktop fullscreen (no mode change); F11 toggles it at run time.
    bool fullscreen = false;
    // Child lock: the window's close request (its close button, Alt+F4 through the window
    // manager) and F11 are ignored, so only the game itself ends the run. A quit that comes from
    // the system rather than the window (a signal: Ctrl+C in the terminal, logging out) still ends
    // it. The window does not open full screen by itself: set fullscreen too.
    bool childLock = false;
    // Called for each close request the child lock refuses (the caller may tell why).
    std::function<void()> onCloseRefused;
    // Called after F11 has switched full screen on (true) or off. Headless there is no window to
    // change, but the switch is made and reported all the same.
    std::function<void(bool fullscreen)> onFullscreenChanged;
    // The window's icon as the bytes of a PNG file; empty: the window manager's default. One that
    // cannot be decoded gives one warning line and the default.
    std::vector<uint8_t> iconPng;
    // Asset roots in look-up order (real art first, the generated placeholder pack last).
    std::vector<std::string> assetRoots;
    std::string title = "Tiny Meadow";
    // Headless frames are seen by nobody: render() builds each frame's draw list but leaves the
    // GPU alone, and capture() draws the frame when it is asked for. Benchmarks of the drawing
    // itself set this to send every headless frame to the GPU and present it.
    bool drawHeadlessFrames = false;
    // Pictures share atlas pages and fully opaque ones are drawn without blending. Off, every
    // picture has a texture of its own and everything is blended: the plain way, kept as the
    // reference the atlases must look like.
    bool pictureAtlases = true;
    // A picture that is not wholly opaque is drawn through the outline of its visible pixels (at
    // most 8 corners) rather than its whole box; off, every picture fills its whole box: the
    // reference trimmed drawing must look like.
    bool trimPictures = true;
};

// Pixels of a captured frame, top row first, 4 bytes (R, G, B, A) per pixel.
struct Image {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;

    Color4B pixel(int x, int y) const {
        const size_t i = (static_cast<size_t>(y) * width + x) * 4;
        return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
    }
};

class Runtime {
  public:
    Runtime();
    ~Runtime();  // shuts down if still running
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    // Opens the window or offscreen surface with an OpenGL renderer, the audio device (or the
    // recording backend when headless or when there is none: one warning line), installs the
    // asset provider that measures text with the real font, and sets the director's frame size to
    // the drawable size in pixels. False when no window or renderer could be made.
    bool init(const RuntimeOptions& opts);
    bool isInitialised() const;

    // Feeds pending input and lifecycle events to the director. False once the window has been
    // closed (or the process asked to quit).
    bool pollEvents();
    // Draws the running scene and presents it (headless: see RuntimeOptions::drawHeadlessFrames).
    void render();
    // The frame as shown (the running scene drawn at the drawable size). False before init.
    bool capture(Image& out);
    // capture() written as a PNG file.
    bool screenshot(const std::string& pngPath);
    // Frame pacing for the window: waits so frames come at most 60 per second (vsync where the
    // display gives it) and returns the real time since the previous frame, capped at 0.1 s so a
    // stall does not fast-forward the game.
    float beginFrame();
    void shutdown();

    // Drawable size in pixels right now (it follows window resizes).
    Size drawableSize() const;
    // Whether the window is full screen (headless: what F11 has made of it).
    bool isFullscreen() const;
    // Size in pixels of the icon given to the window; 0 x 0 when none was.
    Size windowIconSize() const;

    // ---- what the renderer holds and draws, for tests and benchmarks ----
    struct TextureStats {
        int pages = 0;          // atlas pages (textures holding pictures)
        int pictures = 0;       // pictures on them
        int64_t pageBytes = 0;  // their pixels
        int texts = 0;          // rasterised label texts
    };
    TextureStats textureStats() const;
    bool isPictureLoaded(const std::string& relPath) const;
    // The draw list of the last frame drawn or prepared, in output pixels; null before init.
    const RenderList* lastDrawList() const;

    // Backend internals (the SDL implementation).
    class Impl;
    Impl& impl() { return *impl_; }

  private:
    std::unique_ptr<Impl> impl_;
};

// Longest frame time beginFrame() reports, in seconds.
constexpr float kMaxFrameSeconds = 0.1f;

}  // namespace eng
