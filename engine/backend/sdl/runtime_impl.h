// The SDL side of eng::Runtime. Only files in engine/backend/sdl include this.
#pragma once

#include <SDL.h>

#include <memory>

#include "engine/backend/sdl/input_router.h"
#include "engine/backend/sdl/sdl_fonts.h"
#include "engine/backend/sdl/sdl_renderer.h"
#include "engine/runtime.h"

namespace eng {

// Owns the window, renderer, fonts and input state. init runs startSdl, openWindow and openAudio
// in that order; shutdown returns at once if SDL is not started, so the destructor may call it
// again.
class Runtime::Impl {
  public:
    Impl() = default;
    ~Impl();

    bool init(const RuntimeOptions& opts);
    void shutdown();
    // The renderer comes after SDL and the window, so having one means both are up.
    bool initialised() const { return renderer_ != nullptr; }
    bool pollEvents();
    void render();
    bool capture(Image& out);
    float beginFrame();
    Size drawableSize() const;
    bool isFullscreen() const { return fullscreen_; }
    Size windowIconSize() const { return iconSize_; }

    SDL_Window* window() const { return window_; }
    sdl::Renderer* renderer() const { return renderer_.get(); }

  private:
    bool startSdl(const RuntimeOptions& opts);
    bool openWindow(const RuntimeOptions& opts);
    void installAssets(const RuntimeOptions& opts);
    void setWindowIcon(const std::vector<uint8_t>& png);
    void fitWindowInItsFrame(int wantedWidth, int wantedHeight);
    void openAudio(bool headless);
    // Runs before fonts_ is cleared, because the installed asset provider refers to it.
    void restoreDefaults();

    // sdl_events.cpp
    void handle(const SDL_Event& e);
    void handleWindow(const SDL_WindowEvent& e);
    void handleKey(const SDL_KeyboardEvent& e, bool down);
    void toggleFullscreen();
    Size windowSize() const;

    // Kept because render reads the headless switches and restoreDefaults the asset roots.
    RuntimeOptions opts_;
    SDL_Window* window_ = nullptr;
    sdl::FontCache fonts_;
    std::unique_ptr<sdl::Renderer> renderer_;
    sdl::InputRouter input_;
    // Set as soon as SDL_Init succeeds, so shutdown also cleans up a start that fails later.
    bool sdlStarted_ = false;
    bool closed_ = false;
    bool fullscreen_ = false;
    Size iconSize_;
    // 0 means no frame yet: beginFrame then returns the nominal interval.
    uint64_t lastFrameCounter_ = 0;
};

}  // namespace eng
