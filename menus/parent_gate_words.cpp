#include "menus/parent_gate_words.h"

#include "engine/text_catalogue.h"
#include "menus/parent_gate.h"

namespace gate_words {
namespace {

// Each word comes from the user's language; the context keeps "one" the number apart from any
// other "one" a translation might have.
constexpr const char* kNumberContext = "number";
const char* const kNumberWords[] = {
    TRC_NOOP("number", "one"),   TRC_NOOP("number", "two"),   TRC_NOOP("number", "three"),
    TRC_NOOP("number", "four"),  TRC_NOOP("number", "five"),  TRC_NOOP("number", "six"),
    TRC_NOOP("number", "seven"), TRC_NOOP("number", "eight"), TRC_NOOP("number", "nine")};

}  // namespace

std::string numberWord(int n) {
    return n >= 1 && n <= 9 ? eng::tr(kNumberContext, kNumberWords[n - 1]) : "";
}

// A whole line per purpose, so that each language words it as it reads best.
std::string heading(GatePurpose purpose) {
    switch (purpose) {
        case GatePurpose::OpenWebPage:
            return eng::tr("For a grown-up: to open a web page");
        case GatePurpose::QuitGame:
            return eng::tr("For a grown-up: to quit the game");
        case GatePurpose::MorePlayTime:
            return eng::tr("For a grown-up: to give more play time");
    }
    return "";
}

std::string question(const std::array<int, 3>& asked) {
    // TRANSLATORS: {a}, {b} and {c} are number words ("seven"), to be tapped in this order;
    // keep all three and their order.
    return eng::fill(eng::tr("Tap {a}, then {b}, then {c}."),
                     {{"a", numberWord(asked[0])}, {"b", numberWord(asked[1])}, {"c", numberWord(asked[2])}});
}

std::string font() {
    // TRANSLATORS: keep this unless your language is not written in Latin letters; then name a
    // font of the game that has its letters: fonts/words_cyrillic.ttf or fonts/words_cjk.ttf.
    return eng::tr("font of the grown-up texts", "fonts/bambina.ttf");
}

}  // namespace gate_words
