#include <SDL_image.h>
#include <SDL_ttf.h>

#if defined(__linux__)
#include <dlfcn.h>
#include <link.h>
#endif
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/assets.h"
#include "engine/audio.h"
#include "engine/backend/null/recording_audio.h"
#include "engine/backend/sdl/mixer_audio.h"
#include "engine/backend/sdl/png_io.h"
#include "engine/backend/sdl/runtime_impl.h"
#include "engine/backend/sdl/sdl_assets.h"
#include "engine/director.h"
#include "engine/scene.h"
#include "engine/window_fit.h"

namespace eng {
namespace {

constexpr Uint32 kSdlSystems = SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER;
constexpr int kMinWindowWidth = 320, kMinWindowHeight = 192;
// Below this much time left in a frame we do not sleep: vsync (or the work itself) took it.
constexpr double kPacingSlackSeconds = 0.002;

void requestSurfaceFormat() {
    // 8 bits per channel, no multisampling. Nothing is depth-tested or stencilled (clipping is
    // done on the CPU), so neither buffer is asked for: each would cost 4 bytes a pixel.
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);
}

#if defined(__linux__)
int pinIfGlDriver(struct dl_phdr_info* info, size_t, void*) {
    static const char* const kDriverParts[] = {"libGL", "libEGL",  "libglapi",
                                               "/dri/", "libLLVM", "libgallium"};
    const char* name = info->dlpi_name;
    if (!name || !*name) return 0;
    for (const char* part : kDriverParts)
        if (std::strstr(name, part)) {
            dlopen(name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            break;
        }
    return 0;
}
#endif

// A software GL driver keeps textures in ordinary heap memory. glibc raises its threshold for
// serving a block straight from the system each time such a block is freed, so once one scene's
// atlas page has gone, the next scene's pages come from the heap, and freeing them leaves holes the
// heap never gives back: a session through every game would keep growing. A fixed threshold
// keeps every large block (a page of a megabyte or more) mapped on its own and returned when freed.
void returnLargeBlocksWhenFreed() {
#if defined(__GLIBC__)
    constexpr int kOwnMappingBytes = 1 << 20;
    mallopt(M_MMAP_THRESHOLD, kOwnMappingBytes);
#endif
}

// SDL unloads the GL libraries when video shuts down. Keeping the driver resident instead means
// a second init (tests, benchmarks) does not load and JIT-compile it again, and leak checkers do
// not report the driver's own long-lived allocations as lost once its code is gone.
void keepGlDriverLoaded() {
#if defined(__linux__)
    dl_iterate_phdr(pinIfGlDriver, nullptr);
#endif
}

// With no display SDL quietly picks its offscreen or dummy driver, and a game that wanted a window
// would run unseen for ever. Only a driver the caller asked for by name may be invisible.
bool fellBackToInvisibleDriver() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver) return false;
    const bool invisible = std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0;
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    return invisible && !(asked && std::strcmp(asked, driver) == 0);
}

}  // namespace

Runtime::Impl::~Impl() {
    shutdown();
}

bool Runtime::Impl::init(const RuntimeOptions& opts) {
    if (initialised()) return true;
    opts_ = opts;
    closed_ = false;
    fullscreen_ = false;
    iconSize_ = {};
    lastFrameCounter_ = 0;
    input_ = sdl::InputRouter{};
    returnLargeBlocksWhenFreed();
    if (!startSdl(opts) || !openWindow(opts)) {
        shutdown();
        return false;
    }
    director().setFrameSize(drawableSize());
    openAudio(opts.headless);
    return true;
}

bool Runtime::Impl::startSdl(const RuntimeOptions& opts) {
    // The offscreen driver renders through EGL with no display; a driver chosen by the caller
    // (SDL_VIDEODRIVER already set) is respected.
    if (opts.headless) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    // Our own touch handling reads mice and fingers; SDL must not fake one from the other.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    // The window's close request arrives as SDL_WINDOWEVENT_CLOSE and is ours to answer (the child
    // lock refuses it); SDL_QUIT is then left to the system's own requests (signals).
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    if (opts.childLock) SDL_SetHint(SDL_HINT_WINDOWS_NO_CLOSE_ON_ALT_F4, "1");
    if (SDL_Init(kSdlSystems) != 0) {
        warn(std::string("cannot start SDL video: ") + SDL_GetError());
        return false;
    }
    sdlStarted_ = true;
    // The caller says why in its own words (it knows how the player can get a display).
    if (!opts.headless && fellBackToInvisibleDriver()) return false;
    if ((IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) == 0) warn(std::string("no PNG support: ") + IMG_GetError());
    if (TTF_Init() != 0) warn(std::string("cannot start SDL_ttf: ") + TTF_GetError());
    installAssets(opts);
    return true;
}

namespace {

// The display's area less its panels and docks; {} when the video driver cannot say.
bool usableArea(int display, SDL_Rect& area) {
    return SDL_GetDisplayUsableBounds(display, &area) == 0 && area.w > 0 && area.h > 0;
}

// Top-left corner of the window's contents for a window centred in the usable area, frame and all.
SDL_Point centredIn(const SDL_Rect& area, PixelSize size, const WindowBorders& b) {
    return {area.x + (area.w - size.width - b.left - b.right) / 2 + b.left,
            area.y + (area.h - size.height - b.top - b.bottom) / 2 + b.top};
}

}  // namespace

// The frame is known only once the window exists (and not at all on some drivers): the first fit
// leaves it out, and this one makes room for it.
void Runtime::Impl::fitWindowInItsFrame(int wantedWidth, int wantedHeight) {
    WindowBorders b;
    if (SDL_GetWindowBordersSize(window_, &b.top, &b.left, &b.bottom, &b.right) != 0) b = {};
    const int display = std::max(0, SDL_GetWindowDisplayIndex(window_));
    SDL_Rect area;
    if (!usableArea(display, area)) return;
    const PixelSize size = fitWindow({wantedWidth, wantedHeight}, {area.w, area.h}, b);
    SDL_SetWindowSize(window_, size.width, size.height);
    const SDL_Point at = centredIn(area, size, b);
    SDL_SetWindowPosition(window_, at.x, at.y);
}

bool Runtime::Impl::openWindow(const RuntimeOptions& opts) {
    requestSurfaceFormat();
    Uint32 flags = SDL_WINDOW_OPENGL;
    if (opts.headless) {
        flags |= SDL_WINDOW_HIDDEN;
    } else {
        flags |= SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
        if (opts.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    }
    int w = std::max(opts.width, 1), h = std::max(opts.height, 1);
    int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
    // A window taller than the screen less its panel would lose its bottom edge; full screen
    // keeps this size for when F11 switches back.
    if (SDL_Rect area; !opts.headless && usableArea(0, area)) {
        const PixelSize fitted = fitWindow({w, h}, {area.w, area.h});
        const SDL_Point at = centredIn(area, fitted, {});
        w = fitted.width, h = fitted.height, x = at.x, y = at.y;
    }
    window_ = SDL_CreateWindow(opts.title.c_str(), x, y, w, h, flags);
    if (!window_) {
        // Some drivers offer no surface with a stencil or depth buffer; we never use them.
        SDL_GL_ResetAttributes();
        window_ = SDL_CreateWindow(opts.title.c_str(), x, y, w, h, flags);
    }
    if (!window_) {
        warn(std::string("cannot open a window: ") + SDL_GetError());
        return false;
    }
    if (!opts.headless) SDL_SetWindowMinimumSize(window_, kMinWindowWidth, kMinWindowHeight);
    fullscreen_ =
        (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (!opts.headless && !fullscreen_) fitWindowInItsFrame(opts.width, opts.height);
    setWindowIcon(opts.iconPng);
    renderer_ = sdl::Renderer::create(window_, /*vsync=*/!opts.headless, fonts_, opts.pictureAtlases,
                                      opts.trimPictures);
    if (!renderer_) {
        warn(std::string("cannot create a renderer: ") + SDL_GetError());
        return false;
    }
    if (const int side = renderer_->largestTextureSide(); side > 0)
        assets().setLargestPictureSide(std::min(side, AssetProvider::kLargestPictureSide));
    keepGlDriverLoaded();
    SDL_StopTextInput();  // no on-screen keyboard or IME: the game reads no text
    return true;
}

void Runtime::Impl::setWindowIcon(const std::vector<uint8_t>& png) {
    if (png.empty()) return;
    SDL_RWops* bytes = SDL_RWFromConstMem(png.data(), static_cast<int>(png.size()));
    SDL_Surface* icon = bytes ? IMG_Load_RW(bytes, /*freesrc=*/1) : nullptr;
    if (!icon) {
        warn(std::string("the window icon is not a PNG picture (") + IMG_GetError() +
             "); the default is used");
        return;
    }
    SDL_SetWindowIcon(window_, icon);  // SDL keeps its own copy
    iconSize_ = {static_cast<float>(icon->w), static_cast<float>(icon->h)};
    SDL_FreeSurface(icon);
}

void Runtime::Impl::installAssets(const RuntimeOptions& opts) {
    auto provider = std::make_unique<sdl::SdlAssetProvider>(fonts_);
    provider->setRoots(opts.assetRoots);
    setAssetProvider(std::move(provider));
}

void Runtime::Impl::openAudio(bool headless) {
    if (!headless) {
        std::string why;
        if (auto mixer = sdl::MixerAudioBackend::open(sdl::MixerAudioBackend::kDefaultChannels, &why)) {
            audio().setBackend(std::move(mixer));
            return;
        }
        warn("no audio device (" + why + "); the game runs silently");
    }
    audio().setBackend(std::make_unique<RecordingAudioBackend>());
}

// Leaves the process-wide engine state usable without SDL: a silent recorder and the plain
// asset provider (text sizes estimated) over the same roots.
void Runtime::Impl::restoreDefaults() {
    audio().setBackend(nullptr);
    auto plain = std::make_unique<AssetProvider>();
    plain->setRoots(opts_.assetRoots);
    setAssetProvider(std::move(plain));
}

void Runtime::Impl::shutdown() {
    if (!sdlStarted_) return;
    restoreDefaults();
    renderer_.reset();
    fonts_.clear();
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
    TTF_Quit();
    IMG_Quit();
    SDL_QuitSubSystem(kSdlSystems);
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
    sdlStarted_ = false;
}

Size Runtime::Impl::drawableSize() const {
    return renderer_ ? renderer_->outputSize() : Size{};
}

void Runtime::Impl::render() {
    if (!renderer_ || input_.inBackground()) return;  // minimised or hidden: nothing to show
    if (opts_.headless && !opts_.drawHeadlessFrames) {
        renderer_->prepare(director().runningScene(), director().designSize());
        return;
    }
    renderer_->draw(director().runningScene(), director().designSize());
    renderer_->present();
}

bool Runtime::Impl::capture(Image& out) {
    if (!renderer_) return false;
    renderer_->draw(director().runningScene(), director().designSize());
    return renderer_->readPixels(out);
}

float Runtime::Impl::beginFrame() {
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    const double interval = director().animationInterval() > 0 ? director().animationInterval() : 1.0 / 60;
    const auto since = [&](Uint64 from) {
        return static_cast<double>(SDL_GetPerformanceCounter() - from) / frequency;
    };
    if (lastFrameCounter_ == 0) {
        lastFrameCounter_ = SDL_GetPerformanceCounter();
        return static_cast<float>(interval);
    }
    const double left = interval - since(lastFrameCounter_);
    if (left > kPacingSlackSeconds) {
        // Sleep short of the mark (sleeps overshoot), then yield the last fraction of a millisecond.
        SDL_Delay(static_cast<Uint32>((left - kPacingSlackSeconds / 2) * 1000.0));
        while (since(lastFrameCounter_) < interval) SDL_Delay(0);
    }
    const Uint64 now = SDL_GetPerformanceCounter();
    const double elapsed = static_cast<double>(now - lastFrameCounter_) / frequency;
    lastFrameCounter_ = now;
    return std::min(static_cast<float>(elapsed), kMaxFrameSeconds);
}

// ---- the public face ----

Runtime::Runtime() : impl_(std::make_unique<Impl>()) {}
Runtime::~Runtime() = default;

bool Runtime::init(const RuntimeOptions& opts) {
    return impl_->init(opts);
}
bool Runtime::isInitialised() const {
    return impl_->initialised();
}
bool Runtime::pollEvents() {
    return impl_->pollEvents();
}
void Runtime::render() {
    impl_->render();
}
bool Runtime::capture(Image& out) {
    return impl_->capture(out);
}
bool Runtime::screenshot(const std::string& pngPath) {
    Image frame;
    return impl_->capture(frame) && sdl::writePng(pngPath, frame);
}
float Runtime::beginFrame() {
    return impl_->beginFrame();
}
void Runtime::shutdown() {
    impl_->shutdown();
}
Size Runtime::drawableSize() const {
    return impl_->drawableSize();
}
bool Runtime::isFullscreen() const {
    return impl_->isFullscreen();
}
Size Runtime::windowIconSize() const {
    return impl_->windowIconSize();
}

Runtime::TextureStats Runtime::textureStats() const {
    sdl::Renderer* r = impl_->renderer();
    if (!r) return {};
    const sdl::TextureCache::Stats st = r->textures().stats();
    return {st.pages, st.pictures, st.pageBytes, st.texts};
}

bool Runtime::isPictureLoaded(const std::string& relPath) const {
    sdl::Renderer* r = impl_->renderer();
    return r && r->textures().isLoaded(relPath);
}

const RenderList* Runtime::lastDrawList() const {
    sdl::Renderer* r = impl_->renderer();
    return r ? &r->lastList() : nullptr;
}

}  // namespace eng
