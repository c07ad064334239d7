// One picture of the pack: the project's own drawing where resources/art has one, clip art where
// the map names a drawing, else the drawn cartoon look;
// optionally (for developers) its manifest label on top; then the PNG file.
//
// Labels are rasterised by SDL_ttf on the calling thread only (FreeType faces are not safe to use
// from several threads); drawing the picture and writing the PNG need no shared state, so the
// generator runs them on worker threads.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "clipart_map.h"
#include "manifest.h"

typedef struct _TTF_Font TTF_Font;

namespace packgen {

// Straight RGBA text, already turned upright for tall pictures; empty when the text would be too
// small to read on the picture.
struct LabelBitmap {
    int width = 0;
    int height = 0;
    int left = 0;  // where its top-left corner goes on the picture
    int top = 0;
    std::vector<uint8_t> rgba;
};

class LabelRenderer {
  public:
    explicit LabelRenderer(std::string fontPath);
    ~LabelRenderer();
    LabelRenderer(const LabelRenderer&) = delete;
    LabelRenderer& operator=(const LabelRenderer&) = delete;

    // Whether the font can be opened at all (checked once, up front).
    bool usable();
    LabelBitmap render(const PictureSpec& spec);

  private:
    TTF_Font* fontAt(int pixels);

    std::string fontPath_;
    std::map<int, TTF_Font*> fonts_;
};

// What a picture is drawn from, first found first: the project's own drawing (empty: none), the
// clip-art map's row (nullptr: none, or no clip art installed) with the folder its drawing is read
// from, else the drawn look.
struct PictureSource {
    std::string ownDrawing;
    const ClipArt* art = nullptr;
    std::string folder;
};

// Draws the picture and writes it as an RGBA PNG at outPath (through a temporary file, so an
// interrupted run never leaves half a picture). Returns "" or an error message. A drawing that
// cannot be rendered is not an error: the picture gets its drawn look and *warning says why.
std::string writePicture(const PictureSpec& spec, const PictureSource& source, const LabelBitmap& label,
                         const std::string& outPath, std::string* warning);

}  // namespace packgen
