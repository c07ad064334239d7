// The drawn pictures: every picture that the clip-art map does not cover (parts of figures,
// scenery, buttons, or anything when the clip art is missing) is its manifest shape in cartoon
// colours, with an outline and a soft gradient, plus the details its path calls for in the table
// of looks.cpp: faces, button symbols, skies and hills. Never any text.
#pragma once

#include <string>

#include "manifest.h"
#include "shapes.h"

namespace packgen {

using LookFn = void (*)(Image&, const PictureSpec&);

// The drawing for this path, or nullptr for the plain cartoon shape.
LookFn lookFor(const std::string& path);

// Draws the picture as its look (or its plain shape) into a transparent image of its size.
void drawLook(Image& img, const PictureSpec& spec);

// Scenery (looks_scenery.cpp): full backgrounds and the bands that scroll as 1280-wide tiles,
// which therefore repeat exactly every tile width.
namespace scenery {
void daySky(Image&, const PictureSpec&);
void nightSky(Image&, const PictureSpec&);
void winterSky(Image&, const PictureSpec&);
void garden(Image&, const PictureSpec&);
void floorTiles(Image&, const PictureSpec&);
void kitchen(Image&, const PictureSpec&);
void party(Image&, const PictureSpec&);
void jungle(Image&, const PictureSpec&);
void pinballBoard(Image&, const PictureSpec&);
void shop(Image&, const PictureSpec&);
void sea(Image&, const PictureSpec&);
void cloudBand(Image&, const PictureSpec&);
void hillBand(Image&, const PictureSpec&);
void mountainBand(Image&, const PictureSpec&);
void grassBand(Image&, const PictureSpec&);
void earthBand(Image&, const PictureSpec&);
void fenceBand(Image&, const PictureSpec&);
void snowTrack(Image&, const PictureSpec&);
}  // namespace scenery

}  // namespace packgen
