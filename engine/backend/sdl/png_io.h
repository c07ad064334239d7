// PNG files to and from plain RGBA pixels (SDL_image underneath; the header is SDL-free).
#pragma once

#include <string>

#include "engine/runtime.h"

namespace eng::sdl {

// Encoded in memory, then written beside path and renamed over it (engine/atomic_file.h).
bool writePng(const std::string& path, const Image& image);
// Any picture SDL_image reads, converted to RGBA. False (image left empty) when unreadable.
bool readPng(const std::string& path, Image& image);

}  // namespace eng::sdl
