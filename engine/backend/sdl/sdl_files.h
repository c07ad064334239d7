// Files the SDL libraries read are opened close-on-exec: a font or a music track stays open while
// it is used, and a program the game starts (the web opener) must not inherit it.
#pragma once

#include <SDL.h>

#include <string>

namespace eng::sdl {

// A stream reading the file, or null when it cannot be opened (SDL_GetError says why).
inline SDL_RWops* openForReading(const std::string& path) {
    return SDL_RWFromFile(path.c_str(), "rbe");
}

}  // namespace eng::sdl
