// Music and sound effects. The Audio front end keeps the log that dumps and tests read and hands
// the sound itself to a backend (SDL_mixer in the window, a silent recorder headless and in tests).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace eng {

class AudioBackend {
  public:
    virtual ~AudioBackend() = default;
    // path relative to the asset roots ("mfx/Theme1.ogg").
    virtual void playMusic(const std::string& path, bool loop) = 0;
    virtual void stopMusic() = 0;
    virtual void pauseMusic() = 0;
    virtual void resumeMusic() = 0;
    // Loudness of the music, 0-1 of full scale; it holds for every track until changed.
    virtual void setMusicVolume(float gain) {}
    // Returns false when the effect could not be started.
    virtual bool playEffect(unsigned id, const std::string& path, bool loop, float pitch, float pan,
                            float gain) = 0;
    virtual void stopEffect(unsigned id) = 0;
    virtual void pauseAllEffects() = 0;
    // Plays a paused effect on from where it was paused; false when it can no longer be resumed
    // (its channel was taken for another effect meanwhile).
    virtual bool resumeEffect(unsigned id) = 0;
    // Whether a started, unlooped effect is still sounding (recorders may say false at once).
    virtual bool isEffectPlaying(unsigned id) = 0;
};

enum class PlayState { Playing, Paused, Stopped };
const char* toString(PlayState s);  // "playing", "paused", "stopped"

struct EffectRecord {
    uint64_t frame;    // director frame at which it started
    std::string path;  // "sfx/sheep1.ogg"
    bool loop;
    unsigned id;
    PlayState state;
};

class Audio {
  public:
    static Audio& instance();
    // null: a silent recorder. The music and every effect count as stopped afterwards.
    void setBackend(std::unique_ptr<AudioBackend> b);

    void playBackgroundMusic(const std::string& path, bool loop);
    void stopBackgroundMusic();
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    // 0-1 of full scale (default 1), clamped; kept across backends and tracks.
    void setMusicVolume(float gain);
    float musicVolume() const { return musicVolume_; }
    // Returns a non-zero id, never reused in a run. Stopping 0 or an ended id is harmless.
    unsigned playEffect(const std::string& path, bool loop, float pitch = 1, float pan = 0, float gain = 1);
    void stopEffect(unsigned id);
    void pauseAllEffects();
    // Resumes one paused effect; anything else (0, playing, stopped) is left as it is.
    void resumeEffect(unsigned id);
    void end();  // shut the device down

    const std::string& musicPath() const { return musicPath_; }
    PlayState musicState() const { return musicState_; }
    // Every effect started since launch, with its current state; with a log limit, every effect
    // still playing or paused and at least the last `limit` ones.
    const std::vector<EffectRecord>& effects();
    void clearLog();  // tests
    // 0 (the default): keep the whole log, as scripted runs and their dumps need. A long session
    // (a window, a soak) sets a limit so that its memory stays flat.
    void setLogLimit(size_t limit);

  private:
    AudioBackend& backend();
    EffectRecord* findEffect(unsigned id);
    void refreshEffects();

    std::unique_ptr<AudioBackend> backend_;
    std::string musicPath_;
    PlayState musicState_ = PlayState::Stopped;
    float musicVolume_ = 1;
    void trimLog();

    std::vector<EffectRecord> effects_;
    unsigned nextId_ = 1;
    size_t logLimit_ = 0;
};

inline Audio& audio() {
    return Audio::instance();
}

}  // namespace eng
