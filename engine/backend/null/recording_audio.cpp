#include "engine/backend/null/recording_audio.h"

namespace eng {

void RecordingAudioBackend::playMusic(const std::string& path, bool loop) {
    requests_.push_back({Op::PlayMusic, path, 0, loop});
    musicPath_ = path;
    musicLoop_ = loop;
    musicState_ = PlayState::Playing;
}

void RecordingAudioBackend::stopMusic() {
    requests_.push_back(Request{Op::StopMusic, {}});
    musicState_ = PlayState::Stopped;
}

void RecordingAudioBackend::pauseMusic() {
    requests_.push_back(Request{Op::PauseMusic, {}});
    if (musicState_ == PlayState::Playing) musicState_ = PlayState::Paused;
}

void RecordingAudioBackend::resumeMusic() {
    requests_.push_back(Request{Op::ResumeMusic, {}});
    if (musicState_ == PlayState::Paused) musicState_ = PlayState::Playing;
}

bool RecordingAudioBackend::playEffect(unsigned id, const std::string& path, bool loop, float pitch,
                                       float pan, float gain) {
    requests_.push_back({Op::PlayEffect, path, id, loop, pitch, pan, gain});
    effects_.push_back({id, path, loop, loop ? PlayState::Playing : PlayState::Stopped});
    return true;
}

void RecordingAudioBackend::stopEffect(unsigned id) {
    requests_.push_back({Op::StopEffect, {}, id});
    if (Effect* e = find(id)) e->state = PlayState::Stopped;
}

void RecordingAudioBackend::pauseAllEffects() {
    requests_.push_back(Request{Op::PauseAllEffects, {}});
    for (Effect& e : effects_)
        if (e.state == PlayState::Playing) e.state = PlayState::Paused;
}

bool RecordingAudioBackend::resumeEffect(unsigned id) {
    requests_.push_back({Op::ResumeEffect, {}, id});
    Effect* e = find(id);
    if (!e || e->state != PlayState::Paused) return false;
    e->state = PlayState::Playing;
    return true;
}

bool RecordingAudioBackend::isEffectPlaying(unsigned id) {
    const Effect* e = find(id);
    return e && e->state == PlayState::Playing;
}

const RecordingAudioBackend::Effect* RecordingAudioBackend::effect(unsigned id) const {
    for (const Effect& e : effects_)
        if (e.id == id) return &e;
    return nullptr;
}

RecordingAudioBackend::Effect* RecordingAudioBackend::find(unsigned id) {
    return const_cast<Effect*>(static_cast<const RecordingAudioBackend*>(this)->effect(id));
}

}  // namespace eng
