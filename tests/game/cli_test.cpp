// Command-line parsing: accepted forms, every rejected value, and the one-line error format.
#include "platform/cli.h"

#include <gtest/gtest.h>

#include <filesystem>

using platform::CliAction;
using platform::CliResult;
using platform::Options;
using platform::parseCommandLine;

namespace {

// Compares the fields listed here one by one, and both sides must agree on each. A field added to
// Options also has to be added here, or a row of the table below would pass with that field set
// wrongly.
bool sameOptions(const Options& a, const Options& b) {
    return a.level == b.level && a.seed == b.seed && a.headless == b.headless &&
           a.scriptPath == b.scriptPath && a.dataDir == b.dataDir && a.resourcesDir == b.resourcesDir &&
           a.width == b.width && a.height == b.height && a.fullscreen == b.fullscreen && a.mute == b.mute &&
           a.childLock == b.childLock && a.storeChildLock == b.storeChildLock &&
           a.musicVolume == b.musicVolume && a.soundVolume == b.soundVolume &&
           a.dailyMinutes == b.dailyMinutes;
}

// Builds an expected value from default Options plus one edit, so a row states just what its flags
// change and sameOptions checks that the other compared fields kept their defaults. The parameter
// is a plain function pointer, so a lambda passed here cannot capture anything.
Options with(void (*edit)(Options&)) {
    Options o;
    edit(o);
    return o;
}

}  // namespace

// Each row is parsed on its own and its options are compared as a whole, so a flag that also
// touches an unrelated compared field fails. Repeated flags are settled by the last one: `--level
// 3 --level 5` gives 5. That goes for storing too: after `--child-lock=off --child-lock` the lock
// is on and storeChildLock is back at its default, so the earlier request to store is dropped.
TEST(CommandLine, AcceptedFormsSetTheirOptions) {
    // The parser rejects a `--resources` path that is not a directory, so the accepted case needs
    // one that exists on the machine running the test. Its name is known only at run time and
    // with() takes no capturing lambda, so this case is checked after the table.
    const std::string dir = std::filesystem::temp_directory_path().string();
    const struct {
        std::vector<std::string> args;
        Options expected;
    } cases[] = {
        {{}, Options{}},
        {{"--level", "0"}, with([](Options& o) { o.level = 0; })},
        {{"--level=14"}, with([](Options& o) { o.level = 14; })},
        {{"--level", "3", "--level", "5"}, with([](Options& o) { o.level = 5; })},
        {{"--seed", "0"}, with([](Options& o) { o.seed = 0; })},
        {{"--seed=18446744073709551615"}, with([](Options& o) { o.seed = UINT64_MAX; })},
        {{"--window", "1920x1080"}, with([](Options& o) { o.width = 1920, o.height = 1080; })},
        {{"--window=1024X768"}, with([](Options& o) { o.width = 1024, o.height = 768; })},
        {{"--window", "16384x1"}, with([](Options& o) { o.width = 16384, o.height = 1; })},
        {{"--headless", "--mute", "--fullscreen"},
         with([](Options& o) { o.headless = o.mute = o.fullscreen = true; })},
        {{"--script", "a b.txt", "--data-dir=d"},
         with([](Options& o) { o.scriptPath = "a b.txt", o.dataDir = "d"; })},
        // A value that looks like a flag is still the value of the flag before it.
        {{"--script", "--mute"}, with([](Options& o) { o.scriptPath = "--mute"; })},
        // Bare, the child lock holds for this run only; with a value it is also stored.
        {{"--child-lock"}, with([](Options& o) { o.childLock = true; })},
        {{"--child-lock=on"}, with([](Options& o) { o.childLock = true, o.storeChildLock = true; })},
        {{"--child-lock", "off"}, with([](Options& o) { o.childLock = false, o.storeChildLock = true; })},
        {{"--child-lock", "--mute"}, with([](Options& o) { o.childLock = o.mute = true; })},
        {{"--child-lock=off", "--child-lock"}, with([](Options& o) { o.childLock = true; })},
        {{"--music-volume", "0", "--sound-volume=100"},
         with([](Options& o) { o.musicVolume = 0, o.soundVolume = 100; })},
        {{"--music-volume=55"}, with([](Options& o) { o.musicVolume = 55; })},
        // A daily budget of 1-600 minutes is stored; off (kept as 0) removes it.
        {{"--daily-minutes", "1"}, with([](Options& o) { o.dailyMinutes = 1; })},
        {{"--daily-minutes=600"}, with([](Options& o) { o.dailyMinutes = 600; })},
        {{"--daily-minutes", "off"}, with([](Options& o) { o.dailyMinutes = 0; })},
    };
    for (const auto& c : cases) {
        // sameOptions gives only true or false, so this trace is what tells which row failed.
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const CliResult r = parseCommandLine(c.args);
        // An unexpected action ends the whole test here, and later rows are not tried; a mismatch
        // in the options below lets the loop go on.
        ASSERT_EQ(r.action, CliAction::Run) << r.error;
        EXPECT_TRUE(sameOptions(r.options, c.expected));
    }
    const CliResult res = parseCommandLine({"--resources", dir});
    ASSERT_EQ(res.action, CliAction::Run) << res.error;
    EXPECT_EQ(res.options.resourcesDir, dir);
}

// The wording depends on how the value was given. `--child-lock=yes` is a bad value for the flag,
// while in `--child-lock yes` the flag counts as bare and the stray word is reported. A size has
// two separate errors: `1280x` has the wrong shape, `0x768` has the right shape but a side out of
// range. The seed 18446744073709551616 is one more than the largest accepted and must be refused,
// not wrapped round to 0.
TEST(CommandLine, RejectedValuesGiveOneLineNamingTheFlag) {
    const struct {
        std::vector<std::string> args;
        // A part of the error that must appear somewhere in it, not the full text. Some rows stop
        // early, as the one for 601 minutes, which leaves out the ending about off.
        const char* message;
    } cases[] = {
        {{"--bogus"}, "unknown flag '--bogus'"},
        // A value with a newline or a terminal escape is shown as text on the one line.
        {{"--level", "1\n\x1b[2J"}, "--level: '1\\x0a\\x1b[2J' is not a level 0-14"},
        {{"--bogus=1"}, "unknown flag '--bogus'"},
        {{"-x"}, "unexpected argument '-x'"},
        {{"--"}, "unexpected argument '--'"},
        {{"level"}, "unexpected argument 'level'"},
        {{"--level", "15"}, "--level: '15' is not a level 0-14"},
        {{"--level", "-1"}, "--level: '-1' is not a level 0-14"},
        {{"--level", "+3"}, "--level: '+3' is not a level 0-14"},
        {{"--level", "3x"}, "--level: '3x' is not a level 0-14"},
        {{"--level", ""}, "--level: '' is not a level 0-14"},
        {{"--level"}, "--level needs a value N"},
        {{"--seed", "abc"}, "--seed: 'abc' is not a whole number"},
        {{"--seed", "18446744073709551616"}, "--seed: '18446744073709551616' is not a whole number"},
        {{"--window", "1280"}, "--window: '1280' is not a size like 1280x768"},
        {{"--window", "x768"}, "--window: 'x768' is not a size like 1280x768"},
        {{"--window", "1280x"}, "--window: '1280x' is not a size like 1280x768"},
        {{"--window", "0x768"}, "--window: '0x768' must be 1-16384 pixels on each side"},
        {{"--window", "16385x768"}, "--window: '16385x768' must be 1-16384 pixels on each side"},
        {{"--headless=yes"}, "--headless takes no value"},
        {{"--child-lock=yes"}, "--child-lock: 'yes' is not on or off"},
        {{"--child-lock="}, "--child-lock: '' is not on or off"},
        {{"--child-lock", "yes"}, "unexpected argument 'yes'"},
        {{"--script="}, "--script: needs a non-empty value"},
        {{"--music-volume", "101"}, "--music-volume: '101' is not a volume 0-100"},
        {{"--sound-volume", "-5"}, "--sound-volume: '-5' is not a volume 0-100"},
        {{"--sound-volume=loud"}, "--sound-volume: 'loud' is not a volume 0-100"},
        {{"--music-volume"}, "--music-volume needs a value N"},
        {{"--daily-minutes", "0"}, "--daily-minutes: '0' is not a number of minutes 1-600, or off"},
        {{"--daily-minutes", "601"}, "--daily-minutes: '601' is not a number of minutes 1-600"},
        {{"--daily-minutes=OFF"}, "--daily-minutes: 'OFF' is not a number of minutes"},
        {{"--daily-minutes", "1.5"}, "--daily-minutes: '1.5' is not a number of minutes"},
        {{"--daily-minutes"}, "--daily-minutes needs a value N|off"},
        {{"--resources", "/no/such/dir/for/tinymeadow"},
         "--resources: '/no/such/dir/for/tinymeadow' is not a directory"},
        // The first problem wins, even before --help.
        {{"--level", "99", "--help"}, "--level: '99'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const CliResult r = parseCommandLine(c.args);
        ASSERT_EQ(r.action, CliAction::Error);
        // With a start position of 0, rfind can match only at the very beginning, so the result is
        // 0 exactly when the error starts with the program name.
        EXPECT_EQ(r.error.rfind("tinymeadow: ", 0), 0u) << r.error;
        EXPECT_NE(r.error.find(c.message), std::string::npos) << r.error;
        const std::string tail = "; try --help";
        // Compares the last 12 characters, the length of tail, so the hint has to be the very end
        // of the error.
        EXPECT_EQ(r.error.compare(r.error.size() - tail.size(), tail.size(), tail), 0) << r.error;
        // The error holds no newline, not even at its end. The `--level` row with a newline in its
        // value would fail here if the parser echoed that value raw.
        EXPECT_EQ(r.error.find('\n'), std::string::npos);
    }
}

// Arguments are read from left to right, and the first one that settles the outcome wins.
// `--version` before `--bogus` gives Version because the unknown flag is never reached, just as
// `--level 99` before `--help` gives an error in the table above.
TEST(CommandLine, HelpAndVersionStopParsing) {
    EXPECT_EQ(parseCommandLine({"--help"}).action, CliAction::Help);
    EXPECT_EQ(parseCommandLine({"-h"}).action, CliAction::Help);
    EXPECT_EQ(parseCommandLine({"--mute", "--version", "--bogus"}).action, CliAction::Version);
    EXPECT_EQ(parseCommandLine({"-V"}).action, CliAction::Version);
    // Only the start is fixed, so a new version number needs no change here.
    EXPECT_EQ(platform::versionText().rfind("tinymeadow ", 0), 0u);
}

TEST(CommandLine, UsageNamesEveryFlag) {
    // Most entries include the placeholder for the value, so renaming one in the usage text, say N
    // or DIR, means changing it here too.
    for (const char* flag :
         {"--level N", "--seed S", "--headless", "--script FILE", "--data-dir DIR", "--resources DIR",
          "--window WxH", "--fullscreen", "--child-lock", "--child-lock=on|off", "--mute", "--music-volume N",
          "--sound-volume N", "--daily-minutes N|off", "--help", "--version", "-V"})
        EXPECT_NE(platform::usageText().find(flag), std::string::npos) << flag;
}

// What a parent needs without reading any other page: the keys, how to quit (also under the
// child lock), where the settings live and what the exit statuses mean.
TEST(CommandLine, UsageTellsKeysQuittingSettingsAndExitStatus) {
    const std::string& help = platform::usageText();
    // The phrases are matched literally, including case. The setting names carry their double
    // quotes, so the help has to show them as they are written in the JSON file.
    for (const char* phrase : {"F11", "Escape", "Escape, held", "hold the close button", "Alt+F4",
                               "settings.json", "~/.local/share/tinymeadow", "\"child_lock\"",
                               "\"fullscreen\"", "1 when no window", "\"daily_minutes\"", "\"played_today\""})
        EXPECT_NE(help.find(phrase), std::string::npos) << phrase;
}
