/*
 * Turns the argument list into a filled set of options, or into one line saying what was wrong.
 * The parser looks each flag up in a table, works out whether its value is after '=', in the next
 * argument or absent, and passes the text to the table's function, which checks it and writes the
 * option. Such a function returns false with a reason, and the parser puts the flag's name before
 * it and stops there. Flags are applied from left to right, so a repeated one overwrites what the
 * earlier one set.
 */
#include "platform/cli.h"

#include <charconv>
#include <filesystem>
#include <optional>
#include <system_error>

#include "engine/printable.h"
#include "engine/text_catalogue.h"

#ifndef TM_VERSION
// Stands in when the build defines no TM_VERSION.
#define TM_VERSION "0.0.0"
#endif

namespace platform {
namespace {

// applyWindow and applyMonkey also spell these limits out in their messages, so change the number
// and the text together.
constexpr int kMaxWindowSide = 16384;
constexpr double kMaxMonkeySeconds = 1e6;  // eleven days of game time

// Whole-string decimal parse; no sign, spaces or trailing text allowed.
template <class T>
bool parseUnsigned(const std::string& s, T& out) {
    // from_chars takes a minus sign for signed types, and the window and volume parsers pass an
    // int, so signs are turned away here.
    if (s.empty() || s[0] == '-' || s[0] == '+') return false;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    // The end check refuses "12abc", where parsing stops after 12; a number too large for T comes
    // back as an error in ec.
    return ec == std::errc() && end == s.data() + s.size();
}

using Apply = bool (*)(Options&, const std::string& value, std::string& why);

bool applyLevel(Options& o, const std::string& v, std::string& why) {
    unsigned n = 0;
    if (!parseUnsigned(v, n) || n > 14) {
        why = eng::fill(eng::tr("'{value}' is not a level 0-14"), {{"value", v}});
        return false;
    }
    o.level = static_cast<int>(n);
    return true;
}

bool applySeed(Options& o, const std::string& v, std::string& why) {
    uint64_t s = 0;
    if (!parseUnsigned(v, s)) {
        why = eng::fill(eng::tr("'{value}' is not a whole number 0-18446744073709551615"), {{"value", v}});
        return false;
    }
    o.seed = s;
    return true;
}

bool applyWindow(Options& o, const std::string& v, std::string& why) {
    // Set before any check so that the early returns below share it; on success the caller ignores
    // it.
    why = eng::fill(eng::tr("'{value}' is not a size like 1280x768"), {{"value", v}});
    const size_t x = v.find_first_of("xX");
    if (x == std::string::npos) return false;
    int w = 0, h = 0;
    // "1280x768" splits at index 4 into "1280" and "768"; "1280x" leaves an empty height, which
    // parseUnsigned refuses.
    if (!parseUnsigned(v.substr(0, x), w) || !parseUnsigned(v.substr(x + 1), h)) return false;
    if (w < 1 || h < 1 || w > kMaxWindowSide || h > kMaxWindowSide) {
        why = eng::fill(eng::tr("'{value}' must be 1-16384 pixels on each side"), {{"value", v}});
        return false;
    }
    o.width = w;
    o.height = h;
    return true;
}

bool requireNonEmpty(const std::string& v, std::string& why) {
    if (!v.empty()) return true;
    why = eng::tr("needs a non-empty value");
    return false;
}

// A flag whose value is kept as given, as long as it is not empty.
template <std::string Options::*field>
bool applyNonEmpty(Options& o, const std::string& v, std::string& why) {
    if (!requireNonEmpty(v, why)) return false;
    o.*field = v;
    return true;
}

bool applyResources(Options& o, const std::string& v, std::string& why) {
    if (!requireNonEmpty(v, why)) return false;
    std::error_code ec;
    // With an error code passed in, a path that cannot be examined counts as not a directory
    // instead of throwing.
    if (!std::filesystem::is_directory(v, ec)) {
        why = eng::fill(eng::tr("'{value}' is not a directory"), {{"value", v}});
        return false;
    }
    o.resourcesDir = v;
    return true;
}

bool applyMonkey(Options& o, const std::string& v, std::string& why) {
    double s = 0;
    const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), s);
    // from_chars can read "nan" for a double; the range is written as a negated "inside" test
    // because NaN fails each comparison and so is refused too.
    if (ec != std::errc() || end != v.data() + v.size() || !(s > 0 && s <= kMaxMonkeySeconds)) {
        why = eng::fill(eng::tr("'{value}' is not a number of seconds above 0 and up to 1000000"),
                        {{"value", v}});
        return false;
    }
    o.monkeySeconds = s;
    return true;
}

// A flag without a value that switches one option on.
template <bool Options::*field>
bool applySwitchOn(Options& o, const std::string&, std::string&) {
    o.*field = true;
    return true;
}

bool applyDailyMinutes(Options& o, const std::string& v, std::string& why) {
    if (v == "off") {
        // Zero is reached through the word "off" alone, since a typed 0 fails the n < 1 test
        // below.
        o.dailyMinutes = 0;
        return true;
    }
    unsigned n = 0;
    if (!parseUnsigned(v, n) || n < 1 || n > 600) {
        why = eng::fill(eng::tr("'{value}' is not a number of minutes 1-600, or off"), {{"value", v}});
        return false;
    }
    o.dailyMinutes = static_cast<int>(n);
    return true;
}

// Bare: locked for this run, whatever is stored.
bool applyChildLockForThisRun(Options& o, const std::string&, std::string&) {
    o.childLock = true;
    // Cleared explicitly, so a bare flag after --child-lock=on on the same line also cancels the
    // storing.
    o.storeChildLock = false;
    return true;
}

bool isOnOrOff(const std::string& v) {
    return v == "on" || v == "off";
}

// With a value: that choice, for this run and stored for the next ones.
bool applyChildLockChoice(Options& o, const std::string& v, std::string& why) {
    if (!isOnOrOff(v)) {
        why = eng::fill(eng::tr("'{value}' is not on or off"), {{"value", v}});
        return false;
    }
    o.childLock = v == "on";
    o.storeChildLock = true;
    return true;
}

template <std::optional<int> Options::*field>
bool applyVolume(Options& o, const std::string& v, std::string& why) {
    int n = 0;
    // No lower bound is needed, because parseUnsigned has already refused a minus sign.
    if (!parseUnsigned(v, n) || n > 100) {
        why = eng::fill(eng::tr("'{value}' is not a volume 0-100"), {{"value", v}});
        return false;
    }
    o.*field = n;
    return true;
}

// One row of the flag table: valueName decides whether a value is expected and is also shown when
// it is missing.
struct Flag {
    const char* name;
    const char* valueName;  // null: the flag takes no value
    Apply apply;
    Apply applyBare = nullptr;  // set: the value is optional, and this runs when none is given
};

// Template arguments tell the shared functions which option to write, so a plain switch or text
// flag needs just a row here.
const Flag kFlags[] = {
    {"--level", "N", applyLevel},
    {"--seed", "S", applySeed},
    {"--headless", nullptr, applySwitchOn<&Options::headless>},
    {"--script", "FILE", applyNonEmpty<&Options::scriptPath>},
    {"--data-dir", "DIR", applyNonEmpty<&Options::dataDir>},
    {"--resources", "DIR", applyResources},
    {"--window", "WxH", applyWindow},
    {"--fullscreen", nullptr, applySwitchOn<&Options::fullscreen>},
    {"--mute", nullptr, applySwitchOn<&Options::mute>},
    {"--no-hints", nullptr, applySwitchOn<&Options::noHints>},
    {"--monkey", "SECONDS", applyMonkey},
    {"--child-lock", "on|off", applyChildLockChoice, applyChildLockForThisRun},
    {"--music-volume", "N", applyVolume<&Options::musicVolume>},
    {"--sound-volume", "N", applyVolume<&Options::soundVolume>},
    {"--daily-minutes", "N|off", applyDailyMinutes},
};

// Compares whole names, so a shortened flag such as "--lev" is unknown.
const Flag* findFlag(const std::string& name) {
    for (const Flag& f : kFlags)
        if (name == f.name) return &f;
    return nullptr;
}

CliResult failure(const std::string& message) {
    CliResult r;
    r.action = CliAction::Error;
    // Values are echoed back in the message; a newline or a terminal escape in one must show as text.
    r.error =
        "tinymeadow: " + eng::printable(eng::fill(eng::tr("{problem}; try --help"), {{"problem", message}}));
    return r;
}

}  // namespace

CliResult parseCommandLine(const std::vector<std::string>& args) {
    CliResult result;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Returns at once with default options: flags already applied are dropped and later
        // arguments go unchecked, though a mistake before this one has already been reported.
        if (arg == "--help" || arg == "-h") return CliResult{CliAction::Help, {}, {}};
        if (arg == "--version" || arg == "-V") return CliResult{CliAction::Version, {}, {}};
        // A lone "--" has size 2 and is refused along with words that lack the two dashes.
        if (arg.rfind("--", 0) != 0 || arg.size() == 2)
            return failure(eng::fill(eng::tr("unexpected argument '{arg}'"), {{"arg", arg}}));

        const size_t eq = arg.find('=');
        // For "--level=3", eq is 7 and the name is "--level"; with no '=', eq is npos and substr
        // keeps the whole argument.
        const std::string name = arg.substr(0, eq);
        const Flag* flag = findFlag(name);
        if (!flag) return failure(eng::fill(eng::tr("unknown flag '{flag}'"), {{"flag", name}}));

        std::string value;
        Apply apply = flag->apply;
        if (!flag->valueName) {
            if (eq != std::string::npos)
                return failure(eng::fill(eng::tr("{flag} takes no value"), {{"flag", name}}));
        } else if (eq != std::string::npos) {
            // May be empty, as in "--script="; the flag's own function decides whether that is
            // allowed.
            value = arg.substr(eq + 1);
        } else if (flag->applyBare) {
            // An optional value is the next argument only when it is one of the flag's words.
            if (i + 1 < args.size() && isOnOrOff(args[i + 1]))
                value = args[++i];
            else
                apply = flag->applyBare;
        } else if (i + 1 < args.size()) {
            // Advancing i here keeps the loop from reading the value again as a flag.
            value = args[++i];
        } else {
            return failure(eng::fill(eng::tr("{flag} needs a value {value}"),
                                     {{"flag", name}, {"value", flag->valueName}}));
        }

        std::string why;
        if (!apply(result.options, value, why)) return failure(name + ": " + why);
    }
    // Checked after the loop, so the two flags clash in whichever order they were given.
    if (result.options.monkeySeconds > 0 && !result.options.scriptPath.empty())
        return failure(eng::tr("--monkey and --script cannot be combined"));
    return result;
}

std::string versionText() {
    return std::string("tinymeadow ") + TM_VERSION;
}

}  // namespace platform
