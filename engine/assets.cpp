// The default asset provider: files under a list of roots, picture sizes read from the PNG
// header without decoding, and an estimate of text sizes (the SDL backend measures real glyphs).
#include "engine/assets.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

#include "engine/printable.h"

namespace eng {

namespace {

// The warning in pictureSize() spells this size out as text, so the two have to change together.
constexpr Size kPlaceholderSize{64, 64};

bool isRegularFile(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Paths come from game tables and scripts; none may leave the asset roots.
bool isSafeRelativePath(const std::string& p) {
    // A leading slash is refused here; the loop then compares whole segments, so "a/../b" fails
    // while "a..b/c" passes.
    if (p.empty() || p[0] == '/') return false;
    size_t start = 0;
    while (start <= p.size()) {
        size_t end = p.find('/', start);
        if (end == std::string::npos) end = p.size();
        if (p.compare(start, end - start, "..") == 0 && end - start == 2) return false;
        start = end + 1;
    }
    return true;
}

uint32_t bigEndian32(const unsigned char* b) {
    // Each byte is widened before its shift, since a plain unsigned char promotes to int and a
    // high byte shifted by 24 could overflow it.
    return (uint32_t(b[0]) << 24) | (uint32_t(b[1]) << 16) | (uint32_t(b[2]) << 8) | uint32_t(b[3]);
}

// Width and height from the IHDR chunk, which the PNG format puts first.
bool readPngSize(const std::string& path, Size& out) {
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // Eight signature bytes, four of chunk length, four of chunk type, then width at offset 16 and
    // height at 20, which makes 24. A shorter file fails the read check below.
    unsigned char head[24];
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    const size_t got = std::fread(head, 1, sizeof head, f);
    std::fclose(f);
    if (got != sizeof head) return false;
    for (int i = 0; i < 8; ++i)
        if (head[i] != kSignature[i]) return false;
    if (head[12] != 'I' || head[13] != 'H' || head[14] != 'D' || head[15] != 'R') return false;
    const uint32_t w = bigEndian32(head + 16), h = bigEndian32(head + 20);
    // The format caps both at 2^31 - 1; zero is invalid.
    if (w == 0 || h == 0 || w > 0x7fffffffu || h > 0x7fffffffu) return false;
    // Written only on success, so on any failure the caller's value stays as it was.
    out = {static_cast<float>(w), static_cast<float>(h)};
    return true;
}

// Counts UTF-8 lead bytes by skipping continuation bytes (10xxxxxx), so a two-byte "é" adds one.
size_t countCodePoints(const std::string& s) {
    size_t n = 0;
    for (unsigned char ch : s)
        if ((ch & 0xc0) != 0x80) ++n;
    return n;
}

std::unique_ptr<AssetProvider>& providerSlot() {
    static std::unique_ptr<AssetProvider> p;
    return p;
}

}  // namespace

void AssetProvider::setRoots(std::vector<std::string> roots) {
    roots_ = std::move(roots);
    // Cached sizes belong to files found under the old roots.
    pictureSizes_.clear();
}

void AssetProvider::setLargestPictureSide(int pixels) {
    largestSide_ = std::clamp(pixels, 1, kLargestPictureSide);
    // The limit decides which root's file is chosen, so sizes cached under the old one may
    // describe a different picture.
    pictureSizes_.clear();
}

std::string AssetProvider::resolvePicture(const std::string& relPath) {
    const std::vector<std::string> files = resolveAll(relPath);
    if (files.empty()) return resolve(relPath);  // says why: missing, or a refused path
    for (const std::string& full : files) {
        Size size;
        const float side = static_cast<float>(largestSide_);
        // A side equal to the limit passes. A file whose header can't be read is returned too, not
        // skipped; pictureSize() warns about it and falls back to the placeholder.
        if (readPngSize(full, size) && (size.width > side || size.height > side)) {
            warnOnce("picture \"" + full + "\" is " + std::to_string(static_cast<long long>(size.width)) +
                     " x " + std::to_string(static_cast<long long>(size.height)) + ", larger than " +
                     std::to_string(largestSide_) + " a side; not loading it");
            continue;
        }
        return full;
    }
    // Reached only when every file found was too large.
    warnOnce("missing asset \"" + relPath + "\"");
    return "";
}

std::string AssetProvider::resolve(const std::string& relPath) {
    if (!isSafeRelativePath(relPath)) {
        warnOnce("asset path refused (absolute, empty or with ..): \"" + relPath + "\"");
        return "";
    }
    for (const std::string& root : roots_) {
        // An empty root leaves the path relative to the working directory.
        std::string full = root.empty() ? relPath : root + "/" + relPath;
        if (isRegularFile(full)) return full;
    }
    warnOnce("missing asset \"" + relPath + "\"");
    return "";
}

std::vector<std::string> AssetProvider::resolveAll(const std::string& relPath) const {
    std::vector<std::string> found;
    if (!isSafeRelativePath(relPath)) return found;
    for (const std::string& root : roots_) {
        std::string full = root.empty() ? relPath : root + "/" + relPath;
        if (isRegularFile(full)) found.push_back(std::move(full));
    }
    return found;
}

Size AssetProvider::pictureSize(const std::string& relPath) {
    auto it = pictureSizes_.find(relPath);
    if (it != pictureSizes_.end()) return it->second;
    Size size = kPlaceholderSize;
    const std::string full = resolvePicture(relPath);
    if (!full.empty() && !readPngSize(full, size)) {
        warnOnce("unreadable picture \"" + relPath + "\"; using a 64 x 64 placeholder");
        size = kPlaceholderSize;
    }
    // Failures are cached as well: a picture added later keeps its placeholder size until one of
    // the setters clears the map.
    pictureSizes_.emplace(relPath, size);
    return size;
}

Size AssetProvider::textSize(const std::string& fontPath, float fontSize, const std::string& text) {
    const float n = static_cast<float>(countCodePoints(text));
    // "Café" at font size 20 has four code points and gives 44 x 24. Empty text has zero width but
    // keeps its line height.
    return {std::round(0.55f * fontSize * n), std::round(1.2f * fontSize)};
}

AssetProvider& assets() {
    auto& p = providerSlot();
    // Created on first use, and again after setAssetProvider() was given null; such a provider
    // starts with no roots.
    if (!p) p = std::make_unique<AssetProvider>();
    return *p;
}

void setAssetProvider(std::unique_ptr<AssetProvider> p) {
    // Destroys the previous provider, so references obtained earlier from assets() must not be
    // used after this.
    providerSlot() = std::move(p);
}

// Messages carry paths, keys and names from files and flags; whatever they hold, one line is printed.
void warn(const std::string& msg) {
    std::fprintf(stderr, "tinymeadow: warning: %s\n", printable(msg).c_str());
}

void warnOnce(const std::string& msg) {
    static std::set<std::string> seen;
    if (seen.insert(msg).second) warn(msg);
}

}  // namespace eng
