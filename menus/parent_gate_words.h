// Every word the parent gate shows, in one place, so that a translation has one file to cover.
// They are for grown-ups only: a child who cannot read gets nothing from them.
#pragma once

#include <array>
#include <string>

enum class GatePurpose;

namespace gate_words {

// 1-9 in words ("one" ... "nine"), in the user's language.
std::string numberWord(int n);
// "For a grown-up: to open a web page" (one line per purpose).
std::string heading(GatePurpose purpose);
// "Tap seven, then two, then five." for the three numbers asked, in that order.
std::string question(const std::array<int, 3>& asked);
// The font the words are written in: the game's own, or one with the letters of the language.
std::string font();

}  // namespace gate_words
