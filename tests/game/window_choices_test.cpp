// Full screen and the child lock as a run chooses them from its flags and the stored settings,
// and what it writes back.
#include "platform/window_choices.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "engine/settings.h"

using platform::chooseWindow;
using platform::Options;
using platform::WindowChoices;

namespace {

// An empty member means that the key is missing from the settings, which is a different case from
// a stored false.
struct Stored {
    std::optional<eng::Settings::Value> fullscreen, childLock;
};

void set(const char* key, const std::optional<eng::Settings::Value>& v) {
    if (!v) return;
    // The value may hold other types than a switch, so the matching setter is chosen by what it
    // holds; std::get throws if it is neither a bool nor an int.
    if (std::holds_alternative<bool>(*v))
        eng::settings().setBool(key, std::get<bool>(*v));
    else
        eng::settings().setInt(key, std::get<int>(*v));
}

void store(const Stored& s) {
    // Each case has to start with no keys at all, or a lock stored by the previous row would
    // decide this one.
    eng::settings().openInMemory();
    set("fullscreen", s.fullscreen);
    set("child_lock", s.childLock);
}

}  // namespace

TEST(WindowChoices, FlagsAndStoredSettingsDecideTheWindowAndWhatIsStored) {
    using V = eng::Settings::Value;
    // The lock brings full screen with it unless the run is headless: a stored fullscreen of false
    // with a stored lock of true still opens full screen. A flag outranks the stored lock, and
    // storeChildLock alone separates a choice for this run from one that is written back.
    const struct {
        const char* name;
        Stored stored;
        // Changes a default-built Options, so a row names only the flags it is about.
        std::function<void(Options&)> flags;
        bool fullscreen, childLock;
        std::optional<bool> childLockStored;  // none: the key stays absent
    } cases[] = {
        {"an old settings file: windowed, unlocked", {}, [](Options&) {}, false, false, std::nullopt},
        {"F11's choice from last time", {V(true), {}}, [](Options&) {}, true, false, std::nullopt},
        {"stored full screen, headless",
         {V(true), {}},
         [](Options& o) { o.headless = true; },
         false,
         false,
         std::nullopt},
        {"--fullscreen stores nothing",
         {},
         [](Options& o) { o.fullscreen = true; },
         true,
         false,
         std::nullopt},
        {"the stored lock starts full screen", {V(false), V(true)}, [](Options&) {}, true, true, true},
        {"bare --child-lock is for this run only",
         {},
         [](Options& o) { o.childLock = true; },
         true,
         true,
         std::nullopt},
        {"--child-lock=on is stored",
         {V(false), V(false)},
         [](Options& o) { o.childLock = true, o.storeChildLock = true; },
         true,
         true,
         true},
        {"--child-lock=off lifts a stored lock",
         {{}, V(true)},
         [](Options& o) { o.childLock = false, o.storeChildLock = true; },
         false,
         false,
         false},
        {"headless under the lock: no full screen, the lock's other rules",
         {{}, V(true)},
         [](Options& o) { o.headless = true; },
         false,
         true,
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        store(c.stored);
        Options o;
        c.flags(o);
        // The choice is made before anything is written back, so it rests on the flags and the
        // settings as they were stored at the start.
        const WindowChoices w = chooseWindow(o);
        platform::rememberChildLock(o);  // as the run does once its window is open
        EXPECT_EQ(w.fullscreen, c.fullscreen);
        EXPECT_EQ(w.childLock, c.childLock);
        const auto& all = eng::settings().all();
        const auto it = all.find("child_lock");
        // Three outcomes are told apart: true, false and no key. Comparing the variants checks the
        // type as well, so a stored number 1 would not pass for true.
        if (c.childLockStored)
            EXPECT_TRUE(it != all.end() && it->second == V(*c.childLockStored));
        else
            EXPECT_TRUE(it == all.end());
    }
    // The settings are shared by the whole process, so the last row's values are cleared for the
    // tests that follow.
    eng::settings().openInMemory();
}

// 1 or 0 written by hand where true or false belongs: one line naming the key, and off.
TEST(WindowChoices, ANumberWhereASwitchBelongsWarnsOnceAndReadsAsOff) {
    const struct {
        const char* key;
        const char* message;
    } cases[] = {
        {"child_lock", "settings: \"child_lock\" should be true or false, not 1; the child lock is off"},
        {"fullscreen", "settings: \"fullscreen\" should be true or false, not 1; the window opens windowed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        eng::settings().openInMemory();
        eng::settings().setInt(c.key, 1);
        // Capturing starts after the setup, so only what chooseWindow() prints is compared.
        // GetCapturedStderr() ends the capture and must run before the checks.
        testing::internal::CaptureStderr();
        const WindowChoices w = chooseWindow(Options{});
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_FALSE(w.fullscreen);
        EXPECT_FALSE(w.childLock);
        // The whole output is compared, so a second warning would fail, as would one about the
        // other key, which is simply absent here.
        EXPECT_EQ(err, std::string("tinymeadow: warning: ") + c.message + "\n");
    }
    eng::settings().openInMemory();
}
