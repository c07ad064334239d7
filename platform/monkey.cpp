#include "platform/monkey.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/level_registry.h"
#include "app/play_budget.h"
#include "engine/director.h"
#include "engine/random.h"
#include "engine/runtime.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "frame/LevelLayer.h"
#include "frame/Menu1.h"
#include "menus/MainMenuScene.h"
#include "menus/SelectLevelScene.h"
#include "platform/calendar.h"
#include "platform/cli.h"
#include "platform/dump.h"

namespace platform {

// ---- NodeWatch ----

namespace {

struct Tenths {
    int first = 0, last = 0;
};

struct RunView {
    int nodes;
    uint64_t frames;
};

// Largest value in the first and in the last tenth of a series given as runs of equal values (at
// least one frame each).
template <class Runs>
Tenths largestInTenths(const Runs& runs) {
    Tenths t;
    uint64_t total = 0;
    for (const auto& r : runs) total += r.frames;
    if (total == 0) return t;
    const uint64_t tenth = std::max<uint64_t>(1, total / 10);
    uint64_t seen = 0;
    for (const auto& r : runs) {
        // The run overlaps frames [seen, seen + r.frames).
        if (seen < tenth) t.first = std::max(t.first, r.nodes);
        if (seen + r.frames > total - tenth) t.last = std::max(t.last, r.nodes);
        seen += r.frames;
    }
    return t;
}

uint64_t framesIn(const std::vector<RunView>& runs) {
    uint64_t n = 0;
    for (const RunView& r : runs) n += r.frames;
    return n;
}

}  // namespace

int NodeWatch::stackIndex(const std::string& stack) {
    for (size_t i = 0; i < stacks_.size(); ++i)
        if (stacks_[i] == stack) return static_cast<int>(i);
    stacks_.push_back(stack);
    return static_cast<int>(stacks_.size() - 1);
}

void NodeWatch::record(const std::string& stack, int nodes) {
    const int index = stackIndex(stack);
    if (!runs_.empty() && runs_.back().stack == index && runs_.back().nodes == nodes)
        ++runs_.back().frames;
    else
        runs_.push_back({index, nodes, 1});
}

std::vector<NodeWatch::Run> NodeWatch::runsOf(int stack) const {
    std::vector<Run> out;
    for (const Run& r : runs_)
        if (stack < 0 || r.stack == stack) out.push_back(r);
    return out;
}

int NodeWatch::largestInFirstTenth() const {
    return largestInTenths(runsOf(-1)).first;
}

int NodeWatch::largestInLastTenth() const {
    return largestInTenths(runsOf(-1)).last;
}

std::string NodeWatch::growth() const {
    for (size_t i = 0; i < stacks_.size(); ++i) {
        std::vector<RunView> series;
        for (const Run& r : runsOf(static_cast<int>(i))) series.push_back({r.nodes, r.frames});
        const uint64_t frames = framesIn(series);
        if (frames < static_cast<uint64_t>(kMinFrames)) continue;
        const Tenths t = largestInTenths(series);
        if (t.last > t.first + allowance(t.first))
            return "nodes pile up on " + stacks_[i] + ": at most " + std::to_string(t.first) +
                   " in the first tenth of its " + std::to_string(frames) + " frames, " +
                   std::to_string(t.last) + " in the last";
    }
    return "";
}

// ---- the gestures ----

namespace {

using eng::Vec2;

enum Gesture {
    kRandomTap,       // a quick tap anywhere
    kRandomHold,      // a finger resting up to two and a half seconds
    kRandomDrag,      // a finger dragged along a line
    kCancelledTouch,  // the system takes the touch away
    kShortTap,        // a tap too short to ever quit through the main menu's close button
    kPauseButton,
    kBackKey,      // pressed and released at once
    kBackKeyHold,  // held for up to half a second
    kLifecycle,    // minimised and restored
    kIdle,
    kPlayButton,
    kCatOrSwitch,
    kCentreBox,
    kSideBox,
    kArrowHold,
    kBackButton,
    kPanelNext,
    kPanelReplay,
    kPanelExit,
    kMenuContinue,
    kMenuReplay,
    kMenuExit,
    kMenuMusic,
    kMenuSound,
};

struct Choice {
    MonkeyPlace place;
    Gesture gesture;
    int weight;
};

// What the monkey does where. The main menu quits when its close button or the back key is held
// for about a second, so there it only taps briefly and never touches the back key.
// clang-format off
const Choice kChoices[] = {
    {MonkeyPlace::MainMenu,  kPlayButton,    45}, {MonkeyPlace::MainMenu,  kShortTap,    30},
    {MonkeyPlace::MainMenu,  kCatOrSwitch,   10}, {MonkeyPlace::MainMenu,  kIdle,         10},
    {MonkeyPlace::MainMenu,  kLifecycle,      5},

    {MonkeyPlace::LevelList, kCentreBox,     45}, {MonkeyPlace::LevelList, kRandomDrag,   15},
    {MonkeyPlace::LevelList, kSideBox,       10}, {MonkeyPlace::LevelList, kArrowHold,     8},
    {MonkeyPlace::LevelList, kIdle,           7}, {MonkeyPlace::LevelList, kLifecycle,     5},
    {MonkeyPlace::LevelList, kRandomTap,      5}, {MonkeyPlace::LevelList, kBackKey,       3},
    {MonkeyPlace::LevelList, kBackButton,     2},

    {MonkeyPlace::Playing,   kRandomTap,     40}, {MonkeyPlace::Playing,   kRandomDrag,   20},
    {MonkeyPlace::Playing,   kRandomHold,    10}, {MonkeyPlace::Playing,   kIdle,         10},
    {MonkeyPlace::Playing,   kPauseButton,    4}, {MonkeyPlace::Playing,   kBackKey,       2},
    {MonkeyPlace::Playing,   kBackKeyHold,    1}, {MonkeyPlace::Playing,   kLifecycle,     3},
    {MonkeyPlace::Playing,   kCancelledTouch, 3},

    {MonkeyPlace::PauseMenu, kMenuContinue,  40}, {MonkeyPlace::PauseMenu, kMenuReplay,   12},
    {MonkeyPlace::PauseMenu, kMenuExit,      12}, {MonkeyPlace::PauseMenu, kMenuMusic,     8},
    {MonkeyPlace::PauseMenu, kMenuSound,      8}, {MonkeyPlace::PauseMenu, kRandomTap,    10},
    {MonkeyPlace::PauseMenu, kBackKey,        6}, {MonkeyPlace::PauseMenu, kLifecycle,     4},

    {MonkeyPlace::Panel,     kPanelReplay,   35}, {MonkeyPlace::Panel,     kPanelNext,    25},
    {MonkeyPlace::Panel,     kPanelExit,     20}, {MonkeyPlace::Panel,     kRandomTap,    15},
    {MonkeyPlace::Panel,     kLifecycle,      3}, {MonkeyPlace::Panel,     kBackKey,       2},

    {MonkeyPlace::Other,     kRandomTap,     50}, {MonkeyPlace::Other,     kBackKey,      20},
    {MonkeyPlace::Other,     kIdle,          30},
};
// clang-format on

// Where the buttons are, in design units.
constexpr Vec2 kPauseButtonAt{1225, 712};
constexpr Vec2 kPanelButtons[] = {{520, 224}, {640, 224}, {760, 224}};  // next, replay, exit
constexpr Vec2 kMenuContinueAt{530, 424}, kMenuReplayAt{640, 464}, kMenuExitAt{750, 424};
constexpr Vec2 kMenuMusicAt{570, 324}, kMenuSoundAt{710, 324};
constexpr Vec2 kPlayButtonAt{900, 404};
constexpr Vec2 kMainMenuTargets[] = {{400, 474}, {60, 706}, {173, 706}};  // cat, music, sound
constexpr Vec2 kCentreBoxAt{640, 384};
constexpr Vec2 kSideBoxes[] = {{200, 384}, {1080, 384}};
constexpr Vec2 kArrows[] = {{90, 90}, {1190, 90}};
constexpr Vec2 kListBackButtonAt{50, 718};
// A box this close to the middle of the strip is the centred one.
constexpr float kCentredWithin = 100;

// Fingers land near a button rather than on its exact centre.
constexpr int kJitter = 12;
// Longest press in the main menu: the close button needs about 58 frames to quit.
constexpr int kMainMenuLongestPress = 8;
// A game left through its pause menu within its first 45 s is mostly continued instead, so that
// games last long enough to reach their end and panel.
constexpr uint64_t kPatienceFrames = 45 * 60;
constexpr int kPatiencePercent = 80;

Command touch(CommandKind kind, Vec2 p) {
    Command c;
    c.kind = kind;
    c.point = p;
    return c;
}

Command waitFrames(int frames) {
    Command c;
    c.kind = CommandKind::Wait;
    c.frames = static_cast<uint64_t>(std::max(frames, 0));
    return c;
}

Command bare(CommandKind kind) {
    Command c;
    c.kind = kind;
    return c;
}

void press(std::vector<Command>& g, Vec2 p, int frames, CommandKind end = CommandKind::Up) {
    g.push_back(touch(CommandKind::Down, p));
    g.push_back(waitFrames(frames));
    g.push_back(touch(end, p));
}

template <class T>
T* layerOf(eng::Scene* scene) {
    if (!scene) return nullptr;
    for (eng::Node* child : scene->children())
        if (auto* layer = dynamic_cast<T*>(child)) return layer;
    return nullptr;
}

// Nodes in every scene of the stack: covered scenes must not grow either.
int countNodes() {
    int n = 0;
    for (eng::Scene* s : eng::director().sceneStack()) s->walkSubtree([&n](eng::Node*) { ++n; });
    return n;
}

// The level list's box of mini-game `level`, found by its picture; null when there is none.
const eng::Node* homeBox(SelectLevelScene* list, int level) {
    if (!list || !isValidLevel(level)) return nullptr;
    for (const eng::Node* child : list->children())
        if (auto* sprite = dynamic_cast<const eng::Sprite*>(child))
            if (sprite->picturePath() == all_lev_w[level]) return sprite;
    return nullptr;
}

std::string stackName() {
    std::string name;
    for (const eng::Scene* s : eng::director().sceneStack())
        name += (name.empty() ? "" : ">") + sceneName(*s);
    return name;
}

uint64_t mixSeed(uint64_t seed) {
    // The monkey draws from a stream of its own, so its choices do not shift the game's draws.
    return seed ^ 0x6d6f6e6b65790000ull;
}

}  // namespace

// ---- Monkey ----

Monkey::Monkey(uint64_t seed, int homeLevel, ScriptHost& host)
    : gen_(mixSeed(seed)), host_(host), homeLevel_(homeLevel) {}

int Monkey::between(int lo, int hi) {
    return std::uniform_int_distribution<int>(lo, hi)(gen_);
}

Vec2 Monkey::anywhere() {
    return {static_cast<float>(between(0, 1279)), static_cast<float>(between(0, 767))};
}

bool Monkey::patient() {
    return framesOnScene_ < kPatienceFrames && between(1, 100) <= kPatiencePercent;
}

Vec2 Monkey::towardsHome() {
    const eng::Node* box = homeBox(layerOf<SelectLevelScene>(eng::director().runningScene()), homeLevel_);
    if (!box || std::fabs(box->x() - kCentreBoxAt.x) < kCentredWithin) return kCentreBoxAt;
    // Tapping the box on the right brings the strip one box to the left, and the other way round.
    return kSideBoxes[box->x() > kCentreBoxAt.x ? 1 : 0];
}

MonkeyPlace Monkey::place() const {
    eng::Scene* scene = eng::director().runningScene();
    if (layerOf<MainMenuScene>(scene)) return MonkeyPlace::MainMenu;
    if (layerOf<SelectLevelScene>(scene)) return MonkeyPlace::LevelList;
    const LevelLayer* level = layerOf<LevelLayer>(scene);
    if (!level) return MonkeyPlace::Other;
    if (level->is_finished) return MonkeyPlace::Panel;
    if (level->menu && level->menu->isVisible()) return MonkeyPlace::PauseMenu;
    return MonkeyPlace::Playing;
}

int Monkey::pickKind(MonkeyPlace where) {
    int total = 0;
    for (const Choice& c : kChoices)
        if (c.place == where) total += c.weight;
    int r = between(0, total - 1);
    for (const Choice& c : kChoices) {
        if (c.place != where) continue;
        if (r < c.weight) return c.gesture;
        r -= c.weight;
    }
    return kIdle;
}

std::vector<Command> Monkey::nextGesture() {
    std::vector<Command> g = gestureFor(pickKind(place()));
    g.push_back(waitFrames(between(0, 6)));  // a moment between two gestures
    return g;
}

std::vector<Command> Monkey::gestureFor(int kind) {
    const auto near = [this](Vec2 p) {
        return Vec2{p.x + between(-kJitter, kJitter), p.y + between(-kJitter, kJitter)};
    };
    const auto quick = [this] { return between(1, 6); };
    std::vector<Command> g;
    switch (static_cast<Gesture>(kind)) {
        case kRandomTap:
            press(g, anywhere(), quick());
            break;
        case kShortTap:
            press(g, anywhere(), between(1, kMainMenuLongestPress));
            break;
        case kRandomHold:
            press(g, anywhere(), between(20, 150));
            break;
        case kCancelledTouch:
            press(g, anywhere(), between(1, 30), CommandKind::Cancel);
            break;
        case kRandomDrag: {
            const Vec2 from = anywhere(), to = anywhere();
            const int steps = between(5, 60);
            g.push_back(touch(CommandKind::Down, from));
            for (int i = 1; i <= steps; ++i) {
                const float f = static_cast<float>(i) / steps;
                g.push_back(waitFrames(1));
                g.push_back(touch(CommandKind::Move, from + (to - from) * f));
            }
            g.push_back(touch(CommandKind::Up, to));
            break;
        }
        case kPauseButton:
            press(g, near(kPauseButtonAt), quick());
            break;
        case kBackKey:
            g.push_back(bare(CommandKind::KeyBackDown));
            g.push_back(bare(CommandKind::KeyBackUp));
            break;
        case kBackKeyHold:
            g.push_back(bare(CommandKind::KeyBackDown));
            g.push_back(waitFrames(between(1, 30)));
            g.push_back(bare(CommandKind::KeyBackUp));
            break;
        case kLifecycle:
            g.push_back(bare(CommandKind::Background));
            g.push_back(waitFrames(between(1, 20)));
            g.push_back(bare(CommandKind::Foreground));
            break;
        case kIdle:
            g.push_back(waitFrames(between(5, 90)));
            break;
        case kPlayButton:
            press(g, near(kPlayButtonAt), quick());
            break;
        case kCatOrSwitch:
            press(g, near(kMainMenuTargets[between(0, 2)]), quick());
            break;
        case kCentreBox:
            press(g, near(towardsHome()), quick());
            break;
        case kSideBox:
            press(g, near(kSideBoxes[between(0, 1)]), quick());
            break;
        case kArrowHold:
            press(g, near(kArrows[between(0, 1)]), between(10, 80));
            break;
        case kBackButton:
            press(g, near(kListBackButtonAt), quick());
            break;
        case kPanelNext:
        case kPanelReplay:
        case kPanelExit:
            press(g, near(kPanelButtons[kind - kPanelNext]), quick());
            break;
        case kMenuContinue:
            press(g, near(kMenuContinueAt), quick());
            break;
        case kMenuReplay:
            press(g, near(patient() ? kMenuContinueAt : kMenuReplayAt), quick());
            break;
        case kMenuExit:
            press(g, near(patient() ? kMenuContinueAt : kMenuExitAt), quick());
            break;
        case kMenuMusic:
            press(g, near(kMenuMusicAt), quick());
            break;
        case kMenuSound:
            press(g, near(kMenuSoundAt), quick());
            break;
    }
    return g;
}

void Monkey::beforeFrame() {
    if (gesture_.finished()) {
        ParsedScript gesture;
        gesture.commands = nextGesture();
        gesture_ = ScriptRunner(std::move(gesture));
    }
    gesture_.runBoundary(host_);
}

void Monkey::afterFrame() {
    gesture_.frameStepped();
    const uint64_t frame = eng::director().frameCount();
    if (frame == lastFrame_) return;  // in the background nothing moves
    lastFrame_ = frame;
    ++report_.frames;
    eng::Scene* running = eng::director().runningScene();
    if (running != lastScene_) {
        // A new scene is always made while the old one still exists, so a switch always shows up
        // as a different pointer here.
        ++report_.scenesEntered;
        lastScene_ = running;
        framesOnScene_ = 0;
        panelCounted_ = nullptr;
    } else {
        ++framesOnScene_;
    }
    const LevelLayer* level = layerOf<LevelLayer>(running);
    if (level && level->is_finished && level != panelCounted_) {
        ++report_.panelsReached;
        panelCounted_ = level;
    }
    watch_.record(stackName(), countNodes());
}

void Monkey::restartAfterQuit() {
    eng::Director& d = eng::director();
    const eng::Size frame = d.frameSize(), design = d.designSize();
    d.reset();  // the only way to clear a quit request
    d.setFrameSize(frame);
    d.setDesignResolution(design);
    d.runWithScene(MainMenuScene::createScene());
    gesture_ = ScriptRunner();
    lastScene_ = nullptr;
    lastFrame_ = 0;
    ++report_.restarts;
}

// VmHWM of /proc/self/status: the largest resident set the process has had.
static long peakResidentKb() {
    std::FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return 0;
    long kb = 0;
    char line[256];
    while (std::fgets(line, sizeof line, f))
        if (std::sscanf(line, "VmHWM: %ld kB", &kb) == 1) break;
    std::fclose(f);
    return kb;
}

MonkeyReport Monkey::report() const {
    MonkeyReport r = report_;
    r.peakMemoryKb = peakResidentKb();
    r.firstTenthNodes = watch_.largestInFirstTenth();
    r.lastTenthNodes = watch_.largestInLastTenth();
    r.growth = watch_.growth();
    return r;
}

// ---- the run ----

namespace {

constexpr float kFrameSeconds = 1.0f / 60;
// Gestures keep the game in the background for at most 20 frames.
constexpr int kLongestBackground = 600;

void printReport(const MonkeyReport& r) {
    std::printf("monkey: frames %llu\n", static_cast<unsigned long long>(r.frames));
    std::printf("monkey: scenes entered %d\n", r.scenesEntered);
    std::printf("monkey: panels reached %d\n", r.panelsReached);
    std::printf("monkey: largest node count in the first tenth %d\n", r.firstTenthNodes);
    std::printf("monkey: largest node count in the last tenth %d\n", r.lastTenthNodes);
    if (r.restarts > 0) std::printf("monkey: restarts after the game quit itself %d\n", r.restarts);
    if (r.peakMemoryKb > 0) std::printf("monkey: peak memory %ld MB\n", (r.peakMemoryKb + 512) / 1024);
    std::fflush(stdout);
}

}  // namespace

int runMonkey(const Options& o, eng::Runtime& runtime, ScriptHost& host) {
    const uint64_t seed = eng::rng().currentSeed();
    std::printf("monkey: seed %llu, level %d, %g s of game time\n", static_cast<unsigned long long>(seed),
                o.level, o.monkeySeconds);
    Monkey monkey(seed, o.level, host);
    const uint64_t target = framesForSeconds(o.monkeySeconds);
    bool levelOpened = o.level < 0;
    int framesInBackground = 0;
    while (monkey.frames() < target) {
        if (!runtime.pollEvents()) break;
        monkey.beforeFrame();
        const uint64_t before = monkey.frames();
        eng::director().step(kFrameSeconds);
        playBudget().tick(kFrameSeconds, localDateToday());
        runtime.render();
        // --level N: the game is pushed over the level list after its first frame, as the runner does.
        if (!levelOpened && eng::director().frameCount() > 0) {
            level_picked_push(o.level);
            levelOpened = true;
        }
        monkey.afterFrame();
        if (monkey.frames() != before)
            framesInBackground = 0;
        else if (++framesInBackground > kLongestBackground)
            host.foreground();  // whatever stopped the frames, the soak must not spin for ever
        if (eng::director().quitRequested()) monkey.restartAfterQuit();
    }
    const MonkeyReport r = monkey.report();
    printReport(r);
    if (r.growth.empty()) return 0;
    std::fprintf(stderr, "monkey: %s\n", r.growth.c_str());
    return kExitSoakFailed;
}

}  // namespace platform
