// Music and sound effects through SDL_mixer. The header stays free of SDL so tests can drive
// the backend (with SDL's "dummy" audio driver) without seeing SDL.
//
// Effects play on mixer channels; our ids are never reused, channels are. Each channel remembers
// the id it plays, so stopping an id whose channel has since been taken by another effect leaves
// that other effect alone.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio.h"

struct Mix_Chunk;
struct _Mix_Music;

namespace eng::sdl {

class MixerAudioBackend : public AudioBackend {
  public:
    static constexpr int kDefaultChannels = 32;
    // Opens the default audio device at 44.1 kHz. Null when there is none; *why says why.
    static std::unique_ptr<MixerAudioBackend> open(int channels = kDefaultChannels,
                                                   std::string* why = nullptr);
    ~MixerAudioBackend() override;
    MixerAudioBackend(const MixerAudioBackend&) = delete;
    MixerAudioBackend& operator=(const MixerAudioBackend&) = delete;

    // Missing, empty or undecodable files warn once and stay silent.
    void playMusic(const std::string& path, bool loop) override;
    void stopMusic() override;
    void pauseMusic() override;
    void resumeMusic() override;
    void setMusicVolume(float gain) override;
    // Pitch is always 1 in this game and is not applied.
    bool playEffect(unsigned id, const std::string& path, bool loop, float pitch, float pan,
                    float gain) override;
    void stopEffect(unsigned id) override;
    // Paused effects are never resumed; their channels are reclaimed when all others are busy.
    void pauseAllEffects() override;
    bool resumeEffect(unsigned id) override;
    bool isEffectPlaying(unsigned id) override;

  private:
    explicit MixerAudioBackend(int channels);
    Mix_Chunk* chunk(const std::string& relPath);
    _Mix_Music* music(const std::string& relPath);
    int startOnFreeChannel(Mix_Chunk* c, bool loop);
    void reclaimPausedChannels();
    int channelOf(unsigned id) const;

    std::unordered_map<std::string, Mix_Chunk*> chunks_;  // null: could not be loaded
    std::unordered_map<std::string, _Mix_Music*> tracks_;
    std::vector<unsigned> channelOwner_;  // effect id per channel, 0 when free
    std::unordered_map<unsigned, int> channelOfId_;
};

}  // namespace eng::sdl
