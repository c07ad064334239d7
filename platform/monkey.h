// The monkey: plays the game headless with random touches for a stretch of game time, the way a
// small child does (taps everywhere, long holds, drags, the pause button, the panel's and the
// pause menu's buttons, the back key, minimising the window), and follows every replay, next and
// exit so it keeps cycling through scenes. Run under the sanitizers it is the soak test.
//
//   tinymeadow --headless --monkey 60 --seed 7 --level 3
//
// At the end it prints one line each: frames, scenes entered, panels reached and the largest node
// count in the first and in the last tenth of the run. It fails (kExitSoakFailed) when the nodes of
// one scene stack pile up: the largest count in the last tenth of the frames spent on that stack
// above the first tenth's by more than 10% + 50 nodes. Different stacks are never compared with
// each other, since a pinball table and the level list simply hold different numbers of nodes.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "platform/script.h"

namespace eng {
class Runtime;
class Scene;
}  // namespace eng
class LevelLayer;

namespace platform {

struct Options;

// Exit status of a soak whose nodes piled up (crashes and sanitizer reports end the process
// with their own non-zero status).
constexpr int kExitSoakFailed = 3;

// Node counts frame by frame, and the check for nodes that are never released.
class NodeWatch {
  public:
    // One frame: the scene stack it showed ("SelectLevelScene>AlienAttack") and its node count.
    void record(const std::string& stack, int nodes);
    // Largest count in the first / last tenth of all recorded frames (0 when none).
    int largestInFirstTenth() const;
    int largestInLastTenth() const;
    // The first stack whose largest count in the last tenth of its own frames exceeds the first
    // tenth's by more than the allowance, described in one line; "" when there is none. Stacks
    // seen for fewer than kMinFrames frames are too short to judge.
    std::string growth() const;

    static constexpr int kMinFrames = 60;
    // How many nodes more than `first` the last tenth may hold: 10% + 50.
    static int allowance(int first) { return first / 10 + 50; }

  private:
    // Frames in a row that showed the same stack with the same count: node counts are flat most of
    // the time, so a soak of game-hours keeps a few thousand runs instead of millions of samples.
    struct Run {
        int stack;
        int nodes;
        uint64_t frames;
    };
    // The runs of one stack (or of all, for stack -1), in order.
    std::vector<Run> runsOf(int stack) const;
    int stackIndex(const std::string& stack);
    std::vector<std::string> stacks_;
    std::vector<Run> runs_;
};

struct MonkeyReport {
    uint64_t frames = 0;
    int scenesEntered = 0;
    int panelsReached = 0;
    int restarts = 0;  // the game quit itself and was started again from the main menu
    int firstTenthNodes = 0;
    int lastTenthNodes = 0;
    long peakMemoryKb = 0;  // the process's peak resident memory (0 when unknown)
    std::string growth;     // NodeWatch::growth(); empty when the run passed
};

// Where the monkey is: what it may do next depends on it.
enum class MonkeyPlace { MainMenu, LevelList, Playing, PauseMenu, Panel, Other };

class Monkey {
  public:
    // seed drives the monkey's own generator; the game's generator is left to the game. Back on
    // the level list, the monkey brings homeLevel (0-14) to the centre before it plays; with -1 it
    // plays whichever box is centred.
    Monkey(uint64_t seed, int homeLevel, ScriptHost& host);

    // The inputs due at this frame boundary; starts the next gesture when the last one is over.
    void beforeFrame();
    // After a frame boundary's step: frames, scene switches, panels and node counts.
    void afterFrame();
    // The game quit itself (a hold on the close button got through): it starts again from a new
    // main menu so the soak goes on.
    void restartAfterQuit();

    MonkeyPlace place() const;
    // Frames stepped so far (none pass while the game is in the background).
    uint64_t frames() const { return report_.frames; }
    MonkeyReport report() const;

  private:
    std::vector<Command> nextGesture();
    std::vector<Command> gestureFor(int kind);
    int pickKind(MonkeyPlace place);
    bool patient();
    eng::Vec2 towardsHome();
    eng::Vec2 anywhere();
    int between(int lo, int hi);

    std::mt19937_64 gen_;
    ScriptHost& host_;
    int homeLevel_;
    ScriptRunner gesture_;
    NodeWatch watch_;
    MonkeyReport report_;
    eng::Scene* lastScene_ = nullptr;
    uint64_t lastFrame_ = 0;  // the director's frame count at the last observation
    uint64_t framesOnScene_ = 0;
    const LevelLayer* panelCounted_ = nullptr;  // the level whose panel was counted last
};

// --monkey SECONDS: plays that much game time in 1/60 s frames on an initialised runtime with the
// application launched, rendering every frame. Prints the report on stdout and returns the exit
// status (kExitSoakFailed when nodes piled up).
int runMonkey(const Options& options, eng::Runtime& runtime, ScriptHost& host);

}  // namespace platform
