#include "engine/backend/sdl/sdl_textures.h"

#include <SDL_image.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "engine/assets.h"

namespace eng::sdl {
namespace {

constexpr int kPlaceholderSize = 64;  // the size the asset provider gives a missing picture
constexpr int kCheckerCell = 8;
constexpr int kPlaceholderTextPoints = 11;
constexpr int kDotSize = 32;
// Texts unused for this many frames are dropped, so a counting score does not pile up textures.
constexpr uint64_t kTextKeepFrames = 120;
constexpr uint64_t kTextSweepEvery = 60;

SDL_Surface* newSurface(int w, int h) {
    return SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
}

void putPixel(SDL_Surface* s, int x, int y, SDL_Color c) {
    auto* row = static_cast<uint8_t*>(s->pixels) + y * s->pitch;
    uint8_t* p = row + x * 4;
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    p[3] = c.a;
}

std::string baseName(const std::string& relPath) {
    return std::filesystem::path(relPath).stem().string();
}

void drawCentredText(SDL_Surface* target, TTF_Font* font, const std::string& text) {
    if (!font || text.empty()) return;
    SDL_Surface* glyphs = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{0, 0, 0, 255});
    if (!glyphs) return;
    const float fit = std::min(1.0f, static_cast<float>(target->w - 4) / static_cast<float>(glyphs->w));
    SDL_Rect dst{0, 0, static_cast<int>(glyphs->w * fit), static_cast<int>(glyphs->h * fit)};
    dst.x = (target->w - dst.w) / 2;
    dst.y = (target->h - dst.h) / 2;
    SDL_SetSurfaceBlendMode(glyphs, SDL_BLENDMODE_BLEND);
    SDL_BlitScaled(glyphs, nullptr, target, &dst);
    SDL_FreeSurface(glyphs);
}

// The PNG library prints its own "libpng error: ..." line for a broken file before it gives up; the
// game's one warning (below) says the same for a child's parent, so the library's line is dropped.
SDL_Surface* loadQuietly(const std::string& path) {
    std::fflush(stderr);
    const int saved = ::dup(STDERR_FILENO);
    const int devNull = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    const bool quiet = saved >= 0 && devNull >= 0 && ::dup2(devNull, STDERR_FILENO) >= 0;
    SDL_Surface* surface = IMG_Load(path.c_str());
    if (quiet) {
        std::fflush(stderr);
        ::dup2(saved, STDERR_FILENO);
    }
    if (devNull >= 0) ::close(devNull);
    if (saved >= 0) ::close(saved);
    return surface;
}

}  // namespace

TextureCache::TextureCache(SDL_Renderer* renderer, FontCache& fonts) : renderer_(renderer), fonts_(fonts) {}

TextureCache::~TextureCache() {
    for (SDL_Texture* t : slots_)
        if (t) SDL_DestroyTexture(t);
}

TextureId TextureCache::store(SDL_Texture* texture) {
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    if (!freeIds_.empty()) {
        const TextureId id = freeIds_.back();
        freeIds_.pop_back();
        slots_[id - 1] = texture;
        return id;
    }
    slots_.push_back(texture);
    return static_cast<TextureId>(slots_.size());
}

void TextureCache::release(TextureId id) {
    if (id == kNoTexture) return;
    SDL_DestroyTexture(slots_[id - 1]);
    slots_[id - 1] = nullptr;
    freeIds_.push_back(id);
}

TextureId TextureCache::fromSurface(SDL_Surface* surface) {
    if (!surface) return kNoTexture;
    SDL_Texture* t = SDL_CreateTextureFromSurface(renderer_, surface);
    SDL_FreeSurface(surface);
    return t ? store(t) : kNoTexture;
}

TextureId TextureCache::picture(const std::string& relPath) {
    auto it = pictures_.find(relPath);
    if (it != pictures_.end()) return it->second;
    const TextureId id = loadPicture(relPath);
    pictures_.emplace(relPath, id);
    return id;
}

TextureId TextureCache::loadPicture(const std::string& relPath) {
    const std::string path = assets().resolvePicture(relPath);  // warns when missing or too large
    if (path.empty()) return placeholder(relPath);
    auto known = files_.find(path);
    if (known != files_.end()) return known->second;
    SDL_Surface* surface = loadQuietly(path);
    TextureId id = kNoTexture;
    if (surface) {
        id = fromSurface(surface);
    } else {
        // The same words the asset provider uses when it cannot read the header, so a file that
        // is broken both ways gives one line, not two.
        warnOnce("unreadable picture \"" + relPath + "\"; using a 64 x 64 placeholder");
    }
    if (id == kNoTexture) id = placeholder(relPath);
    files_.emplace(path, id);
    return id;
}

// A magenta and white checker with the picture's name: impossible to mistake for real art.
TextureId TextureCache::placeholder(const std::string& relPath) {
    SDL_Surface* s = newSurface(kPlaceholderSize, kPlaceholderSize);
    if (!s) return kNoTexture;
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x) {
            const bool odd = ((x / kCheckerCell) + (y / kCheckerCell)) % 2 != 0;
            putPixel(s, x, y, odd ? SDL_Color{255, 255, 255, 255} : SDL_Color{255, 0, 255, 255});
        }
    drawCentredText(s, labelFont(), baseName(relPath));
    return fromSurface(s);
}

// Any font the assets carry serves for placeholder names; the engine knows no font by name.
TTF_Font* TextureCache::labelFont() {
    if (!labelFontSearched_) {
        labelFontSearched_ = true;
        namespace fs = std::filesystem;
        for (const std::string& root : assets().roots()) {
            std::error_code ec;
            std::vector<std::string> names;
            for (const auto& entry : fs::directory_iterator(fs::path(root) / "fonts", ec)) {
                const std::string ext = entry.path().extension().string();
                if (ext == ".ttf" || ext == ".otf") names.push_back(entry.path().filename().string());
            }
            if (names.empty()) continue;
            std::sort(names.begin(), names.end());
            labelFontPath_ = "fonts/" + names.front();
            break;
        }
    }
    return labelFontPath_.empty() ? nullptr : fonts_.get(labelFontPath_, kPlaceholderTextPoints);
}

TextureId TextureCache::text(const std::string& fontPath, float fontSize, const std::string& text) {
    if (text.empty()) return kNoTexture;
    const int points = pointSizeFor(fontSize * textScale_);
    std::string key = fontPath;
    key += '\n';
    key += std::to_string(points);
    key += '\n';
    key += text;
    auto it = texts_.find(key);
    if (it != texts_.end()) {
        it->second.lastUsed = frame_;
        return it->second.id;
    }
    TextureId id = kNoTexture;
    if (TTF_Font* font = fonts_.get(fontPath, points))
        id = fromSurface(TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255}));
    texts_.emplace(std::move(key), TextEntry{id, frame_});
    return id;
}

void TextureCache::setTextScale(float pixelsPerUnit) {
    textScale_ = std::max(1.0f, pixelsPerUnit);
}

void TextureCache::endFrame() {
    ++frame_;
    if (frame_ % kTextSweepEvery != 0) return;
    for (auto it = texts_.begin(); it != texts_.end();) {
        if (frame_ - it->second.lastUsed > kTextKeepFrames) {
            release(it->second.id);
            it = texts_.erase(it);
        } else {
            ++it;
        }
    }
}

// A white disc whose alpha falls off smoothly towards the rim.
TextureId TextureCache::particleDot() {
    if (dot_ != kNoTexture) return dot_;
    SDL_Surface* s = newSurface(kDotSize, kDotSize);
    if (!s) return kNoTexture;
    const float r = kDotSize * 0.5f;
    for (int y = 0; y < kDotSize; ++y)
        for (int x = 0; x < kDotSize; ++x) {
            const float dx = (x + 0.5f - r) / r, dy = (y + 0.5f - r) / r;
            const float fall = std::clamp(1.0f - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
            const auto a = static_cast<uint8_t>(std::lround(255.0f * fall * fall * (3 - 2 * fall)));
            putPixel(s, x, y, SDL_Color{255, 255, 255, a});
        }
    dot_ = fromSurface(s);
    return dot_;
}

}  // namespace eng::sdl
