// The text --help prints, in the user's language: one table of flags and one of keys, then the
// paragraphs on quitting, settings and exit status, each wrapped to the terminal's usual width.
#include <string>
#include <vector>

#include "engine/text_catalogue.h"
#include "platform/cli.h"

namespace platform {
namespace {

constexpr size_t kWidth = 79;       // columns of a line
constexpr size_t kTextColumn = 19;  // where a flag's or key's description starts

struct HelpRow {
    const char* name;  // as typed: never translated
    const char* text;
};

// clang-format off
const HelpRow kOptions[] = {
    {"--level N",           TR_NOOP("open mini-game N (0-14) over the level list")},
    {"--seed S",            TR_NOOP("seed the shared random generator (default: the clock)")},
    {"--headless",          TR_NOOP("no window, no sound device; 1/60 s frames; quit when the script ends")},
    {"--script FILE",       TR_NOOP("run the commands in FILE (see docs/scripting.md)")},
    {"--data-dir DIR",      TR_NOOP("keep settings.json in DIR (default: $XDG_DATA_HOME/tinymeadow)")},
    {"--resources DIR",     TR_NOOP("look for pictures, sounds and fonts in DIR first")},
    {"--window WxH",        TR_NOOP("window size in pixels (also the frame size when headless; default 1280x768)")},
    {"--fullscreen",        TR_NOOP("open the window full screen this time (F11's choice is remembered)")},
    {"--child-lock",        TR_NOOP("for this run: start full screen and ignore the window's close button, Alt+F4, F11 and Escape; only the main menu's close button, held, and then the grown-up question answered, quits")},
    {"--child-lock=on|off", TR_NOOP("the same, and remember the choice for every later start")},
    {"--mute",              TR_NOOP("music and sound off for this run; the stored switches are kept")},
    {"--music-volume N",    TR_NOOP("music loudness 0-100 (default 40, under the effects), remembered")},
    {"--sound-volume N",    TR_NOOP("sound effects loudness 0-100 (default 100), remembered")},
    {"--no-hints",          TR_NOOP("no hand showing what to do, for this run (the stored \"hints\" is kept)")},
    {"--monkey SECONDS",    TR_NOOP("play at random for that much game time, then report (soak tests)")},
    {"--daily-minutes N|off", TR_NOOP("allow N minutes of play a day (1-600), remembered; off lifts the limit. When they are up, the game in play goes on to its end, then a sleeping cat follows; a grown-up's right answer there gives 15 more minutes")},
    {"--help, -h",          TR_NOOP("show this text")},
    {"--version, -V",       TR_NOOP("show the version")},
};

const HelpRow kKeys[] = {
    {"F11",                 TR_NOOP("full screen on or off; the next start opens the same way")},
    {"Escape",              TR_NOOP("pauses a game (again: plays on); on the level list, back to the menu")},
    {TR_NOOP("Escape, held"), TR_NOOP("on the main menu, for about a second: quit (not under the child lock)")},
};
// clang-format on

const char* const kParagraphs[] = {
    TR_NOOP("Quitting: hold the close button at the top right of the main menu (or Escape) for about a "
            "second. The window's close button and Alt+F4 quit at once, except under the child lock."),
    TR_NOOP(
        "Settings: settings.json in $XDG_DATA_HOME/tinymeadow (~/.local/share/tinymeadow when "
        "XDG_DATA_HOME is not set), or in --data-dir DIR. Besides the music and sound switches and the "
        "best scores it keeps \"fullscreen\", \"child_lock\" and \"hints\" (false: no hand showing what to "
            "do), true or false, and \"music_volume\" and "
        "\"sound_volume\", 0-100, read at each start; they may be edited by hand. With a daily limit it also "
        "keeps \"daily_minutes\" and today's play: \"played_today\" (seconds), \"played_today_date\" "
        "(YYYYMMDD) and \"extra_today\" (seconds a grown-up added). Uninstalling the game leaves this file; "
        "delete the folder to remove it."),
    TR_NOOP("Exit status: 0 normally, 1 when no window (or offscreen renderer) could be opened, 2 for a bad "
            "flag or a bad script, 3 when --monkey finds nodes piling up."),
};

// Columns a code point takes in a terminal: two for the wide scripts of East Asia.
size_t columnsOf(char32_t c) {
    const bool wide = (c >= 0x1100 && c <= 0x115f) || (c >= 0x2e80 && c <= 0xa4cf) ||
                      (c >= 0xac00 && c <= 0xd7a3) || (c >= 0xf900 && c <= 0xfaff) ||
                      (c >= 0xfe30 && c <= 0xfe4f) || (c >= 0xff00 && c <= 0xff60) ||
                      (c >= 0xffe0 && c <= 0xffe6);
    return wide ? 2 : 1;
}

// The text cut into UTF-8 characters, each with its width.
struct Glyph {
    std::string bytes;
    size_t columns;
};
std::vector<Glyph> glyphsOf(const std::string& text) {
    std::vector<Glyph> glyphs;
    for (size_t i = 0; i < text.size();) {
        unsigned char lead = static_cast<unsigned char>(text[i]);
        size_t n = lead < 0x80 ? 1 : lead < 0xe0 ? 2 : lead < 0xf0 ? 3 : 4;
        n = std::min(n, text.size() - i);
        char32_t c = n == 1 ? lead : lead & (0xff >> (n + 1));
        for (size_t k = 1; k < n; ++k) c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3f);
        glyphs.push_back({text.substr(i, n), columnsOf(c)});
        i += n;
    }
    return glyphs;
}

// Wraps text into lines of at most kWidth columns, continued after `indent` spaces; the first line
// starts at firstColumn, where the caller has written what comes before it. Lines break at spaces; a script
// written without spaces breaks between any two characters, but never before its punctuation.
std::string wrap(const std::string& text, size_t indent, size_t firstColumn) {
    auto isSpace = [](const Glyph& g) { return g.bytes == " "; };
    // Between two wide characters a line may break, but not before closing punctuation or after
    // an opening bracket.
    auto opens = [](const Glyph& g) { return std::string("（「『【《").find(g.bytes) != std::string::npos; };
    auto closes = [](const Glyph& g) {
        return g.columns == 2 && std::string("，。：；、！？）」』】》").find(g.bytes) != std::string::npos;
    };
    const Glyph* previous = nullptr;
    auto breaksBefore = [&](const Glyph& g) {
        return g.columns == 2 && !closes(g) && !(previous && opens(*previous));
    };
    std::vector<Glyph> glyphs = glyphsOf(text);
    std::string out, line;
    size_t column = firstColumn, lineColumns = 0;
    size_t lastBreak = std::string::npos, breakColumns = 0;  // in `line`: where it may be cut
    auto newLine = [&](size_t keepFrom, size_t keepColumns) {
        std::string rest = line.substr(keepFrom);
        std::string head = line.substr(0, keepFrom);
        while (!head.empty() && head.back() == ' ') head.pop_back();
        out += head + "\n" + std::string(indent, ' ');
        size_t lead = rest.find_first_not_of(' ');
        line = lead == std::string::npos ? "" : rest.substr(lead);
        lineColumns = keepColumns - (lead == std::string::npos ? rest.size() : lead);
        column = indent;
        lastBreak = std::string::npos;
    };
    for (const Glyph& g : glyphs) {
        if (isSpace(g) || breaksBefore(g)) {
            lastBreak = isSpace(g) ? line.size() + 1 : line.size();
            breakColumns = lineColumns + (isSpace(g) ? 1 : 0);
        }
        line += g.bytes;
        lineColumns += g.columns;
        if (column + lineColumns > kWidth && lastBreak != std::string::npos && lastBreak > 0)
            newLine(lastBreak, lineColumns - breakColumns);
        previous = &g;
    }
    return out + line + "\n";
}

std::string table(const HelpRow* rows, size_t count) {
    std::string out;
    for (size_t i = 0; i < count; ++i) {
        std::string name = std::string("  ") + eng::tr(rows[i].name);
        if (name.size() + 1 > kTextColumn)
            name += "\n" + std::string(kTextColumn, ' ');
        else
            name += std::string(kTextColumn - name.size(), ' ');
        out += name + wrap(eng::tr(rows[i].text), kTextColumn, kTextColumn);
    }
    return out;
}

}  // namespace

std::string usageText() {
    std::string text = eng::tr("Usage: tinymeadow [options]") + "\n\n";
    text += wrap(eng::tr("Tiny Meadow: fifteen short mini-games for small children."), 0, 0) + "\n";
    text += eng::tr("Options:") + "\n" + table(kOptions, std::size(kOptions)) + "\n";
    text += eng::tr("Keys:") + "\n" + table(kKeys, std::size(kKeys));
    for (const char* paragraph : kParagraphs) text += "\n" + wrap(eng::tr(paragraph), 0, 0);
    return text;
}

}  // namespace platform
