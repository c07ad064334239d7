#include "menus/parent_gate_words.h"

#include <cstdio>

#include "menus/parent_gate.h"

namespace gate_words {
namespace {

const char* const kNumberWords[] = {"one", "two", "three", "four", "five", "six", "seven", "eight", "nine"};

// One template with three places, so a language may put the numbers where its grammar wants them.
constexpr const char* kQuestion = "Tap %s, then %s, then %s.";
constexpr const char* kHeading = "For a grown-up: %s";

const char* purposeWords(GatePurpose purpose) {
    switch (purpose) {
        case GatePurpose::OpenWebPage:
            return "to open a web page";
        case GatePurpose::QuitGame:
            return "to quit the game";
        case GatePurpose::MorePlayTime:
            return "to give more play time";
    }
    return "";
}

std::string format(const char* pattern, const char* a, const char* b = "", const char* c = "") {
    char line[256];
    std::snprintf(line, sizeof line, pattern, a, b, c);
    return line;
}

}  // namespace

const char* numberWord(int n) {
    return n >= 1 && n <= 9 ? kNumberWords[n - 1] : "";
}

std::string heading(GatePurpose purpose) {
    return format(kHeading, purposeWords(purpose));
}

std::string question(const std::array<int, 3>& asked) {
    return format(kQuestion, numberWord(asked[0]), numberWord(asked[1]), numberWord(asked[2]));
}

}  // namespace gate_words
