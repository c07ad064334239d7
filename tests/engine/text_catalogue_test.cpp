// The message-catalogue reader and the choice of language from the environment.
#include "engine/text_catalogue.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

// Writes a catalogue as msgfmt does: header, the two tables of (length, offset), then the strings
// with their NULs; entries sorted by msgid. Swap writes it big-endian.
std::string makeCatalogue(std::vector<std::pair<std::string, std::string>> entries, bool swap = false) {
    // Pairs compare by msgid first, so the empty msgid with the header fields lands in row 0 and
    // "number\x04seven" comes last in kGerman. The refusal test relies on both positions.
    std::sort(entries.begin(), entries.end());
    std::string out;
    auto word = [&](uint32_t v) {
        // Only the 32-bit words depend on swap: 28 is written as 1c 00 00 00, or as 00 00 00 1c
        // when swapped. String bytes are the same either way.
        for (int i = 0; i < 4; ++i) out += char(swap ? (v >> (24 - 8 * i)) & 0xff : (v >> (8 * i)) & 0xff);
    };
    const uint32_t n = uint32_t(entries.size());
    // The header is seven words, 28 bytes, and each table row takes 8. With five entries the
    // translations table starts at 68 and the strings at 108, so adding or dropping a header word
    // below means changing 28 too.
    const uint32_t originals = 28, translations = originals + 8 * n;
    uint32_t at = translations + 8 * n;
    word(0x950412de);
    word(0);
    word(n);
    word(originals);
    word(translations);
    word(0);
    word(0);
    std::string strings;
    std::vector<uint32_t> table;
    // Every msgid goes in before the first translation, which leaves the rows in file order, one
    // table after the other.
    for (int column = 0; column < 2; ++column) {
        for (const auto& e : entries) {
            const std::string& s = column == 0 ? e.first : e.second;
            table.push_back(uint32_t(s.size()));
            // The offset is taken before the string is appended. The length leaves out the closing
            // NUL but counts one inside a plural entry.
            table.push_back(at + uint32_t(strings.size()));
            strings += s;
            strings += '\0';
        }
    }
    for (uint32_t v : table) word(v);
    return out + strings;
}

// Plural entries need the explicit 12, as a plain literal would end at its first NUL. Ä is two
// bytes in UTF-8, so both forms come to 5 + 1 + 6.
const std::vector<std::pair<std::string, std::string>> kGerman = {
    {"", "Content-Type: text/plain; charset=UTF-8\nLanguage: de\n"},
    {"For a grown-up:", "Für Erwachsene:"},
    {std::string("number\x04") + "seven", "sieben"},
    {std::string("apple\0apples", 12), std::string("Apfel\0Äpfel", 12)},
    {"Untranslated", ""},
};

TEST(TextCatalogueTest, FindsTextsByContextInEitherByteOrder) {
    for (bool swap : {false, true}) {
        std::string error;
        auto c = eng::TextCatalogue::parse(makeCatalogue(kGerman, swap), &error);
        ASSERT_TRUE(c) << error;
        EXPECT_EQ(c->language(), "de");
        ASSERT_NE(c->find("", "For a grown-up:"), nullptr);
        EXPECT_EQ(*c->find("", "For a grown-up:"), "Für Erwachsene:");
        EXPECT_EQ(*c->find("number", "seven"), "sieben");
        EXPECT_EQ(c->find("", "seven"), nullptr) << "a text with a context is not found without it";
        EXPECT_EQ(*c->find("", "apple"), "Apfel") << "a plural entry gives its first form";
        EXPECT_EQ(c->find("", "Untranslated"), nullptr) << "an empty translation means none";
    }
}

TEST(TextCatalogueTest, RefusesWhatIsNotACatalogue) {
    std::string good = makeCatalogue(kGerman);
    std::string pastTheEnd = good;
    // Row 0 starts at byte 28 with its length, and its offset fills bytes 32 to 35, low byte
    // first. Setting byte 35 turns offset 108 into 0x7f00006c.
    pastTheEnd[28 + 7] = char(0x7f);  // the first msgid's offset points far outside the file
    // The PNG case has 48 bytes, more than a header, so its size alone does not rule it out.
    // Twenty bytes end inside the header. Dropping the last four leaves both tables whole but cuts
    // the final "sieben" to "sie".
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"empty", ""},
        {"a PNG", "\x89PNG\r\n\x1a\n" + std::string(40, '\0')},
        {"cut short", good.substr(0, 20)},
        {"a string outside the file", pastTheEnd},
        {"cut inside the strings", good.substr(0, good.size() - 4)},
    };
    for (const auto& [what, bytes] : cases) {
        // Fresh for each case, so a message left by the previous one cannot satisfy the checks.
        std::string error;
        EXPECT_FALSE(eng::TextCatalogue::parse(bytes, &error)) << what;
        EXPECT_FALSE(error.empty()) << what;
        EXPECT_EQ(error.find('\n'), std::string::npos) << what;
    }
}

TEST(TextCatalogueTest, LanguagesFollowTheEnvironmentAsGettextReadsIt) {
    struct Case {
        std::map<std::string, std::string> env;
        std::vector<std::string> languages;
    };
    // LC_ALL beats LC_MESSAGES, which beats LANG. LANGUAGE entries go ahead of the locale, a
    // regional name is followed by its bare language, and repeats and empty items are dropped:
    // "de:de_AT::" with de_DE gives de once.
    const Case cases[] = {
        {{}, {}},
        {{{"LANG", "C"}}, {}},
        {{{"LANG", "POSIX"}, {"LANGUAGE", "de"}}, {}},  // LANGUAGE is ignored in the C locale
        {{{"LANGUAGE", "de"}}, {}},                     // ...and when no locale is set at all
        {{{"LANG", "de_DE.UTF-8"}}, {"de_DE", "de"}},
        {{{"LANG", "C.UTF-8"}, {"LANGUAGE", "fr"}}, {"fr"}},
        {{{"LANG", "en_GB.UTF-8"}, {"LANGUAGE", "pt_BR:pl"}}, {"pt_BR", "pt", "pl", "en_GB", "en"}},
        {{{"LANG", "fr_FR.UTF-8"}, {"LC_MESSAGES", "nl_NL"}}, {"nl_NL", "nl"}},
        {{{"LC_ALL", "uk_UA.UTF-8"}, {"LC_MESSAGES", "nl_NL"}, {"LANG", "fr_FR"}}, {"uk_UA", "uk"}},
        {{{"LANG", "sr_RS.UTF-8@latin"}}, {"sr_RS", "sr"}},
        {{{"LANG", "de_DE"}, {"LANGUAGE", "de:de_AT::"}}, {"de", "de_AT", "de_DE"}},
    };
    for (const Case& c : cases) {
        // Stands in for getenv, with null for an unset variable, so the real environment has no
        // influence.
        auto get = [&](const char* name) -> const char* {
            auto it = c.env.find(name);
            return it == c.env.end() ? nullptr : it->second.c_str();
        };
        EXPECT_EQ(eng::languagesFromEnvironment(get), c.languages)
            << "LANG=" << get("LANG") << " LANGUAGE=" << (get("LANGUAGE") ? get("LANGUAGE") : "");
    }
}

TEST(TextCatalogueTest, TrUsesTheActiveCatalogueAndFillPutsValuesIn) {
    std::string error;
    eng::useCatalogue(eng::TextCatalogue::parse(makeCatalogue(kGerman), &error));
    EXPECT_EQ(eng::tr("For a grown-up:"), "Für Erwachsene:");
    EXPECT_EQ(eng::tr("number", "seven"), "sieben");
    EXPECT_EQ(eng::tr("Not in the catalogue"), "Not in the catalogue");
    // The active catalogue outlives the test, so it is cleared here; tr then gives back the msgid.
    eng::useCatalogue(std::nullopt);
    EXPECT_EQ(eng::tr("For a grown-up:"), "For a grown-up:");

    // Values are matched by name, not by position. Unknown names and an unclosed brace stay as
    // written.
    EXPECT_EQ(eng::fill("{b} und {a}", {{"a", "eins"}, {"b", "zwei"}}), "zwei und eins");
    EXPECT_EQ(eng::fill("{a} {unknown} {", {{"a", "x"}}), "x {unknown} {");
}

}  // namespace
