// Text from files and flags printed on one terminal line: what a terminal would act on shows as
// \xNN, and ordinary UTF-8 text stays readable.
#include "engine/printable.h"

#include <gtest/gtest.h>

// Runs a table of byte strings through eng::printable and compares each result with the exact text
// expected, two lowercase hex digits per escaped byte. Malformed UTF-8 is escaped byte by byte, so
// a cut-off E2 82 becomes \xe2\x82, while U+00A0, one past the last C1 control, passes unchanged.
// The NUL row gives its length, 3, since a plain literal would end at the NUL; "2J" is a separate
// literal because \x9b2 would read as one hex escape.
TEST(Printable, ControlsAndBrokenUtf8AreEscapedTextIsKept) {
    const struct {
        const char* what;
        std::string in;
        std::string out;
    } cases[] = {
        {"plain ASCII", "ALIEN_LEVEL_score ~/a b", "ALIEN_LEVEL_score ~/a b"},
        {"newline, escape and bell", "a\nb\x1b[2J\x07", "a\\x0ab\\x1b[2J\\x07"},
        {"tab and carriage return", "\tx\r", "\\x09x\\x0d"},
        {"a NUL byte", std::string("a\0b", 3), "a\\x00b"},
        {"DEL", "x\x7f", "x\\x7f"},
        {"a raw C1 CSI byte",
         "x\x9b"
         "2J",
         "x\\x9b2J"},
        {"CSI as UTF-8",
         "x\xc2\x9b"
         "2J",
         "x\\xc2\\x9b2J"},
        {"the first and last C1 control", "\xc2\x80\xc2\x9f", "\\xc2\\x80\\xc2\\x9f"},
        {"no-break space just past C1", "\xc2\xa0", "\xc2\xa0"},
        {"Cyrillic", "\xd1\x91\xd0\xb6", "\xd1\x91\xd0\xb6"},
        {"a three-byte and a four-byte character", "\xe2\x82\xac\xf0\x9f\x90\x91",
         "\xe2\x82\xac\xf0\x9f\x90\x91"},
        {"a stray continuation byte", "\x91", "\\x91"},
        {"a sequence cut short at the end", "ok\xe2\x82", "ok\\xe2\\x82"},
        {"a lead byte before CSI", "\xe2\x9b", "\\xe2\\x9b"},
        {"an overlong form", "\xc0\x9b", "\\xc0\\x9b"},
        {"a surrogate", "\xed\xa0\x80", "\\xed\\xa0\\x80"},
        {"past U+10FFFF", "\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},
        {"Latin-1 bytes", "caf\xe9", "caf\\xe9"},
    };
    // EXPECT_EQ lets the remaining rows run after a mismatch, and c.what names the row that
    // failed.
    for (const auto& c : cases) EXPECT_EQ(eng::printable(c.in), c.out) << c.what;
}
