// Where asset files are found and how big pictures and texts are.
//
// Look-up order for a relative path: each root in order (resources/ in the source tree or
// --resources DIR first, then the generated placeholder pack). A file found nowhere warns once
// and is treated as a visible 64 x 64 placeholder (pictures) or silence (sounds).
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/math.h"

namespace eng {

class AssetProvider {
  public:
    static constexpr int kLargestPictureSide = 8192;
    virtual ~AssetProvider() = default;
    // Full path of the first existing file, or "" when missing (warns once per path).
    virtual std::string resolve(const std::string& relPath);
    // Like resolve, for pictures: a file whose header claims more than largestPictureSide() on a
    // side is refused with one warning (decoding it could take gigabytes or crash the decoder), and
    // the next root's picture (the generated one, at its listed size) is used instead.
    std::string resolvePicture(const std::string& relPath);
    // Every existing file for relPath, in look-up order (none for a refused path), without
    // warnings: for callers that may refuse the first file and fall back to the next root's.
    std::vector<std::string> resolveAll(const std::string& relPath) const;
    // Pixel size of a picture (read from the PNG header; 64 x 64 when missing or unreadable).
    virtual Size pictureSize(const std::string& relPath);
    // Size of a rendered line of text. The base class estimates it from the glyph count; the SDL
    // backend measures with the real font.
    virtual Size textSize(const std::string& fontPath, float fontSize, const std::string& text);

    void setRoots(std::vector<std::string> roots);
    // The largest side a picture may have (the renderer's largest texture, at most 8192).
    void setLargestPictureSide(int pixels);
    int largestPictureSide() const { return largestSide_; }
    const std::vector<std::string>& roots() const { return roots_; }

  protected:
    std::vector<std::string> roots_;

  private:
    std::unordered_map<std::string, Size> pictureSizes_;  // by relative path; cleared by setRoots
    int largestSide_ = kLargestPictureSide;
};

AssetProvider& assets();
void setAssetProvider(std::unique_ptr<AssetProvider> p);

// Prints one line "tinymeadow: warning: <msg>" on stderr, at most once per distinct message.
void warnOnce(const std::string& msg);
void warn(const std::string& msg);

}  // namespace eng
