// Draws one row of the clip-art map into a picture with librsvg: the drawing's visible part is
// measured, turned and mirrored as the row says, and fitted into the picture's box with its aspect
// kept and a transparent margin. Each call opens its own librsvg handle and cairo surface, so
// calls on several threads share nothing.
#pragma once

#include <string>

#include "packgen_clipart_map.h"
#include "packgen_shapes.h"

namespace packgen {

// Lays the drawing over what img already holds. Returns "" or a one-line reason (an unreadable
// or empty drawing), in which case img is left as it was.
std::string drawClipArt(const ClipArt& art, const std::string& folder, Image& img);

}  // namespace packgen
