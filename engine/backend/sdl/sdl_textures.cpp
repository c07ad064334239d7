#include "engine/backend/sdl/sdl_textures.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/assets.h"
#include "engine/atlas_packer.h"
#include "engine/backend/sdl/sdl_atlas.h"
#include "engine/picture_coverage.h"

namespace eng::sdl {
namespace {

constexpr int kPlaceholderSize = 64;  // the size the asset provider gives a missing picture
// Pages stay within what every phone GPU takes, whatever larger side the driver offers; a page's
// memory follows what is on it, not this.
constexpr int kLargestPageSide = 4096;
constexpr int kCheckerCell = 8;
constexpr int kPlaceholderTextPoints = 11;
constexpr int kDotSize = 32;
// Pictures up to this many pixels get a copy on a game's own page when a menu's page holds them.
constexpr float kLargestCopiedArea = 256 * 256;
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

}  // namespace

TextureCache::TextureCache(SDL_Renderer* renderer, FontCache& fonts, int largestSide, bool atlases,
                           bool trimming)
    : renderer_(renderer),
      fonts_(fonts),
      largestSide_(largestSide > 0 ? std::min(largestSide, kLargestPageSide) : kLargestPageSide),
      atlases_(atlases),
      trimming_(trimming) {}

TextureCache::~TextureCache() {
    for (Slot& s : slots_)
        if (s.texture) SDL_DestroyTexture(s.texture);
}

TextureId TextureCache::store(SDL_Texture* texture, bool page, int64_t bytes) {
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    Slot slot;
    slot.texture = texture;
    slot.page = page;
    slot.bytes = bytes;
    if (page && scene_) slot.users.push_back(scene_);
    slot.lastUser = page ? scene_ : nullptr;
    slot.owner = page ? scene_ : nullptr;
    if (!freeIds_.empty()) {
        const TextureId id = freeIds_.back();
        freeIds_.pop_back();
        slots_[id - 1] = std::move(slot);
        return id;
    }
    slots_.push_back(std::move(slot));
    return static_cast<TextureId>(slots_.size());
}

void TextureCache::release(TextureId id) {
    if (id == kNoTexture) return;
    SDL_DestroyTexture(slots_[id - 1].texture);
    slots_[id - 1] = Slot{};
    freeIds_.push_back(id);
}

TextureId TextureCache::fromSurface(SDL_Surface* surface) {
    if (!surface) return kNoTexture;
    const int64_t bytes = int64_t{surface->w} * surface->h * 4;
    SDL_Texture* t = SDL_CreateTextureFromSurface(renderer_, surface);
    SDL_FreeSurface(surface);
    return t ? store(t, false, bytes) : kNoTexture;
}

// ---- pictures ----

void TextureCache::setScene(const void* scene, bool ownCopies) {
    scene_ = scene;
    ownCopies_ = ownCopies;
}

void TextureCache::markUsed(TextureId id) {
    Slot& slot = slots_[id - 1];
    if (!slot.page || !scene_ || slot.lastUser == scene_) return;
    slot.lastUser = scene_;
    if (std::find(slot.users.begin(), slot.users.end(), scene_) == slot.users.end())
        slot.users.push_back(scene_);
}

// The copy on one of the scene's own pages where there is one.
const PictureTexture* TextureCache::ownCopy(const Places& places) const {
    for (const PictureTexture& p : places)
        if (p.texture != kNoTexture && scene_ && slots_[p.texture - 1].owner == scene_) return &p;
    return nullptr;
}

PictureTexture TextureCache::picture(const std::string& relPath) {
    auto it = pictures_.find(relPath);
    if (it == pictures_.end()) return load(relPath);
    const PictureTexture* own = ownCopy(it->second);
    const PictureTexture& pic = own ? *own : it->second.front();
    if (pic.texture != kNoTexture) markUsed(pic.texture);
    return pic;
}

void TextureCache::preload(const std::vector<std::string>& relPaths) {
    for (const std::string& path : relPaths) {
        auto it = pictures_.find(path);
        if (it == pictures_.end())
            load(path);
        else if (ownCopies_ && !ownCopy(it->second) && it->second.front().texture != kNoTexture)
            copyIfSmall(path);
    }
}

// A small picture that another scene's page holds (a menu's score icon that the game shows too)
// also goes on this scene's page, so its sprites do not alternate between two textures.
void TextureCache::copyIfSmall(const std::string& relPath) {
    const Size size = assets().pictureSize(relPath);
    if (size.width * size.height > kLargestCopiedArea) return;
    const std::string file = assets().resolvePicture(relPath);
    if (file.empty()) return;
    pending_.push_back({{relPath}, file, static_cast<int>(size.width), static_cast<int>(size.height), true});
}

// Queues the picture for a page, at the size its file's header gives (the sprite's size). A
// path that names a file already loaded under another path shows that one.
PictureTexture TextureCache::load(const std::string& relPath) {
    const std::string file = assets().resolvePicture(relPath);  // warns when missing or too large
    if (!file.empty()) {
        auto owner = fileOwners_.find(file);
        if (owner != fileOwners_.end()) {
            auto shown = pictures_.find(owner->second);
            if (shown != pictures_.end()) {
                for (Pending& p : pending_)
                    if (p.paths.front() == owner->second) p.paths.push_back(relPath);
                pictures_[relPath] = shown->second;
                return shown->second.front();
            }
        }
        fileOwners_[file] = relPath;
    }
    const Size size = file.empty() ? Size{kPlaceholderSize, kPlaceholderSize} : assets().pictureSize(relPath);
    pending_.push_back({{relPath}, file, static_cast<int>(size.width), static_cast<int>(size.height), false});
    pictures_[relPath] = {PictureTexture{}};
    return PictureTexture{};
}

TextureId TextureCache::newPage(int width, int height) {
    SDL_Texture* t =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, width, height);
    if (!t) {
        warnOnce(std::string("cannot make a picture texture (") + SDL_GetError() +
                 "); pictures draw as flat colour");
        return kNoTexture;
    }
    return store(t, true, int64_t{width} * height * 4);
}

bool TextureCache::packPending() {
    if (pending_.empty()) return false;
    std::vector<atlas::Item> items;
    items.reserve(pending_.size());
    for (const Pending& p : pending_)
        items.push_back({p.width + 2 * kAtlasMargin, p.height + 2 * kAtlasMargin});
    atlas::Layout layout = atlas::pack(items, largestSide_);
    if (!atlases_) {
        layout.pages.clear();
        layout.places.assign(items.size(), atlas::Placement{});
    }
    std::vector<TextureId> pages;
    for (const atlas::PageSize& size : layout.pages) pages.push_back(newPage(size.width, size.height));
    // One picture decoded at a time: a scene's start holds its pages and one picture's pixels.
    for (size_t i = 0; i < pending_.size(); ++i) {
        const PictureTexture pic = upload(pending_[i], layout.places[i], pages, layout.pages);
        for (const std::string& path : pending_[i].paths) {
            Places& places = pictures_[path];
            if (!pending_[i].copy)
                places.assign(1, pic);
            else if (pic.texture != kNoTexture)
                places.push_back(pic);
        }
    }
    pending_.clear();
    return true;
}

// A picture that cannot go where it was laid out (too big for a page with its margin, or a file
// whose pixels do not match its header) gets a texture of its own, clamped at its edges.
PictureTexture TextureCache::upload(const Pending& p, const atlas::Placement& at,
                                    const std::vector<TextureId>& pages,
                                    const std::vector<atlas::PageSize>& sizes) {
    const std::string& relPath = p.paths.front();
    SDL_Surface* px = p.file.empty() ? nullptr : decodeRgba(p.file);
    if (!p.file.empty() && !px)
        // The same words the asset provider uses when it cannot read the header, so a file that
        // is broken both ways gives one line, not two.
        warnOnce("unreadable picture \"" + relPath + "\"; using a 64 x 64 placeholder");
    if (!px) px = placeholder(relPath);
    PictureTexture pic;
    if (!px) return pic;
    pic.opaque = atlases_ && isFullyOpaque(px);
    // An opaque picture covers its whole box; the others are drawn through their outline, or
    // without trimming whole, with what of them is visible still known to the draw list.
    if (!pic.opaque) {
        const PictureCoverage measured =
            measureCoverage(static_cast<const uint8_t*>(px->pixels), px->w, px->h, px->pitch);
        pic.coverage = std::make_shared<const PictureCoverage>(
            trimming_ ? measured : PictureCoverage::whole(measured.visibleShare));
    }
    const bool asLaidOut = px->w == p.width && px->h == p.height;
    if (at.page >= 0 && asLaidOut && pages[at.page] != kNoTexture) {
        const atlas::PageSize& size = sizes[at.page];
        const int x = at.x + kAtlasMargin, y = at.y + kAtlasMargin;
        if (uploadWithMargin(get(pages[at.page]), px, x, y)) {
            pic.texture = pages[at.page];
            pic.u0 = static_cast<float>(x) / size.width;
            pic.v0 = static_cast<float>(y) / size.height;
            pic.u1 = static_cast<float>(x + px->w) / size.width;
            pic.v1 = static_cast<float>(y + px->h) / size.height;
        }
    } else if (at.page < 0 || !asLaidOut) {
        const TextureId own = newPage(px->w, px->h);
        if (own != kNoTexture && SDL_UpdateTexture(get(own), nullptr, px->pixels, px->pitch) == 0)
            pic.texture = own;
    }
    SDL_FreeSurface(px);
    return pic;
}

void TextureCache::sceneReleased(const void* scene, bool keep) {
    if (!scene) return;
    if (scene_ == scene) scene_ = nullptr;
    for (size_t i = 0; i < slots_.size(); ++i) {
        Slot& slot = slots_[i];
        if (!slot.texture || !slot.page) continue;
        if (slot.owner == scene) slot.owner = nullptr;  // a later scene may be made at its address
        auto user = std::find(slot.users.begin(), slot.users.end(), scene);
        if (user == slot.users.end()) continue;
        slot.users.erase(user);
        if (slot.lastUser == scene) slot.lastUser = nullptr;
        if (keep) slot.kept = true;
        if (slot.users.empty() && !slot.kept) freePage(static_cast<TextureId>(i + 1));
    }
}

void TextureCache::freePage(TextureId id) {
    for (auto it = pictures_.begin(); it != pictures_.end();) {
        Places& places = it->second;
        places.erase(std::remove_if(places.begin(), places.end(),
                                    [id](const PictureTexture& p) { return p.texture == id; }),
                     places.end());
        if (places.empty())
            it = pictures_.erase(it);
        else
            ++it;
    }
    release(id);
}

TextureCache::Stats TextureCache::stats() const {
    Stats st;
    for (const Slot& s : slots_) {
        if (!s.texture || !s.page) continue;
        ++st.pages;
        st.pageBytes += s.bytes;
    }
    for (const auto& entry : pictures_)
        for (const PictureTexture& p : entry.second)
            if (p.texture != kNoTexture) ++st.pictures;
    st.texts = static_cast<int>(texts_.size());
    return st;
}

// A magenta and white checker with the picture's name: impossible to mistake for real art.
SDL_Surface* TextureCache::placeholder(const std::string& relPath) {
    SDL_Surface* s = newSurface(kPlaceholderSize, kPlaceholderSize);
    if (!s) return nullptr;
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x) {
            const bool odd = ((x / kCheckerCell) + (y / kCheckerCell)) % 2 != 0;
            putPixel(s, x, y, odd ? SDL_Color{255, 255, 255, 255} : SDL_Color{255, 0, 255, 255});
        }
    drawCentredText(s, labelFont(), baseName(relPath));
    return s;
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
