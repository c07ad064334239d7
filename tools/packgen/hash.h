// A stable 64-bit hash of a text: it seeds the synthesis and the Ogg stream serial, and keys the
// pack cache, so the same names always give the same pack.
#pragma once

#include <cstdint>
#include <string>

namespace packgen {

// 64-bit FNV-1a.
uint64_t hashText(const std::string& text, uint64_t seed = 0xcbf29ce484222325ull);

}  // namespace packgen
