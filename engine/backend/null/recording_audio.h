// A silent audio backend that records every request (the latest ten thousand or more), for headless
// runs and tests. It behaves
// like a device whose effects are over as soon as they start, unless they loop: a looping
// effect keeps "playing" until it is stopped or paused.
#pragma once

#include <string>
#include <vector>

#include "engine/audio.h"

namespace eng {

class RecordingAudioBackend : public AudioBackend {
  public:
    enum class Op {
        PlayMusic,
        StopMusic,
        PauseMusic,
        ResumeMusic,
        PlayEffect,
        StopEffect,
        PauseAllEffects,
        ResumeEffect
    };
    // One request as it arrived; fields that do not apply to the operation are left empty/zero.
    struct Request {
        Op op;
        std::string path;
        unsigned id = 0;
        bool loop = false;
        float pitch = 1, pan = 0, gain = 1;
    };
    struct Effect {
        unsigned id;
        std::string path;
        bool loop;
        PlayState state;
    };

    void playMusic(const std::string& path, bool loop) override;
    void stopMusic() override;
    void pauseMusic() override;
    void resumeMusic() override;
    bool playEffect(unsigned id, const std::string& path, bool loop, float pitch, float pan,
                    float gain) override;
    void stopEffect(unsigned id) override;
    void pauseAllEffects() override;
    bool resumeEffect(unsigned id) override;
    bool isEffectPlaying(unsigned id) override;

    const std::vector<Request>& requests() const { return requests_; }
    const std::string& musicPath() const { return musicPath_; }
    bool musicLoops() const { return musicLoop_; }
    PlayState musicState() const { return musicState_; }
    // Every effect started, in order, with its state as this backend sees it.
    const std::vector<Effect>& effects() const { return effects_; }
    const Effect* effect(unsigned id) const;

  private:
    Effect* find(unsigned id);
    void record(Request r);
    void trimEffects();

    std::vector<Request> requests_;
    std::string musicPath_;
    bool musicLoop_ = false;
    PlayState musicState_ = PlayState::Stopped;
    std::vector<Effect> effects_;
};

}  // namespace eng
