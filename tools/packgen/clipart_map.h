// The clip-art map: which drawing of the Open Clip Art Library (Debian's openclipart-svg, installed
// under /usr/share/openclipart/svg) shows a game picture, and how it is fitted into the picture's
// box. Header-only and free of SDL and librsvg, so that the unit tests check the shipped map with
// exactly the generator's rules.
//
// resources/clipart.tsv, tab-separated, '#' starts a comment line, blank lines are skipped:
//   path   svg   fit   mirror   turn   tint
//   path    a picture of resources/placeholders.tsv (its size stays the manifest's)
//   svg     the drawing, relative to the clip-art folder: letters, digits and "_-./" only
//   fit     whole       the whole drawing, aspect kept, centred, with a transparent margin
//           left_half   the left half of the drawing fitted into twice the picture's width
//           right_half  its right half, so that two pictures side by side make one drawing
//           card        the picture's own shape as a card, the drawing inside it
//   mirror  no | yes    flipped left to right (after turning; a mirrored half is the other half)
//   turn    -180..180   degrees clockwise, before fitting (a diagonal carrot laid flat)
//   tint    - | #rrggbb | #rrggbbaa   recoloured in that colour, keeping the drawing's light and
//                       dark (mid-tones take the colour, white a lighter shade of it); the alpha
//                       says how strongly (ff: wholly)
#pragma once

#include <istream>
#include <string>
#include <vector>

#include "manifest.h"

namespace packgen {

enum class Fit { Whole, LeftHalf, RightHalf, Card };

struct ClipArt {
    std::string path;
    std::string svg;
    Fit fit = Fit::Whole;
    bool mirror = false;
    int turn = 0;
    bool tinted = false;
    Rgba tint;
    std::string canonical;  // the fields re-joined: part of the picture's cache key
    int lineNo = 0;
};

constexpr const char* kClipArtHeader = "path\tsvg\tfit\tmirror\tturn\ttint";
constexpr const char* kClipArtFolder = "/usr/share/openclipart/svg";

namespace detail {

struct FitName {
    const char* name;
    Fit value;
};
constexpr FitName kFitNames[] = {
    {"whole", Fit::Whole},
    {"left_half", Fit::LeftHalf},
    {"right_half", Fit::RightHalf},
    {"card", Fit::Card},
};

inline bool parseFit(const std::string& s, Fit* out) {
    return parseName(kFitNames, s, out);
}

inline bool parseTurn(const std::string& s, int* out) {
    size_t digits = s.size() > 0 && s[0] == '-' ? 1 : 0;
    if (s.size() == digits || s.size() > digits + 3) return false;
    for (size_t i = digits; i < s.size(); ++i)
        if (s[i] < '0' || s[i] > '9') return false;
    *out = std::stoi(s);
    return *out >= -180 && *out <= 180;
}

inline std::string parseClipArtFields(const std::vector<std::string>& f, ClipArt* a) {
    if (std::string msg = checkRelativePath(f[0], ".png"); !msg.empty()) return msg;
    a->path = f[0];
    if (std::string msg = checkRelativePath(f[1], ".svg"); !msg.empty()) return msg;
    a->svg = f[1];
    if (!parseFit(f[2], &a->fit)) return "fit must be whole, left_half, right_half or card: \"" + f[2] + "\"";
    if (f[3] != "no" && f[3] != "yes") return "mirror must be \"no\" or \"yes\": \"" + f[3] + "\"";
    a->mirror = f[3] == "yes";
    if (!parseTurn(f[4], &a->turn)) return "turn must be whole degrees -180..180: \"" + f[4] + "\"";
    a->tinted = f[5] != "-";
    if (a->tinted && !parseColour(f[5], &a->tint))
        return "tint must be -, #rrggbb or #rrggbbaa: \"" + f[5] + "\"";
    return "";
}

}  // namespace detail

inline Parsed<ClipArt> parseClipArt(std::istream& in, const std::string& file) {
    return detail::parseTable<ClipArt>(in, file, kClipArtHeader, 6, detail::parseClipArtFields);
}

// Rows for paths the manifest does not list are a mistake in the map (a renamed picture, a typo):
// the first one is reported like a bad line.
inline std::optional<ParseError> checkClipArtPaths(const std::vector<ClipArt>& art,
                                                   const std::vector<PictureSpec>& pictures,
                                                   const std::string& file) {
    std::set<std::string> listed;
    for (const PictureSpec& p : pictures) listed.insert(p.path);
    for (const ClipArt& a : art)
        if (!listed.count(a.path))
            return ParseError{file, a.lineNo, "not a picture of the manifest: " + a.path};
    return std::nullopt;
}

}  // namespace packgen
