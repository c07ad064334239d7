// The audio front end: keeps the state of the music and the log of every effect, and hands the
// sound itself to the backend.
#include "engine/audio.h"

#include <algorithm>

#include "engine/director.h"

namespace eng {

namespace {

// Plays nothing; every effect ends at once. Headless runs and tests use it.
class SilentBackend : public AudioBackend {
  public:
    void playMusic(const std::string&, bool) override {}
    void stopMusic() override {}
    void pauseMusic() override {}
    void resumeMusic() override {}
    bool playEffect(unsigned, const std::string&, bool, float, float, float) override { return true; }
    void stopEffect(unsigned) override {}
    void pauseAllEffects() override {}
    bool resumeEffect(unsigned) override { return true; }
    bool isEffectPlaying(unsigned) override { return false; }
};

}  // namespace

const char* toString(PlayState s) {
    switch (s) {
        case PlayState::Playing:
            return "playing";
        case PlayState::Paused:
            return "paused";
        case PlayState::Stopped:
            return "stopped";
    }
    return "stopped";
}

Audio& Audio::instance() {
    static Audio a;
    return a;
}

// A new backend plays nothing yet, so the state starts over: no track, every effect stopped.
// The log and the ids carry on.
void Audio::setBackend(std::unique_ptr<AudioBackend> b) {
    backend_ = b ? std::move(b) : std::make_unique<SilentBackend>();
    musicPath_.clear();
    musicState_ = PlayState::Stopped;
    for (EffectRecord& r : effects_) r.state = PlayState::Stopped;
    backend_->setMusicVolume(musicVolume_);
}

AudioBackend& Audio::backend() {
    if (!backend_) backend_ = std::make_unique<SilentBackend>();
    return *backend_;
}

void Audio::playBackgroundMusic(const std::string& path, bool loop) {
    musicPath_ = path;
    musicState_ = PlayState::Playing;
    backend().playMusic(path, loop);
}

void Audio::stopBackgroundMusic() {
    if (musicState_ != PlayState::Stopped) backend().stopMusic();
    musicState_ = PlayState::Stopped;
}

void Audio::pauseBackgroundMusic() {
    if (musicState_ != PlayState::Playing) return;
    backend().pauseMusic();
    musicState_ = PlayState::Paused;
}

void Audio::resumeBackgroundMusic() {
    if (musicState_ != PlayState::Paused) return;
    backend().resumeMusic();
    musicState_ = PlayState::Playing;
}

void Audio::setMusicVolume(float gain) {
    musicVolume_ = std::clamp(gain, 0.0f, 1.0f);
    backend().setMusicVolume(musicVolume_);
}

unsigned Audio::playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) {
    const unsigned id = nextId_++;
    const bool started = backend().playEffect(id, path, loop, pitch, pan, gain);
    effects_.push_back(
        {director().frameCount(), path, loop, id, started ? PlayState::Playing : PlayState::Stopped});
    trimLog();
    return id;
}

void Audio::setLogLimit(size_t limit) {
    logLimit_ = limit;
    trimLog();
}

// Trimming waits until the log is twice the limit, so its cost is spread thin; the order (and so
// the binary search by id) is kept.
void Audio::trimLog() {
    if (logLimit_ == 0 || effects_.size() <= 2 * logLimit_) return;
    refreshEffects();
    const size_t keepFrom = effects_.size() - logLimit_;
    size_t out = 0;
    for (size_t i = 0; i < effects_.size(); ++i)
        if (i >= keepFrom || effects_[i].state != PlayState::Stopped)
            effects_[out++] = std::move(effects_[i]);
    effects_.resize(out);
}

EffectRecord* Audio::findEffect(unsigned id) {
    // Ids grow with the log, so the record is found by a binary search even after clearLog().
    auto it = std::lower_bound(effects_.begin(), effects_.end(), id,
                               [](const EffectRecord& r, unsigned v) { return r.id < v; });
    return it != effects_.end() && it->id == id ? &*it : nullptr;
}

void Audio::stopEffect(unsigned id) {
    if (id == 0 || id >= nextId_) return;
    backend().stopEffect(id);
    if (EffectRecord* r = findEffect(id)) r->state = PlayState::Stopped;
}

void Audio::pauseAllEffects() {
    refreshEffects();
    backend().pauseAllEffects();
    for (EffectRecord& r : effects_)
        if (r.state == PlayState::Playing) r.state = PlayState::Paused;
}

void Audio::resumeEffect(unsigned id) {
    EffectRecord* r = findEffect(id);
    if (!r || r->state != PlayState::Paused) return;
    r->state = backend().resumeEffect(id) ? PlayState::Playing : PlayState::Stopped;
}

// A one-shot effect the backend no longer plays has ended.
void Audio::refreshEffects() {
    for (EffectRecord& r : effects_)
        if (r.state == PlayState::Playing && !r.loop && !backend().isEffectPlaying(r.id))
            r.state = PlayState::Stopped;
}

const std::vector<EffectRecord>& Audio::effects() {
    refreshEffects();
    return effects_;
}

void Audio::clearLog() {
    effects_.clear();
}

void Audio::end() {
    if (backend_) {
        backend_->stopMusic();
        for (const EffectRecord& r : effects_)
            if (r.state != PlayState::Stopped) backend_->stopEffect(r.id);
    }
    for (EffectRecord& r : effects_) r.state = PlayState::Stopped;
    musicState_ = PlayState::Stopped;
    backend_ = std::make_unique<SilentBackend>();
}

}  // namespace eng
