/*
 * Stands in for a sound device by writing down what it is asked and keeping the state a device
 * would report. Each command is logged first, even when it changes nothing, and then applied to
 * the music state or to the effect with that id. Both logs are cut back as they grow, but an
 * effect still playing or paused stays in its list however old it is.
 */
#include "engine/backend/null/recording_audio.h"

namespace eng {

namespace {
// A soak of game-hours sends millions of requests; the log keeps the latest of them (and every
// effect still sounding), which is all a test or a dump looks at.
constexpr size_t kLogKept = 10000;
}  // namespace

void RecordingAudioBackend::record(Request r) {
    requests_.push_back(std::move(r));
    // Cutting only at twice the limit keeps the cost per request small: at 20001 entries the
    // oldest 10001 go and 10000 stay.
    if (requests_.size() > 2 * kLogKept) requests_.erase(requests_.begin(), requests_.end() - kLogKept);
}

void RecordingAudioBackend::trimEffects() {
    if (effects_.size() <= 2 * kLogKept) return;
    const size_t keepFrom = effects_.size() - kLogKept;
    // Compacts in place, keeping the order. out never passes i, so no entry is overwritten before
    // it has been looked at.
    size_t out = 0;
    for (size_t i = 0; i < effects_.size(); ++i)
        if (i >= keepFrom || effects_[i].state != PlayState::Stopped)
            effects_[out++] = std::move(effects_[i]);
    effects_.resize(out);
}

void RecordingAudioBackend::playMusic(const std::string& path, bool loop) {
    record({Op::PlayMusic, path, 0, loop});
    musicPath_ = path;
    musicLoop_ = loop;
    musicState_ = PlayState::Playing;
}

void RecordingAudioBackend::stopMusic() {
    record(Request{Op::StopMusic, {}});
    musicState_ = PlayState::Stopped;
}

void RecordingAudioBackend::pauseMusic() {
    record(Request{Op::PauseMusic, {}});
    // Pausing stopped music leaves it stopped, so a later resume cannot start it.
    if (musicState_ == PlayState::Playing) musicState_ = PlayState::Paused;
}

void RecordingAudioBackend::resumeMusic() {
    record(Request{Op::ResumeMusic, {}});
    if (musicState_ == PlayState::Paused) musicState_ = PlayState::Playing;
}

bool RecordingAudioBackend::playEffect(unsigned id, const std::string& path, bool loop, float pitch,
                                       float pan, float gain) {
    record({Op::PlayEffect, path, id, loop, pitch, pan, gain});
    // A one-shot is stored as already stopped, so isEffectPlaying denies it at once and
    // pauseAllEffects only ever catches loops.
    effects_.push_back({id, path, loop, loop ? PlayState::Playing : PlayState::Stopped});
    trimEffects();
    return true;
}

void RecordingAudioBackend::stopEffect(unsigned id) {
    record({Op::StopEffect, {}, id});
    if (Effect* e = find(id)) e->state = PlayState::Stopped;
}

void RecordingAudioBackend::pauseAllEffects() {
    record(Request{Op::PauseAllEffects, {}});
    for (Effect& e : effects_)
        if (e.state == PlayState::Playing) e.state = PlayState::Paused;
}

bool RecordingAudioBackend::resumeEffect(unsigned id) {
    record({Op::ResumeEffect, {}, id});
    Effect* e = find(id);
    // Audio::resumeEffect takes false to mean that the effect is over and marks its own record
    // stopped.
    if (!e || e->state != PlayState::Paused) return false;
    e->state = PlayState::Playing;
    return true;
}

bool RecordingAudioBackend::isEffectPlaying(unsigned id) {
    const Effect* e = find(id);
    return e && e->state == PlayState::Playing;
}

const RecordingAudioBackend::Effect* RecordingAudioBackend::effect(unsigned id) const {
    // A plain scan from the oldest entry. The pointer returned holds only until the next
    // playEffect, which may move or trim the list.
    for (const Effect& e : effects_)
        if (e.id == id) return &e;
    return nullptr;
}

RecordingAudioBackend::Effect* RecordingAudioBackend::find(unsigned id) {
    return const_cast<Effect*>(static_cast<const RecordingAudioBackend*>(this)->effect(id));
}

}  // namespace eng
