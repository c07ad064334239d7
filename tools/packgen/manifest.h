// The two manifests of the placeholder pack and the rules a line must follow. Header-only and free
// of SDL so that the unit tests check the shipped manifests with exactly the generator's rules.
//
// resources/placeholders.tsv, tab-separated, '#' starts a comment line, blank lines are skipped:
//   path  width  height  colour  shape  label
//   path    relative, ends in ".png", no "..", letters, digits and "_-./" only
//   width, height   1..4096 pixels (the picture's content size in design units)
//   colour  #rrggbb, or #rrggbbaa for see-through pictures (glass, clouds, shadows)
//   shape   ellipse | roundbox | circle | triangle | bar | ring | box | ramp_left | ramp_right
//   label   short name of the picture, written on it only for developers (packgen --labels)
// resources/sounds.tsv:
//   path  kind  seconds
//   path    "sfx/<name>.ogg" with kind "effect", or "mfx/<name>.ogg" with kind "music"
//   seconds length of the synthesised clip: effects up to 2 s, music up to 60 s
#pragma once

#include <charconv>
#include <cstdint>
#include <istream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace packgen {

enum class Shape { Ellipse, RoundBox, Circle, Triangle, Bar, Ring, Box, RampLeft, RampRight };

struct Rgba {
    uint8_t r = 0, g = 0, b = 0, a = 255;
};

struct PictureSpec {
    std::string path;
    int width = 0;
    int height = 0;
    Rgba colour;
    Shape shape = Shape::Box;
    std::string label;
    std::string canonical;  // the fields re-joined; the cache compares it to skip unchanged pictures
    int lineNo = 0;
};

enum class SoundKind { Effect, Music };

struct SoundSpec {
    std::string path;
    std::string name;  // file name without folder and extension: it seeds the synthesis
    SoundKind kind = SoundKind::Effect;
    double seconds = 0;
    std::string canonical;
    int lineNo = 0;
};

struct ParseError {
    std::string file;
    int line = 0;
    std::string message;
    // The one line the generator prints: "packgen: <file>:<line>: <message>".
    std::string text() const { return "packgen: " + file + ":" + std::to_string(line) + ": " + message; }
};

template <class T>
struct Parsed {
    std::vector<T> items;
    std::optional<ParseError> error;
};

constexpr const char* kPictureHeader = "path\twidth\theight\tcolour\tshape\tlabel";
constexpr const char* kSoundHeader = "path\tkind\tseconds";
constexpr int kMaxPictureSide = 4096;

namespace detail {

inline std::vector<std::string> splitTabs(const std::string& line) {
    std::vector<std::string> out;
    size_t start = 0;
    for (;;) {
        size_t tab = line.find('\t', start);
        out.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos) return out;
        start = tab + 1;
    }
}

inline std::string joinTabs(const std::vector<std::string>& fields) {
    std::string out;
    for (size_t i = 0; i < fields.size(); ++i) out += (i ? "\t" : "") + fields[i];
    return out;
}

// An empty result means the path is acceptable. Paths stay inside the pack directory: the
// generator writes to them and the game resolves them against several roots.
inline std::string checkRelativePath(const std::string& path, const std::string& extension) {
    if (path.empty()) return "empty path";
    if (path.front() == '/') return "path must be relative: " + path;
    for (char c : path) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                  c == '-' || c == '.' || c == '/';
        if (!ok) return "path has a character other than letters, digits and \"_-./\": " + path;
    }
    std::stringstream parts(path);
    std::string part;
    while (std::getline(parts, part, '/')) {
        if (part.empty() || part == "." || part == "..")
            return "path has an empty, \".\" or \"..\" part: " + path;
    }
    if (path.back() == '/') return "path names a folder: " + path;
    if (path.size() <= extension.size() ||
        path.compare(path.size() - extension.size(), extension.size(), extension) != 0)
        return "path must end in \"" + extension + "\": " + path;
    return "";
}

inline bool parseSide(const std::string& s, int* out) {
    if (s.empty() || s.size() > 5) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    *out = std::stoi(s);
    return *out >= 1 && *out <= kMaxPictureSide;
}

inline int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

inline bool parseColour(const std::string& s, Rgba* out) {
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
    uint8_t bytes[4] = {0, 0, 0, 255};
    for (size_t i = 0; i * 2 + 1 < s.size(); ++i) {
        int hi = hexDigit(s[1 + i * 2]), lo = hexDigit(s[2 + i * 2]);
        if (hi < 0 || lo < 0) return false;
        bytes[i] = uint8_t(hi * 16 + lo);
    }
    *out = {bytes[0], bytes[1], bytes[2], bytes[3]};
    return true;
}

struct ShapeName {
    const char* name;
    Shape value;
};
constexpr ShapeName kShapeNames[] = {
    {"ellipse", Shape::Ellipse},
    {"roundbox", Shape::RoundBox},
    {"circle", Shape::Circle},
    {"triangle", Shape::Triangle},
    {"bar", Shape::Bar},
    {"ring", Shape::Ring},
    {"box", Shape::Box},
    {"ramp_left", Shape::RampLeft},
    {"ramp_right", Shape::RampRight},
};

// Looks a word up in a table of {name, value} rows.
template <class Row, size_t N, class T>
bool parseName(const Row (&rows)[N], const std::string& s, T* out) {
    for (const Row& row : rows) {
        if (s == row.name) {
            *out = row.value;
            return true;
        }
    }
    return false;
}

inline bool parseShape(const std::string& s, Shape* out) {
    return parseName(kShapeNames, s, out);
}

inline bool parseSeconds(const std::string& s, double* out) {
    if (s.empty() || s.find_first_not_of("0123456789.") != std::string::npos) return false;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), *out);
    return ec == std::errc() && end == s.data() + s.size();
}

// Walks the lines of a manifest: skips comments and blank lines, insists on the header, hands each
// data line's fields to parseLine, and rejects a second line for the same path.
template <class T, class LineParser>
Parsed<T> parseTable(std::istream& in, const std::string& file, const char* header, size_t columns,
                     LineParser parseLine) {
    Parsed<T> result;
    std::set<std::string> seen;
    std::string line;
    bool headerSeen = false;
    int lineNo = 0;
    auto fail = [&](const std::string& msg) {
        result.items.clear();
        result.error = ParseError{file, lineNo, msg};
        return result;
    };
    while (std::getline(in, line)) {
        ++lineNo;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        if (!headerSeen) {
            if (line != header)
                return fail("expected the header line \"" + std::string(header) + "\" (tab-separated)");
            headerSeen = true;
            continue;
        }
        std::vector<std::string> fields = splitTabs(line);
        if (fields.size() != columns)
            return fail("expected " + std::to_string(columns) + " tab-separated columns, found " +
                        std::to_string(fields.size()));
        T item;
        std::string msg = parseLine(fields, &item);
        if (!msg.empty()) return fail(msg);
        if (!seen.insert(item.path).second) return fail("duplicate path " + item.path);
        item.canonical = joinTabs(fields);
        item.lineNo = lineNo;
        result.items.push_back(std::move(item));
    }
    if (!headerSeen) return fail("no header line \"" + std::string(header) + "\"");
    return result;
}

inline std::string parsePictureFields(const std::vector<std::string>& f, PictureSpec* p) {
    if (std::string msg = checkRelativePath(f[0], ".png"); !msg.empty()) return msg;
    p->path = f[0];
    if (!parseSide(f[1], &p->width))
        return "width must be a whole number 1.." + std::to_string(kMaxPictureSide) + ": \"" + f[1] + "\"";
    if (!parseSide(f[2], &p->height))
        return "height must be a whole number 1.." + std::to_string(kMaxPictureSide) + ": \"" + f[2] + "\"";
    if (!parseColour(f[3], &p->colour)) return "colour must be #rrggbb or #rrggbbaa: \"" + f[3] + "\"";
    if (!parseShape(f[4], &p->shape)) return "unknown shape \"" + f[4] + "\"";
    if (f[5].empty()) return "empty label";
    p->label = f[5];
    return "";
}

inline std::string parseSoundFields(const std::vector<std::string>& f, SoundSpec* s) {
    if (std::string msg = checkRelativePath(f[0], ".ogg"); !msg.empty()) return msg;
    s->path = f[0];
    size_t slash = f[0].find('/');
    std::string folder = f[0].substr(0, slash == std::string::npos ? 0 : slash);
    if (f[1] == "effect") {
        s->kind = SoundKind::Effect;
        if (folder != "sfx" || f[0].find('/', slash + 1) != std::string::npos)
            return "an effect lives at \"sfx/<name>.ogg\": " + f[0];
    } else if (f[1] == "music") {
        s->kind = SoundKind::Music;
        if (folder != "mfx" || f[0].find('/', slash + 1) != std::string::npos)
            return "music lives at \"mfx/<name>.ogg\": " + f[0];
    } else {
        return "kind must be \"effect\" or \"music\": \"" + f[1] + "\"";
    }
    s->name = f[0].substr(slash + 1, f[0].size() - slash - 1 - 4);
    double limit = s->kind == SoundKind::Effect ? 2.0 : 60.0;
    if (!parseSeconds(f[2], &s->seconds) || s->seconds <= 0 || s->seconds > limit)
        return "seconds must be a number above 0 and at most " + std::to_string(int(limit)) + ": \"" + f[2] +
               "\"";
    return "";
}

}  // namespace detail

inline Parsed<PictureSpec> parsePictures(std::istream& in, const std::string& file) {
    return detail::parseTable<PictureSpec>(in, file, kPictureHeader, 6, detail::parsePictureFields);
}

inline Parsed<SoundSpec> parseSounds(std::istream& in, const std::string& file) {
    return detail::parseTable<SoundSpec>(in, file, kSoundHeader, 3, detail::parseSoundFields);
}

}  // namespace packgen
