#include "engine/backend/sdl/mixer_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>

#include "engine/assets.h"
#include "engine/backend/sdl/sdl_files.h"

namespace eng::sdl {
namespace {

constexpr int kFrequency = 44100;
constexpr int kChunkBytes = 1024;  // about 23 ms of latency at 44.1 kHz
constexpr double kLongestEffectSeconds = 30;

// A gain of 0-1 (clamped) on the mixer's scale, for an effect's channel and for the music alike.
int mixerVolume(float gain) {
    return static_cast<int>(std::lround(MIX_MAX_VOLUME * std::clamp(gain, 0.0f, 1.0f)));
}

// Scales 0..1 to the mixer's 0..255 per side. Pan 0.5 asks for 0.5 on the left (127.5, rounded to
// 128) and 1.5 on the right, clamped to 255: panning dims one side and never boosts the other.
Uint8 panLevel(float factor) {
    return static_cast<Uint8>(std::lround(255.0f * std::clamp(factor, 0.0f, 1.0f)));
}

// Sound libraries (ALSA above all) print screens of their own errors on a machine without a sound
// card. While the device is opened they are muted; the one line that matters is ours.
class QuietStderr {
  public:
    QuietStderr() : saved_(dup(STDERR_FILENO)) {
        const int devNull = ::open("/dev/null", O_WRONLY);
        // Redirect only if the old descriptor was saved; otherwise the destructor could not put
        // stderr back.
        if (saved_ >= 0 && devNull >= 0) dup2(devNull, STDERR_FILENO);
        if (devNull >= 0) close(devNull);
    }
    ~QuietStderr() {
        if (saved_ < 0) return;
        dup2(saved_, STDERR_FILENO);
        close(saved_);
    }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

  private:
    int saved_;
};

// Starts SDL audio, the decoders and the device; on failure everything is shut again.
bool openDevice(bool& oggDecoder, std::string& why) {
    // Mutes stderr until this function returns, so the reason for a failure goes out through why
    // instead of being printed here.
    QuietStderr quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        why = SDL_GetError();
        return false;
    }
    oggDecoder = (Mix_Init(MIX_INIT_OGG) & MIX_INIT_OGG) != 0;
    if (Mix_OpenAudio(kFrequency, MIX_DEFAULT_FORMAT, 2, kChunkBytes) != 0) {
        // Read before the shutdown calls, which may replace the error text.
        why = Mix_GetError();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    return true;
}

// An effect is decoded whole into memory: 30 s is about 5 MB, three hours would be gigabytes and
// seconds of a frozen game. Its length comes from the file's headers through the streaming reader,
// without decoding it; a file whose length is not known is left to the decoder, which says why
// when it cannot read it.
bool isTooLongForAnEffect(const std::string& path) {
    Mix_Music* probe = Mix_LoadMUS_RW(openForReading(path), /*freesrc=*/1);
    if (!probe) return false;
    const double seconds = Mix_MusicDuration(probe);
    Mix_FreeMusic(probe);
    if (seconds <= kLongestEffectSeconds) return false;
    warnOnce("sound \"" + path + "\" lasts " + std::to_string(std::lround(seconds)) + " s, longer than " +
             std::to_string(std::lround(kLongestEffectSeconds)) + " s for an effect; not loading it");
    return true;
}

}  // namespace

std::unique_ptr<MixerAudioBackend> MixerAudioBackend::open(int channels, std::string* why) {
    bool ogg = false;
    std::string reason;
    if (!openDevice(ogg, reason)) {
        if (why) *why = reason;
        return nullptr;
    }
    if (!ogg) warn(std::string("no OGG decoder (") + Mix_GetError() + "); effects and music stay silent");
    // make_unique cannot reach the private constructor.
    return std::unique_ptr<MixerAudioBackend>(new MixerAudioBackend(channels));
}

MixerAudioBackend::MixerAudioBackend(int channels) {
    // The mixer may grant fewer channels than asked for, so the owner table is sized by its
    // answer.
    const int got = Mix_AllocateChannels(channels);
    channelOwner_.assign(static_cast<size_t>(std::max(got, 0)), 0);
}

MixerAudioBackend::~MixerAudioBackend() {
    // Playback stops first, since a channel may still be reading the samples freed below; the
    // device closes last.
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    for (auto& c : chunks_)
        if (c.second) Mix_FreeChunk(c.second);
    for (auto& t : tracks_)
        if (t.second) Mix_FreeMusic(t.second);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* MixerAudioBackend::chunk(const std::string& relPath) {
    auto it = chunks_.find(relPath);
    if (it != chunks_.end()) return it->second;
    Mix_Chunk* c = nullptr;
    const std::vector<std::string> files = assets().resolveAll(relPath);
    if (files.empty()) assets().resolve(relPath);  // says why: missing, or a refused path
    for (const std::string& path : files) {
        if (isTooLongForAnEffect(path)) continue;  // the next root's (the generated one) instead
        c = Mix_LoadWAV_RW(openForReading(path), /*freesrc=*/1);
        if (!c) warnOnce("cannot play sound " + relPath + " (" + Mix_GetError() + "); it stays silent");
        break;
    }
    chunks_.emplace(relPath, c);
    return c;
}

// Music streams from its file (Mix_Music decodes as it plays), so a track of any length costs a
// buffer, not its decoded length.
_Mix_Music* MixerAudioBackend::music(const std::string& relPath) {
    auto it = tracks_.find(relPath);
    if (it != tracks_.end()) return it->second;
    Mix_Music* m = nullptr;
    const std::string path = assets().resolve(relPath);
    if (!path.empty()) {
        m = Mix_LoadMUS_RW(openForReading(path), /*freesrc=*/1);
        if (!m) warnOnce("cannot play music " + relPath + " (" + Mix_GetError() + "); it stays silent");
    }
    tracks_.emplace(relPath, m);
    return m;
}

void MixerAudioBackend::playMusic(const std::string& path, bool loop) {
    // Always from the beginning, even when it is the track already playing.
    Mix_HaltMusic();
    // Music counts plays and channels count repeats: 1 here and 0 in startOnFreeChannel both mean
    // once.
    if (Mix_Music* m = music(path)) Mix_PlayMusic(m, loop ? -1 : 1);
}

void MixerAudioBackend::stopMusic() {
    Mix_HaltMusic();
}

void MixerAudioBackend::pauseMusic() {
    Mix_PauseMusic();
}

void MixerAudioBackend::resumeMusic() {
    Mix_ResumeMusic();
}

void MixerAudioBackend::setMusicVolume(float gain) {
    Mix_VolumeMusic(mixerVolume(gain));
}

int MixerAudioBackend::startOnFreeChannel(Mix_Chunk* c, bool loop) {
    int ch = Mix_PlayChannel(-1, c, loop ? -1 : 0);
    if (ch < 0) {
        reclaimPausedChannels();
        ch = Mix_PlayChannel(-1, c, loop ? -1 : 0);
    }
    // A failed second try passes through as -1; a channel outside the owner table is refused as
    // well.
    return ch < static_cast<int>(channelOwner_.size()) ? ch : -1;
}

// Gives up every paused channel, not just one, and drops both table entries, so resumeEffect on
// such an id then returns false.
void MixerAudioBackend::reclaimPausedChannels() {
    for (size_t ch = 0; ch < channelOwner_.size(); ++ch) {
        if (!Mix_Paused(static_cast<int>(ch))) continue;
        Mix_HaltChannel(static_cast<int>(ch));
        channelOfId_.erase(channelOwner_[ch]);
        channelOwner_[ch] = 0;
    }
}

bool MixerAudioBackend::playEffect(unsigned id, const std::string& path, bool loop, float pitch, float pan,
                                   float gain) {
    Mix_Chunk* c = chunk(path);
    if (!c) return false;
    const int ch = startOnFreeChannel(c, loop);
    if (ch < 0) return false;
    if (unsigned previous = channelOwner_[ch]) channelOfId_.erase(previous);
    channelOwner_[ch] = id;
    channelOfId_[id] = ch;
    Mix_Volume(ch, mixerVolume(gain));
    Mix_SetPanning(ch, panLevel(1.0f - pan), panLevel(1.0f + pan));  // 255/255 at pan 0: no panning effect
    return true;
}

// A finished effect still has its channel here until another takes it, so callers ask the mixer
// about the playing state.
int MixerAudioBackend::channelOf(unsigned id) const {
    auto it = channelOfId_.find(id);
    if (it == channelOfId_.end() || channelOwner_[it->second] != id) return -1;
    return it->second;
}

void MixerAudioBackend::stopEffect(unsigned id) {
    const int ch = channelOf(id);
    if (ch < 0) return;  // 0, unknown, or its channel now plays someone else
    Mix_HaltChannel(ch);
    channelOwner_[ch] = 0;
    channelOfId_.erase(id);
}

void MixerAudioBackend::pauseAllEffects() {
    Mix_Pause(-1);
}

bool MixerAudioBackend::resumeEffect(unsigned id) {
    const int ch = channelOf(id);
    if (ch < 0 || !Mix_Paused(ch)) return false;
    Mix_Resume(ch);
    return true;
}

bool MixerAudioBackend::isEffectPlaying(unsigned id) {
    const int ch = channelOf(id);
    // Mix_Playing also counts paused channels, hence the second test.
    return ch >= 0 && Mix_Playing(ch) && !Mix_Paused(ch);
}

}  // namespace eng::sdl
