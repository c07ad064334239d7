// Renders drawings into pictures with librsvg. Clip art: one row of the clip-art map: the drawing's visible
// part is measured, turned and mirrored as the row says, and fitted into the picture's box with its aspect
// kept and a transparent margin. Each call opens its own librsvg handle and cairo surface, so
// calls on several threads share nothing.
#pragma once

#include <string>

#include "clipart_map.h"
#include "shapes.h"

namespace packgen {

// Lays the drawing over what img already holds. Returns "" or a one-line reason (an unreadable
// or empty drawing), in which case img is left as it was.
std::string drawClipArt(const ClipArt& art, const std::string& folder, Image& img);

// Lays one of the project's own drawings (resources/art) over img: its view box is stretched onto
// the whole picture, so parts drawn at the picture's own size keep their anchors and offsets.
// Returns "" or a one-line reason, leaving img as it was.
std::string drawOwnDrawing(const std::string& file, Image& img);

}  // namespace packgen
