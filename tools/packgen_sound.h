// Placeholder sounds: short effects and gentle music loops synthesised from their names, written
// as Ogg Vorbis (mono, 22050 Hz, VBR quality 0.2). The same name always gives the same bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "packgen_manifest.h"

namespace packgen {

constexpr int kSampleRate = 22050;

// 64-bit FNV-1a: seeds the synthesis and the Ogg stream serial, and keys the cache.
uint64_t hashText(const std::string& text, uint64_t seed = 0xcbf29ce484222325ull);

// Samples in [-1, 1]. Effects: one tone whose waveform, pitch, glide and envelope come from the
// name. Music: a pentatonic melody over a bass line, 16 beats that end where they began so the
// track loops without a seam.
std::vector<float> synthesiseEffect(const std::string& name, double seconds);
std::vector<float> synthesiseMusic(const std::string& name, double seconds);

// Returns "" or an error message; writes through a temporary file like the pictures.
std::string writeSound(const SoundSpec& spec, const std::string& outPath);

}  // namespace packgen
