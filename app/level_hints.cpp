#include "app/level_hints.h"

#include "app/level_registry.h"

namespace {

using G = HintGesture;
using F = HintFind;

constexpr HintSpot none() {
    return HintSpot{};
}
constexpr HintSpot picture(const char* path, const char* ref, eng::Vec2 near) {
    return HintSpot{F::Picture, path, ref, near};
}
constexpr HintSpot spot(F find, const char* path, const char* ref, eng::Vec2 p) {
    return HintSpot{find, path, ref, p};
}

const char* const kSheep = "AlienLevel/ovca1.png|AlienLevel/ovca2.png|AlienLevel/ovca3.png";
const char* const kFood = "EdyatLevel/kost.png|EdyatLevel/riba.png|EdyatLevel/carrot.png";
const char* const kClouds = "TuchkyLevel/tuchka1.png|TuchkyLevel/tuchka2.png";
const char* const kFruit = "JirafLevel/apple.png|JirafLevel/grusha.png";
const char* const kBalls = "Pinball_level/shar*.png";
const char* const kPrey = "FlycatLevel/fish1.png|FlycatLevel/fish2.png|FlycatLevel/fish_cl.png";
const char* const kVegetables =
    "KastrLevel/luk1.png|KastrLevel/kap1.png|KastrLevel/pom1.png|KastrLevel/kart1.png";
const char* const kInsects = "HamelLevel/muha1.png|HamelLevel/juk2.png|HamelLevel/juk3.png";

// Where the melon is pulled to from its rest: back and down, away from the hippo.
constexpr eng::Vec2 kMelonPull{-130, -120};

// The rope passes under the feet at 180 degrees. A jump (0.5 s) started 19 to 30 rope ticks
// (1/70 s) before that clears it; the middle of that, so a copying child has a little slack.
const HintCue kRopeCue{"SkakalkaLevel/skak.png", 180, 0.30f, 0.40f};

// Pinball's bumpers score on their own a moment after any flip or launch: only a point close on a
// tap is the child's.
constexpr float kPinballPointWindow = 0.5f;

// clang-format off
// screen, gesture, from (the press), to (a drag's end), cue (when the press must come), the child's points' window
const HintRow kLevelHints[kLevelCount] = {
// screen            gesture  from                                                                                       to                                                                     cue
{"AlienAttack",    G::Tap,  picture(kSheep, "AlienLevel/tarelka.png", {640, 200}),                                   none(),                                                                {}},
{"apple_level",    G::Tap,  spot(F::Farthest, "AppleLevel/worms1h.png", nullptr, {640, 300}),                        none(),                                                                {}},
{"Begemot_level",  G::Drag, picture("BegemotLevel/arbuz.png", nullptr, {220, 250}),                                  spot(F::Offset, nullptr, nullptr, kMelonPull),                         {}},
{"LabirintLevel",  G::Tap,  picture("LabirintLevel/syr.png", "LabirintLevel/mouse1.png", {640, 384}),                none(),                                                                {}},
{"edyat_level",    G::Drag, picture(kFood, nullptr, {700, 60}),                                                      spot(F::SameTag, nullptr, nullptr, {}),                                {}},
{"TuchkyLevel",    G::Tap,  picture(kClouds, nullptr, {640, 600}),                                                   none(),                                                                {}},
{"jiraf_level",    G::Drag, picture("JirafLevel/golova.png|JirafLevel/golova2.png", nullptr, {640, 384}),           spot(F::AtHeightOf, kFruit, nullptr, {}),                              {}},
{"Pinball_level",  G::Tap,  spot(F::SideOf, kBalls, nullptr, {420, 160}),                                            none(),                                                                {}, kPinballPointWindow},
{"Flycat_level",   G::Hold, spot(F::BelowOf, kPrey, "FlycatLevel/kot3.png", {80, 80}),                               none(),                                                                {}},
{"puzyr_level",    G::Tap,  picture("PuzyrLevel/candy*.png", nullptr, {900, 500}),                                   none(),                                                                {}},
{"kolobok_level",  G::Tap,  picture("KolobokLevel/kolob1.png", nullptr, {640, 384}),                                 none(),                                                                {}},
{"kastr_level",    G::Drag, picture("KastrLevel/plita.png", nullptr, {440, 100}),                                    spot(F::AtXOf, kVegetables, nullptr, {}),                              {}},
{"hamel_level",    G::Tap,  picture(kInsects, nullptr, {640, 480}),                                                  none(),                                                                {}},
{"Skakalka_level", G::Tap,  picture("SkakalkaLevel/body.png", nullptr, {640, 384}),                                  none(),                                                                kRopeCue},
{"icecream_level", G::Tap,  spot(F::NearestX, "IcecreamLevel/s1.png", "IcecreamLevel/chasha1.png", {1280, 300}),     none(),                                                                {}},
};

const HintRow kMainMenuHint =
{"MainMenuScene",  G::Tap,  picture("MainMenu/play_but.png", nullptr, {900, 404}),                                   none(),                                                                {}};
const HintRow kLevelListHint =
{"SelectLevelScene", G::Tap, picture("MainMenu/*_level.png", nullptr, {640, 384}),                                  none(),                                                                {}};
// clang-format on

}  // namespace

const HintRow& levelHint(int level) {
    return kLevelHints[level];
}

const HintRow& mainMenuHint() {
    return kMainMenuHint;
}

const HintRow& levelListHint() {
    return kLevelListHint;
}
