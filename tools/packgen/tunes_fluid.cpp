#include "tunes_fluid.h"

#include <fluidsynth.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>

namespace packgen {
namespace {

// ---- where Debian puts General MIDI sound fonts ----
// Only fonts whose licence lets the rendered music ship under the GPL version 3 or later, most
// wanted first. No alternatives link (default-GM.sf2 and the like): it may point to any installed
// font, whatever its licence.
constexpr const char* kSoundFonts[] = {
    "/usr/share/sounds/sf3/FluidR3Mono_GM.sf3",  // fluidr3mono-gm-soundfont, MIT
};

// ---- rendering ----
constexpr double kTailSeconds = 4;     // long enough for a pad's release and the room to die away
constexpr int kBlock = 256;            // frames rendered between two looks at the event list
constexpr double kDrumSeconds = 0.12;  // percussion ignores note-off; it only frees the key
constexpr double kMinGapBeats = 0.06;  // a repeated note is lifted a little before it sounds again
constexpr int kPercussionChannel = 9;

struct Event {
    long frame;
    bool on;
    int channel;
    int key;
    int velocity;
};

long framesFor(double seconds) {
    return std::lround(seconds * kMusicRate);
}

off_t fileSize(const std::string& path, time_t* modified = nullptr) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
    if (modified) *modified = st.st_mtime;
    return st.st_size;
}

// Once, before any track renders: fluidsynth prints its own warnings about sound-font details
// nobody can act on (the generator reports failures itself), and it fills its shared tables the
// first time a synthesiser is made, without a lock, so tracks made at once on several threads
// could render with tables still being written. One synthesiser made and dropped here, while the
// other threads wait, fills them first.
void prepareFluidsynth() {
    static std::once_flag once;
    std::call_once(once, [] {
        for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG})
            fluid_set_log_function(level, nullptr, nullptr);
        fluid_settings_t* settings = new_fluid_settings();
        if (!settings) return;
        if (fluid_synth_t* synth = new_fluid_synth(settings)) delete_fluid_synth(synth);
        delete_fluid_settings(settings);
    });
}

int channelFor(size_t voiceIndex, bool drums) {
    if (drums) return kPercussionChannel;
    int channel = int(voiceIndex);
    return channel >= kPercussionChannel ? channel + 1 : channel;
}

std::vector<Event> eventsOf(const Tune& tune) {
    std::vector<Event> events;
    double secondsPerBeat = 60 / tune.tempo;
    for (size_t v = 0; v < tune.voices.size(); ++v) {
        const TuneVoice& voice = tune.voices[v];
        int channel = channelFor(v, voice.drums);
        for (const TuneNote& n : voice.notes) {
            double start = n.beat * secondsPerBeat;
            double held =
                voice.drums ? kDrumSeconds : std::max(n.beats - kMinGapBeats, n.beats * 0.5) * secondsPerBeat;
            events.push_back({framesFor(start), true, channel, n.key, n.velocity});
            events.push_back({framesFor(start + held), false, channel, n.key, 0});
        }
    }
    // Offs before ons on the same frame, so a note struck again is not cut by its own release.
    std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
        return a.frame != b.frame ? a.frame < b.frame : (!a.on && b.on);
    });
    return events;
}

struct SettingsDeleter {
    void operator()(fluid_settings_t* s) const { delete_fluid_settings(s); }
};
struct SynthDeleter {
    void operator()(fluid_synth_t* s) const { delete_fluid_synth(s); }
};

std::unique_ptr<fluid_settings_t, SettingsDeleter> makeSettings(const Tune& tune) {
    std::unique_ptr<fluid_settings_t, SettingsDeleter> s(new_fluid_settings());
    if (!s) return s;
    fluid_settings_setnum(s.get(), "synth.sample-rate", kMusicRate);
    fluid_settings_setnum(s.get(), "synth.gain", 0.5);
    fluid_settings_setint(s.get(), "synth.polyphony", 128);
    fluid_settings_setint(s.get(), "synth.cpu-cores", 1);  // the generator already runs tracks side by side
    // Only the samples of the instruments a tune plays: an .sf3 font's samples are Ogg-compressed,
    // and decoding all of them for every track made the whole pack half as slow again.
    fluid_settings_setint(s.get(), "synth.dynamic-sample-loading", 1);
    fluid_settings_setint(s.get(), "synth.chorus.active", 0);
    fluid_settings_setint(s.get(), "synth.reverb.active", tune.reverb > 0 ? 1 : 0);
    fluid_settings_setnum(s.get(), "synth.reverb.room-size", 0.2 + 0.5 * tune.reverb);
    fluid_settings_setnum(s.get(), "synth.reverb.level", 0.3 + 0.6 * tune.reverb);
    fluid_settings_setnum(s.get(), "synth.reverb.damp", 0.4);
    fluid_settings_setnum(s.get(), "synth.reverb.width", 0.8);
    return s;
}

void setUpChannels(fluid_synth_t* synth, const Tune& tune) {
    for (size_t v = 0; v < tune.voices.size(); ++v) {
        const TuneVoice& voice = tune.voices[v];
        int channel = channelFor(v, voice.drums);
        if (!voice.drums) fluid_synth_program_change(synth, channel, voice.program);
        fluid_synth_cc(synth, channel, 7, voice.volume);
        fluid_synth_cc(synth, channel, 10, std::clamp(64 + voice.pan, 0, 127));
        fluid_synth_cc(synth, channel, 91, int(std::lround(100 * tune.reverb)));
    }
}

void apply(fluid_synth_t* synth, const Event& e) {
    if (e.on)
        fluid_synth_noteon(synth, e.channel, e.key, e.velocity);
    else
        fluid_synth_noteoff(synth, e.channel, e.key);
}

// Adds everything after `frames` onto the start, wrapping as often as the tail is long.
void foldTail(std::vector<float>& rendered, long frames) {
    for (size_t i = size_t(frames) * 2; i < rendered.size(); ++i)
        rendered[i % (size_t(frames) * 2)] += rendered[i];
    rendered.resize(size_t(frames) * 2);
}

}  // namespace

std::string findSoundFont(const std::string& preferred) {
    if (!preferred.empty()) return fileSize(preferred) > 0 ? preferred : "";
    for (const char* path : kSoundFonts)
        if (fileSize(path) > 0) return path;
    return "";
}

std::string soundFontIdentity(const std::string& path) {
    time_t modified = 0;
    off_t size = fileSize(path, &modified);
    return path + "|" + std::to_string(size) + "|" + std::to_string(modified);
}

std::string renderTune(const Tune& tune, const std::string& soundFont, std::vector<float>* stereo) {
    prepareFluidsynth();
    long frames = framesFor(tune.seconds());
    if (frames <= 0) return "the tune is empty";
    auto settings = makeSettings(tune);
    if (!settings) return "fluidsynth could not make its settings";
    std::unique_ptr<fluid_synth_t, SynthDeleter> synth(new_fluid_synth(settings.get()));
    if (!synth) return "fluidsynth could not start a synthesiser";
    if (fluid_synth_sfload(synth.get(), soundFont.c_str(), 1) == FLUID_FAILED)
        return "fluidsynth cannot read the sound font " + soundFont;
    setUpChannels(synth.get(), tune);

    std::vector<Event> events = eventsOf(tune);
    long total = frames + framesFor(kTailSeconds);
    std::vector<float> out(size_t(total) * 2, 0.f);
    size_t next = 0;
    for (long at = 0; at < total;) {
        while (next < events.size() && events[next].frame <= at) apply(synth.get(), events[next++]);
        long until = next < events.size() ? std::min(events[next].frame, total) : total;
        long count = std::clamp(until - at, 1L, long(kBlock));
        float* buffer = out.data() + size_t(at) * 2;
        if (fluid_synth_write_float(synth.get(), int(count), buffer, 0, 2, buffer, 1, 2) != FLUID_OK)
            return "fluidsynth stopped rendering";
        at += count;
    }
    foldTail(out, frames);
    *stereo = std::move(out);
    return "";
}

}  // namespace packgen
